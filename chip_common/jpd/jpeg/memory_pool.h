// First-fit memory in a device's internal buffer, for the coefficients of a progressive picture.
#pragma once

#include <vemo/types.h>

#include <span>

namespace vemo::jpd {

class MemoryPool {
public:
    // Forgets every block. False when the area is too small to be of use.
    bool JPEG_MEMORY_init_mempool(std::span<u8> area);
    // Aligned as the size and the area's end are. Null when no free block is large enough.
    u8* JPEG_MEMORY_malloc(u32 size);
    void JPEG_MEMORY_free(const u8* payload);

private:
    // In front of every block. The free ones are linked, by offset, in the order of their addresses.
    struct Header {
        u32 next;
        u32 size;
    };
    static constexpr u32 kNone = ~0u;

    Header Load(u32 block) const;
    void Store(u32 block, Header header);
    void Link(u32 previous, u32 block);
    void MergeWithNext(u32 block);

    std::span<u8> _area;
    u32 _firstFree = kNone;
};

}  // namespace vemo::jpd
