// Memory through the upper layer's allocator. Thread context.
#pragma once

#include <vemo/jpd.h>

#include <span>

#include "base/owner.h"

namespace vemo::jpd {

// False, and the set that is held stays, when one of the five is missing.
bool SetAllocator(const JpdMemAllocatorCallbacks& callbacks);

// A mapping of a buffer, which is the caller's or one of the decoder's own. It goes back to the allocator that made it.
class DmaBuffer : Pinned {
public:
    ~DmaBuffer() { Release(); }

    bool Allocate_KMA_alloc(const char* name, u32 size);
    bool map_phys_addr_to_virt_base(u64 address, u32 size);
    void Allocate_KMA_free();
    // For when the allocator may be gone.
    void Abandon();

    // Empty without a mapping.
    std::span<u8> Bytes() const { return _bytes; }
    BusAddr Address() const { return static_cast<BusAddr>(_address); }

private:
    static constexpr u64 kNoAddress = ~0ull;

    bool Map(u64 address, u32 size);
    void ummap_virt_base();
    void Release();

    JpdMemAllocatorCallbacks _allocator{};
    u64 _address = kNoAddress;
    std::span<u8> _bytes;
    bool _owned = false;
};

}  // namespace vemo::jpd
