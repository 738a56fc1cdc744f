// The three memory units. A caller's address names one by its range; the engine takes an offset, whose top bit picks
// unit 1, and has a switch of its own for unit 2.
#pragma once

#include <vemo/types.h>

namespace vemo::ge {

enum class MemoryUnit { First, Second, Third };

constexpr u32 kSecondUnitBit = 0x80000000;

constexpr u64 JoinAddress(u32 low, u32 high) {
    return u64{high} << 32 | low;
}

// The unit's base.
constexpr u32 GE_Get_MIU_INTERVAL(MemoryUnit unit) {
    constexpr u32 kBases[] = {0, 0x80000000, 0xC0000000};
    return kBases[static_cast<u32>(unit)];
}

constexpr MemoryUnit _GFXAPI_MIU_ID(u64 address) {
    if (address >= GE_Get_MIU_INTERVAL(MemoryUnit::Third)) {
        return MemoryUnit::Third;
    }
    return address >= GE_Get_MIU_INTERVAL(MemoryUnit::Second) ? MemoryUnit::Second : MemoryUnit::First;
}

constexpr u64 _GFXAPI_PHYS_ADDR_IN_MIU(u64 address) {
    return address - GE_Get_MIU_INTERVAL(_GFXAPI_MIU_ID(address));
}

// Only the first 128 MiB of a unit come back right.
constexpr u64 _GFXAPI_PHYS_ADDR_2_API(MemoryUnit unit, u32 offset) {
    constexpr u32 kOffsetMask = 0x7FFFFFF;
    return GE_Get_MIU_INTERVAL(unit) | (offset & kOffsetMask);
}

constexpr u32 GE_ConvertAPIAddr2HAL(MemoryUnit unit, u64 offset) {
    return (static_cast<u32>(offset) & ~kSecondUnitBit) | (unit == MemoryUnit::Second ? kSecondUnitBit : 0);
}

constexpr u64 GE_ConvertHALAddr2API(MemoryUnit unit, u32 address) {
    return _GFXAPI_PHYS_ADDR_2_API(unit, address & ~kSecondUnitBit);
}

// What an address register takes for a caller's address.
constexpr u32 EngineAddress(u64 address) {
    return GE_ConvertAPIAddr2HAL(_GFXAPI_MIU_ID(address), _GFXAPI_PHYS_ADDR_IN_MIU(address));
}

}  // namespace vemo::ge
