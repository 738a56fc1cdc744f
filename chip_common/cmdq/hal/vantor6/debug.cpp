#include "cmdq/hal/debug.h"

#include "base/math.h"
#include "cmdq/hal/vantor6/engine_bank.h"

namespace vemo::cmdq {
namespace {

// In the high half of kDebugPortEngine: the port takes its selector when this rises.
constexpr u32 kDebugPortStrobe = 0x10000;
constexpr u32 kStepModeBits = 0x3;

// What flags 1, 2 and 4 of HAL_CMDQ_Skip_Commands set.
constexpr std::array<u32, 3> kSkipBits = {0x11, 0x22, 0x88};

constexpr char kDumpRule[] = "*************************************************************\n";

struct DumpedPair {
    u8 index;
    const char* logLabel = "";
    const char* nodeLabel = "";
    bool holdsBusAddress = false;
};

// clang-format off
constexpr DumpedPair kDumpedPairs[] = {
    {0x00}, {0x02},  // control
    {.index = 0x04, .holdsBusAddress = true}, {.index = 0x06, .holdsBusAddress = true},  // the ring's pointers
    {.index = 0x08, .holdsBusAddress = true}, {.index = 0x0A, .holdsBusAddress = true},
    {0x0C}, {0x10},
    {0x20}, {0x22}, {0x24}, {0x28}, {0x2A}, {0x2C}, {0x30},          // bridge, timer, stepping and reset
    {0x44}, {0x46}, {0x48}, {0x4A}, {0x4C},                          // interrupts and status
    {0x50, "tb final irq = "},
    {0x52, "tb irq force = "},
    {0x54, "tb irq clr = ", "tb irq clr = "},
    {0x76}, {0x78},  // dummies
};
// clang-format on

// Calls print(pair, CPU address, value) for each of the dumped pairs.
template <typename Printer>
void DumpPairs(u32 engine, Printer print) {
    for (const DumpedPair& pair : kDumpedPairs) {
        const Reg reg = Reg::AtIndex(pair.index);
        print(pair, CpuAddressOf(engine, reg), BankOf(engine).Get(WideField{reg}));
    }
}

}  // namespace

u16 HAL_CMDQ_Error_Command(u32 engine, CommandWord word) {
    if (!CheckEngine(engine)) {
        return 0;
    }
    const EngineBank port = BankOf(LeaderOf(engine));
    WritePair(port, kDebugPortEngine, PlaceInGroup(engine));
    WritePair(port, kDebugPortSelector, Raw(word));
    WritePair(port, kDebugPortEngine, kDebugPortStrobe | PlaceInGroup(engine));
    return port.Read(kDebugPortData);
}

Command ReadCurrentCommand(u32 engine) {
    const u16 ignoredBits = HAL_CMDQ_Error_Command(engine, CommandWord::IgnoredBits);
    const u16 value = HAL_CMDQ_Error_Command(engine, CommandWord::Value);
    const u32 operationLow = HAL_CMDQ_Error_Command(engine, CommandWord::OperationLow);
    const u32 operationHigh = HAL_CMDQ_Error_Command(engine, CommandWord::OperationHigh);
    return {ignoredBits, value, operationHigh << 16 | operationLow};
}

u32 HAL_CMDQ_Buff_Read_Pointer(u32 engine) {
    return BankOf(engine).Get(kBufferPointers);
}

void HAL_CMDQ_Skip_Commands(u32 engine, u32 flags) {
    const EngineBank bank = BankOf(engine);
    const auto lowestFlag = static_cast<u32>(std::countr_zero(flags));
    if (lowestFlag < kSkipBits.size()) {
        AddBits(bank, kSkipCommands, kSkipBits[lowestFlag]);
    }
}

void HAL_CMDQ_Set_Debug_Step_Mode(u32 engine, bool on) {
    const EngineBank bank = BankOf(engine);
    const u32 others = bank.Get(kStepMode) & ~kStepModeBits;
    WritePair(bank, kStepMode, on ? others | kStepModeBits : others);
}

u32 HAL_CMDQ_Get_Debug_Step_Mode(u32 engine) {
    return BankOf(engine).Get(kStepMode);
}

void HAL_CMDQ_Debug_One_Step(u32 engine) {
    BankOf(engine).Set(kSingleStep, true);
}

void HAL_CMDQ_Print_All(u32 engine) {
    if (!CheckEngine(engine)) {
        return;
    }
    CamOsPrintf(kDumpRule);
    DumpPairs(engine, [](const DumpedPair& pair, u32 address, u32 value) {
        CamOsPrintf("%s0x%08x-0x%08x\n", pair.logLabel, address, value);
    });
}

void ShowRegisters(PageWriter& page, u32 engine) {
    if (!CheckEngine(engine)) {
        return;
    }
    page.Append(kDumpRule);
    DumpPairs(engine, [&page](const DumpedPair& pair, u32 address, u32 value) {
        page.Printf("%s0x%08x-0x%08x\n", pair.nodeLabel, address,
                    pair.holdsBusAddress ? ShownBusAddress(value) : value);
    });
}

}  // namespace vemo::cmdq
