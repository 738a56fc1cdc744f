#include "cmdq/hal/vantor6/engine_bank.h"

#include "cmdq/hal/control.h"
#include "cmdq/hal/trace.h"

namespace vemo::cmdq {
namespace {

// Switches in other blocks that the engines need to be on.
constexpr std::array kChipEnables = {
    Flag{Reg::AtOffset(0x10012E), Bit(0)}(true),
    Flag{Reg::AtOffset(0x12012E), Bit(0)}(true),
};

// A word that the set-up trace shows, as a distance from the CPU base.
constexpr u32 kTracedWordOffset = 0x247204;

constinit std::array<EngineAccess, kCmdqEngineCount> gAccess{};

}  // namespace

u16 EngineAccess::Read(u32 address) const {
    return cpuBase != 0 ? CamBusRead16(CpuAddressOf(address)) : 0;
}

void EngineAccess::Write(u32 address, u16 value, u16 mask) const {
    if (cpuBase != 0) {
        CamBusWrite16(CpuAddressOf(address), mask == kFullMask ? value : Merge(Read(address), value, mask));
    }
}

void ReportUnsupported(u32 number, const char* caller) {
    CamOsPrintf("%s no support CMDQ IP(%d)\n", caller, number);
}

bool CheckEngine(u32 engine, const char* caller) {
    if (engine >= kCmdqEngineCount) {
        ReportUnsupported(engine, caller);
        return false;
    }
    return true;
}

EngineBank BankOf(u32 engine, const char* caller) {
    if (!CheckEngine(engine, caller)) {
        return EngineBank::AtAddress(0);
    }
    return EngineBank::AtAddress(gHalRegCmdCtlBase[engine], gAccess[engine]);
}

u32 CpuAddressOf(u32 engine, Reg reg) {
    return gAccess[engine].CpuAddressOf(BankOf(engine).Address(reg));
}

void AddBits(EngineBank bank, Reg reg, u16 bits) {
    bank.Write(reg, bits, bits);
}

void WritePair(EngineBank bank, WideField pair, u32 value) {
    bank.Set(pair.High(), value >> 16);
    bank.Set(pair.Low(), value);
}

void AddBits(EngineBank bank, WideField pair, u32 bits) {
    WritePair(bank, pair, bank.Get(pair) | bits);
}

void HAL_CMDQ_SetBank(u32 engine, u32 cpuBase) {
    if (!CheckEngine(engine)) {
        return;
    }
    gAccess[engine].cpuBase = cpuBase;
    const u32 bankAddress = CpuAddressOf(engine, Reg::AtIndex(0));
    const u32 tracedWord = cpuBase + kTracedWordOffset;

    CMDQ_TRACE(kTraceCommands, " first cmdq ip(%d) is 0x%08x-0x%x\n", engine, bankAddress, CamBusRead32(tracedWord));
    kChip.Through(gAccess[engine]).Play(kChipEnables);
    CMDQ_TRACE(kTraceCommands, "cmdq ip(%d) is 0x%08x-0x%x\n", engine, bankAddress, CamBusRead32(tracedWord));
}

}  // namespace vemo::cmdq
