// An engine's bank, found by its number.
#pragma once

#include "cmdq/hal/vantor6/registers.h"

namespace vemo::cmdq {

// The CPU, from the base that HAL_CMDQ_SetBank was given. Without a base, reads give 0 and writes go nowhere.
struct EngineAccess {
    u32 cpuBase = 0;

    u32 CpuAddressOf(u32 address) const { return cpuBase + 2 * address; }
    u16 Read(u32 address) const;
    void Write(u32 address, u16 value, u16 mask) const;
};

using EngineBank = BasicBank<EngineAccess>;

// Complains in the caller's name when the engine does not exist.
bool CheckEngine(u32 engine, const char* caller = __builtin_FUNCTION());
void ReportUnsupported(u32 number, const char* caller = __builtin_FUNCTION());

// Checks the engine in the same way; the bank of one that does not exist has no base.
EngineBank BankOf(u32 engine, const char* caller = __builtin_FUNCTION());

u32 CpuAddressOf(u32 engine, Reg reg);

// Sets bits and keeps the others.
void AddBits(EngineBank bank, Reg reg, u16 bits);

// A pair is always written whole, the high half first.
void WritePair(EngineBank bank, WideField pair, u32 value);
void AddBits(EngineBank bank, WideField pair, u32 bits);

}  // namespace vemo::cmdq
