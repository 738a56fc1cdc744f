// The blocks that cover one bank of on-chip memory, and first-fit allocation among them.
#pragma once

#include <vemo/imi.h>

#include <array>
#include <span>

namespace vemo::imi {

class BlockList {
public:
    explicit constexpr BlockList(u32 bankBytes) : _blocks{{{.offset = 0, .size = bankBytes, .used = false}}} {}

    // Stores the offset only on success.
    ImiHeapResult Allocate(u32 size, u32& offset);
    ImiHeapResult Free(u32 offset);
    u32 LargestFree() const;

private:
    struct Block {
        u32 offset;
        u32 size;
        bool used;
    };

    static constexpr u32 kMaxBlocks = 17;

    std::span<Block> Blocks() { return {_blocks.data(), _count}; }
    void Split(u32 index, u32 frontBytes);
    void MergeWithNextIfFree(u32 index);

    // In address order, without gaps, and never with two free blocks side by side.
    std::array<Block, kMaxBlocks> _blocks;
    u32 _count = 1;
};

}  // namespace vemo::imi
