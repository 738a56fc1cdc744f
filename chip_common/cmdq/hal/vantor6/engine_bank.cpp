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

}  // namespace

constinit std::array<EngineAccess, kCmdqEngineCount> gEngineAccess{};

void ReportUnsupported(u32 number, const char* caller) {
    CamOsPrintf("%s no support CMDQ IP(%d)\n", caller, number);
}

u32 CpuAddressOf(u32 engine, Reg reg) {
    return gEngineAccess[engine].CpuAddressOf(BankOf(engine).Address(reg));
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
    gEngineAccess[engine].cpuBase = cpuBase;
    const u32 bankAddress = CpuAddressOf(engine, Reg::AtIndex(0));
    const u32 tracedWord = cpuBase + kTracedWordOffset;

    CMDQ_TRACE(kTraceCommands, " first cmdq ip(%d) is 0x%08x-0x%x\n", engine, bankAddress, CamBusRead32(tracedWord));
    kChip.Through(gEngineAccess[engine]).Play(kChipEnables);
    CMDQ_TRACE(kTraceCommands, "cmdq ip(%d) is 0x%08x-0x%x\n", engine, bankAddress, CamBusRead32(tracedWord));
}

}  // namespace vemo::cmdq
