// An engine's bank, found by its number.
#pragma once

#include <platform/bus.h>

#include "cmdq/hal/vantor6/registers.h"

namespace vemo::cmdq {

// The CPU, from the base that HAL_CMDQ_SetBank was given. Without a base, reads give 0 and writes go nowhere.
struct EngineAccess {
    u32 cpuBase = 0;

    u32 CpuAddressOf(u32 address) const { return cpuBase + 2 * address; }
    // Inline, since the queueing paths read the engine's read pointer for every command.
    u16 Read(u32 address) const { return cpuBase != 0 ? CamBusRead16(CpuAddressOf(address)) : 0; }
    void Write(u32 address, u16 value, u16 mask) const {
        if (cpuBase != 0) {
            CamBusWrite16(CpuAddressOf(address), mask == kFullMask ? value : Merge(Read(address), value, mask));
        }
    }
};

using EngineBank = BasicBank<EngineAccess>;

// By engine; set by HAL_CMDQ_SetBank.
extern constinit std::array<EngineAccess, kCmdqEngineCount> gEngineAccess;

void ReportUnsupported(u32 number, const char* caller = __builtin_FUNCTION());

// Complains in the caller's name when the engine does not exist.
inline bool CheckEngine(u32 engine, const char* caller = __builtin_FUNCTION()) {
    if (engine >= kCmdqEngineCount) {
        ReportUnsupported(engine, caller);
        return false;
    }
    return true;
}

// Checks the engine in the same way; the bank of one that does not exist has no base.
inline EngineBank BankOf(u32 engine, const char* caller = __builtin_FUNCTION()) {
    if (!CheckEngine(engine, caller)) {
        return EngineBank::AtAddress(0);
    }
    return EngineBank::AtAddress(gHalRegCmdCtlBase[engine], gEngineAccess[engine]);
}

u32 CpuAddressOf(u32 engine, Reg reg);

// Sets bits and keeps the others.
void AddBits(EngineBank bank, Reg reg, u16 bits);

// A pair is always written whole, the high half first.
void WritePair(EngineBank bank, WideField pair, u32 value);
void AddBits(EngineBank bank, WideField pair, u32 bits);

}  // namespace vemo::cmdq
