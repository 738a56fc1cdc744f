/*
 * Maps bus addresses to host memory through an ordered map of live buffers, keyed by their start.
 * Allocation keeps the buffers from overlapping, so a lookup needs to examine just one neighbour
 * in the map. Each buffer has guard bytes behind it, which are checked when it is released, at the
 * latest with the Memory itself.
 */
#include "sim/core/memory.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdlib>

#include "sim/core/fault.h"

namespace vemo::sim {
namespace {

constexpr u32 kPageSize = 4096;
constexpr u32 kFirstBus = 0x01000000;
constexpr u32 kEndBus = 0x40000000;
constexpr u32 kGuardSize = 64;
constexpr u8 kGuardByte = 0xA5;

// A buffer's pages, and an empty one behind them.
u32 Footprint(u32 size) {
    // 100 bytes take 2 pages and 4097 take 3. An exact 4096 also takes 3, two of them empty.
    return (size / kPageSize + 2) * kPageSize;
}

}  // namespace

Memory::~Memory() {
    for (const auto& [bus, block] : _blocks) {
        Release(block);
    }
}

Memory::Buffer Memory::Allocate(u32 size, const std::string& name) {
    // The search goes on behind the last buffer, so freed addresses return only after a wrap. The
    // bound on size keeps the sums below from overflowing, and passed ends the search when nothing
    // fits.
    for (u32 passed = 0; size < kEndBus && passed < kEndBus; passed += kPageSize, _next += kPageSize) {
        if (_next < kFirstBus || _next + Footprint(size) > kEndBus) {
            _next = kFirstBus;
        }
        if (IsFree(_next, Footprint(size))) {
            const BusAddr bus{_next};
            _next += Footprint(size);
            return AllocateAt(bus, size, name);
        }
    }
    Fatal(Format("no room for the %u bytes of %s", size, name.c_str()));
}

Memory::Buffer Memory::AllocateAt(BusAddr bus, u32 size, const std::string& name) {
    void* storage = nullptr;
    if (!IsFree(Raw(bus), size) || posix_memalign(&storage, kPageSize, size + kGuardSize) != 0) {
        Fatal(Format("%s cannot be placed at 0x%08x", name.c_str(), Raw(bus)));
    }
    u8* bytes = static_cast<u8*>(storage);
    std::fill_n(bytes, size, 0);
    std::fill_n(bytes + size, kGuardSize, kGuardByte);
    // Poisoned only after the fill, which would itself be reported otherwise.
    ASAN_POISON_MEMORY_REGION(bytes + size, kGuardSize);
    _blocks.emplace(Raw(bus), Block{bytes, size, name});
    return {bus, {bytes, size}};
}

void Memory::Free(BusAddr bus) {
    const auto block = _blocks.extract(Raw(bus));
    if (!block) {
        Fault(Format("0x%08x is freed, but no buffer starts there", Raw(bus)));
        return;
    }
    Release(block.mapped());
}

std::span<u8> Memory::Dma(u32 bus, size_t size, const char* who) {
    if (const auto bytes = Find(BusAddr{bus}, size)) {
        return *bytes;
    }
    Fault(Format("%s of %zu bytes at 0x%08x lies outside every live buffer", who, size, bus));
    // Reached when a fault handler returns: the caller still gets as many bytes as it asked for.
    // They may hold what earlier stray accesses left.
    _scratch.resize(std::max(_scratch.size(), size));
    return {_scratch.data(), size};
}

std::optional<std::span<u8>> Memory::Find(BusAddr bus, size_t size) const {
    auto place = _blocks.upper_bound(Raw(bus));
    if (place == _blocks.begin()) {
        return std::nullopt;
    }
    const auto& [start, block] = *--place;
    const u32 offset = Raw(bus) - start;
    // Subtracting avoids the overflow that offset + size could have. In a buffer of 0x100 bytes,
    // 0x20 bytes at offset 0xF0 fail, as only 0x10 are left.
    if (offset > block.size || size > block.size - offset) {
        return std::nullopt;
    }
    return std::span(block.bytes + offset, size);
}

std::optional<BusAddr> Memory::BusOf(const void* byte) const {
    for (const auto& [start, block] : _blocks) {
        // For a byte below the block the unsigned difference wraps to a huge value, so one
        // comparison checks both ends.
        const uintptr_t offset = reinterpret_cast<uintptr_t>(byte) - reinterpret_cast<uintptr_t>(block.bytes);
        if (offset < block.size) {
            return BusAddr{start + static_cast<u32>(offset)};
        }
    }
    return std::nullopt;
}

bool Memory::IsFree(u32 bus, u32 size) const {
    // Finds the last block that starts no later than the range's last byte. The range is free if
    // that block ends before it. An empty buffer counts as one byte, so that two cannot share an
    // address.
    auto below = _blocks.upper_bound(bus + std::max(size, 1u) - 1);
    if (below == _blocks.begin()) {
        return true;
    }
    --below;
    return below->first + std::max(below->second.size, 1u) <= bus;
}

void Memory::Release(const Block& block) {
    u8* guard = block.bytes + block.size;
    // The guard must be readable for the check, and unpoisoned before the heap gets it back.
    ASAN_UNPOISON_MEMORY_REGION(guard, kGuardSize);
    if (std::count(guard, guard + kGuardSize, kGuardByte) != kGuardSize) {
        Fault(Format("the guard bytes behind %s were overwritten", block.name.c_str()));
    }
    std::free(block.bytes);
}

}  // namespace vemo::sim
