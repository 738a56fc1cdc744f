#include "imi/drv/block_list.h"

#include <algorithm>

namespace vemo::imi {

ImiHeapResult BlockList::Allocate(u32 size, u32& offset) {
    const std::span<Block> blocks = Blocks();
    const auto fit = std::ranges::find_if(blocks, [size](const Block& b) { return !b.used && b.size >= size; });
    if (size == 0 || fit == blocks.end()) {
        return kImiHeapNoMemory;
    }
    if (fit->size > size) {
        if (_count == kMaxBlocks) {
            return kImiHeapTooManyBlocks;
        }
        Split(static_cast<u32>(fit - blocks.begin()), size);
    }
    fit->used = true;
    offset = fit->offset;
    return kImiHeapOk;
}

ImiHeapResult BlockList::Free(u32 offset) {
    const std::span<Block> blocks = Blocks();
    const auto block = std::ranges::find_if(blocks, [offset](const Block& b) { return b.used && b.offset == offset; });
    if (block == blocks.end()) {
        return kImiHeapNotAllocated;
    }
    block->used = false;

    const auto index = static_cast<u32>(block - blocks.begin());
    MergeWithNextIfFree(index);
    if (index > 0) {
        MergeWithNextIfFree(index - 1);
    }
    return kImiHeapOk;
}

u32 BlockList::LargestFree() const {
    u32 largest = 0;
    for (const Block& block : std::span{_blocks.data(), _count}) {
        if (!block.used) {
            largest = std::max(largest, block.size);
        }
    }
    return largest;
}

void BlockList::Split(u32 index, u32 frontBytes) {
    ++_count;
    const std::span<Block> later = Blocks().subspan(index + 1);
    std::shift_right(later.begin(), later.end(), 1);

    Block& front = _blocks[index];
    later.front() = {.offset = front.offset + frontBytes, .size = front.size - frontBytes, .used = false};
    front.size = frontBytes;
}

void BlockList::MergeWithNextIfFree(u32 index) {
    const std::span<Block> later = Blocks().subspan(index + 1);
    if (later.empty() || later.front().used || _blocks[index].used) {
        return;
    }
    _blocks[index].size += later.front().size;
    std::shift_left(later.begin(), later.end(), 1);
    --_count;
}

}  // namespace vemo::imi
