/*
 * Hands out blocks from one span given by the caller, with a header stored in the span itself in
 * front of each block and the free blocks chained by offset. Allocation takes the first free block
 * that fits, and freeing puts a block back by address and joins it to the neighbours it touches.
 * JPEG_MEMORY_init_mempool has to come first, as it lays down the single free block that the
 * others work on.
 */
#include "jpd/jpeg/memory_pool.h"

#include <cstring>

namespace vemo::jpd {
namespace {

constexpr u32 kSmallestArea = 80;
constexpr u32 kSmallestRemainder = 32;

}  // namespace

bool MemoryPool::JPEG_MEMORY_init_mempool(std::span<u8> area) {
    *this = {};
    if (area.size() < kSmallestArea) {
        return false;
    }
    _area = area;
    _firstFree = 0;
    Store(0, {kNone, static_cast<u32>(area.size() - sizeof(Header))});
    return true;
}

u8* MemoryPool::JPEG_MEMORY_malloc(u32 size) {
    for (u32 previous = kNone, block = _firstFree; block != kNone; previous = block, block = Load(block).next) {
        const Header header = Load(block);
        if (header.size < size) {
            continue;
        }
        // Too little would be left for a block of its own, so the caller gets it all: asking 80 of
        // a free 100 unlinks the block, whose header keeps 100 for the later free.
        if (header.size - size < kSmallestRemainder) {
            Link(previous, header.next);
        } else {
            // The request is cut from the end, so the free block keeps its place in the list.
            const u32 remainder = header.size - size - sizeof(Header);
            // Asking 200 of a free 1000 leaves 1000 - 200 - 8 = 792 here, and the new header goes
            // 800 bytes further on.
            Store(block, {header.next, remainder});
            block += sizeof(Header) + remainder;
            Store(block, {kNone, size});
        }
        return &_area[block + sizeof(Header)];
    }
    return nullptr;
}

void MemoryPool::JPEG_MEMORY_free(const u8* payload) {
    if (payload == nullptr || _area.empty()) {
        return;
    }
    const u32 block = static_cast<u32>(payload - _area.data() - sizeof(Header));
    u32 previous = kNone;
    u32 next = _firstFree;
    // kNone is the largest offset there is, so the end of the list stops this loop too.
    while (next < block) {
        previous = next;
        next = Load(next).next;
    }
    Link(block, next);
    Link(previous, block);
    // This merge goes first, so that the one into the previous block takes over the size already
    // joined.
    MergeWithNext(block);
    if (previous != kNone) {
        MergeWithNext(previous);
    }
}

MemoryPool::Header MemoryPool::Load(u32 block) const {
    Header header;
    std::memcpy(&header, &_area[block], sizeof header);
    return header;
}

void MemoryPool::Store(u32 block, Header header) {
    std::memcpy(&_area[block], &header, sizeof header);
}

void MemoryPool::Link(u32 previous, u32 block) {
    if (previous == kNone) {
        _firstFree = block;
    } else {
        Store(previous, {block, Load(previous).size});
    }
}

void MemoryPool::MergeWithNext(u32 block) {
    const Header header = Load(block);
    if (block + sizeof(Header) + header.size == header.next) {
        const Header next = Load(header.next);
        Store(block, {next.next, static_cast<u32>(header.size + sizeof(Header) + next.size)});
    }
}

}  // namespace vemo::jpd
