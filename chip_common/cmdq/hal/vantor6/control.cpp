#include "cmdq/hal/control.h"

#include "base/math.h"
#include "cmdq/hal/trace.h"
#include "cmdq/hal/vantor6/engine_bank.h"

namespace vemo::cmdq {
namespace {

constexpr u16 kEngineFeatures = 0x190D;
constexpr u16 kGroupFeatures = 0x090D;

struct ModeInfo {
    Mode mode;
    FetchMode fetchMode;
    const char* name;
};

constexpr std::array<ModeInfo, 3> kModes = {{
    {Mode::Direct, FetchMode::Direct, "Direct mode"},
    {Mode::Increment, FetchMode::Increment, "Increment mode"},
    {Mode::Ring, FetchMode::Ring, "Ring buffer mode"},
}};

void PulseLow(EngineBank bank, Flag flag) {
    bank.Set(flag, false);
    bank.Set(flag, true);
}

constexpr u16 TimeoutStatusOf(Opcode opcode) {
    switch (opcode) {
    case Opcode::PollNotEqual:
        return kCmdqStatusPollNotEqualTimeout;
    case Opcode::PollEqual:
        return kCmdqStatusPollEqualTimeout;
    case Opcode::Wait:
        return kCmdqStatusWaitTimeout;
    case Opcode::Write:
        return kCmdqStatusWriteTimeout;
    default:
        return 0;
    }
}

// The hardware has one time-out bit; the command that the engine stands at tells which kind it was.
u16 ReadDecodedStatus(EngineBank bank, Reg reg) {
    const u16 status = bank.Read(reg);
    if ((status & kTimeoutInterrupt) == 0) {
        return status;
    }
    return static_cast<u16>((status & ~kTimeoutInterrupt) | TimeoutStatusOf(bank.Get(kCurrentOpcode)));
}

}  // namespace

bool HAL_CMDQ_Set_Engine_Number(u32 count) {
    if (count > kCmdqEngineCount) {
        CamOsPrintf("%s CMDQ engine number error(%d)\n", __func__, count);
        return false;
    }
    for (const u32 leader : kGroupLeaders) {
        BankOf(leader).Set(kEngineNumberSet, true);
    }
    for (const u32 leader : kGroupLeaders) {
        AddBits(BankOf(leader), kFeatureEnables, kGroupFeatures);
    }
    return true;
}

u32 HAL_CMDQ_Get_Engine_Number() {
    u32 count = 0;
    for (const u32 leader : kGroupLeaders) {
        count += BankOf(leader).Get(kEngineCount);
    }
    return count;
}

void HAL_CMDQ_Enable(u32 engine) {
    if (!CheckEngine(engine)) {
        return;
    }
    const EngineBank bank = BankOf(engine);
    bank.Set(kEnable, true);
    AddBits(bank, kFeatureEnables, kEngineFeatures);
    bank.Set(kBridgeEnable, true);
    RestorePollTimer(engine);
}

void HAL_CMDQ_Stop(u32 engine) {
    BankOf(engine).Set(kEnable, false);
}

bool HAL_CMDQ_Set_Mode(u32 engine, Mode mode) {
    if (!CheckEngine(engine)) {
        return false;
    }
    const auto info = std::ranges::find(kModes, mode, &ModeInfo::mode);
    if (info == kModes.end()) {
        BankOf(engine).Set(kFetchMode, FetchMode::Direct);
        CamOsPrintf(CMDQ_MAGENTA("HAL_CMDQ_Set_Mode ERROR!! Unknown mode, ModeSel = %d") "\n", Raw(mode));
        return false;
    }
    BankOf(engine).Set(kFetchMode, info->fetchMode);
    CMDQ_TRACE(kTraceCommands, "[CMDQ%d] %s\n", engine, info->name);
    return true;
}

void HAL_CMDQ_Start(u32 engine) {
    BankOf(engine).Set(kStart, true);
}

void HAL_CMDQ_Reset(u32 engine) {
    PulseLow(BankOf(engine), kRun);
}

void HAL_CMDQ_Reset2(u32 engine, bool run) {
    BankOf(engine).Set(kRun, run);
}

void HAL_CMDQ_Reset_All() {
    PulseLow(BankOf(0), kAllEnginesRun);
}

void HAL_CMDQ_Set_Start_Pointer(u32 engine, u32 line) {
    WritePair(BankOf(engine), kStartPointer, line);
    CMDQ_TRACE(kTraceCommands, CMDQ_MAGENTA("set SATRT_ADDR: 0x%x") "\n", line);
}

void HAL_CMDQ_Set_End_Pointer(u32 engine, u32 line) {
    WritePair(BankOf(engine), kEndPointer, line);
    CMDQ_TRACE(kTraceCommands, CMDQ_MAGENTA("set END_ADDR: 0x%x") "\n", line);
}

void HAL_CMDQ_Write_Pointer(u32 engine, u32 line) {
    WritePair(BankOf(engine), kWritePointer, line);
}

u32 HAL_CMDQ_Read_Start_Pointer(u32 engine) {
    return BankOf(engine).Get(kStartPointer);
}

u32 HAL_CMDQ_Read_End_Pointer(u32 engine) {
    return BankOf(engine).Get(kEndPointer);
}

u32 HAL_CMDQ_Get_Write_Pointer(u32 engine) {
    return BankOf(engine).Get(kWritePointer);
}

u32 HAL_CMDQ_Read_Pointer(u32 engine) {
    const EngineBank bank = BankOf(engine);
    bank.Set(kLatchReadPointer, true);
    return bank.Get(kReadPointer);
}

void HAL_CMDQ_Reset_Start_Pointer_bit(u32 engine) {
    BankOf(engine).Set(kResetStartPointer, true);
}

void HAL_CMDQ_Set_MIU_SELECT(u32 engine, u32 miu) {
    const bool second = miu == 1;
    BankOf(engine).Set(kOnSecondMiu, second);
    CMDQ_TRACE(kTraceCommands, CMDQ_MAGENTA("%s") "\n", second ? "set miu_1" : "set miu_0");
}

void HAL_CMDQ_Set_Timer(u32 engine, u32 bits) {
    AddBits(BankOf(engine), kTimerAndRatio, bits);
    CMDQ_TRACE(kTraceCommands, CMDQ_MAGENTA("Set Timer: 0x%X") "\n", bits);
}

void HAL_CMDQ_Set_Ratio(u32 engine, u32 bits) {
    AddBits(BankOf(engine), kTimerAndRatio, bits);
    CMDQ_TRACE(kTraceCommands, CMDQ_MAGENTA("Set Ratio: 0x%X") "\n", bits);
}

void HAL_CMDQ_SetWeight(u32 engine, u32 weight) {
    if (!CheckEngine(engine)) {
        return;
    }
    const EngineBank arbiter = BankOf(0);
    if (!arbiter.Get(kArbitrationEnable)) {
        arbiter.Set(kArbitrationEnable, true);
    }
    if (engine >= kWeights.size()) {
        ReportUnsupported(engine);
        return;
    }
    const Setting setting = kWeights[engine](weight);
    AddBits(arbiter, setting.reg, setting.value);
}

void RestorePollTimer(u32 engine) {
    const EngineBank bank = BankOf(engine);
    bank.Store(kUsualPollTimerHigh);
    bank.Store(kUsualPollTimerLow);
}

void HAL_CMDQ_SetISRMSK(u32 engine, u16 mask) {
    BankOf(engine).Write(kInterruptMask, mask);
}

u16 HAL_CMDQ_GetISRMSK(u32 engine) {
    return BankOf(engine).Read(kInterruptMask);
}

u16 HAL_CMDQ_GetTimeout_Mask() {
    return kAllInterrupts & ~kTimeoutInterrupt;
}

void HAL_CMDQ_Reset_Soft_Interrupt(u32 engine) {
    BankOf(engine).Write(kInterruptClear, kAllInterrupts);
}

void HAL_CMDQ_Clear_IRQByFlag(u32 engine, u16 flags) {
    // A decoded time-out no longer says which bit the hardware had set.
    if ((flags & kCmdqStatusErrorMask) != 0) {
        flags |= kCmdqStatusErrorMask;
    }
    AddBits(BankOf(engine), kInterruptClear, flags);
}

u16 HAL_CMDQ_Read_Irq_Status(u32 engine) {
    return ReadDecodedStatus(BankOf(engine), kRawStatus);
}

u16 HAL_CMDQ_Read_FinalIrq_Status(u32 engine) {
    return ReadDecodedStatus(BankOf(engine), kFinalStatus);
}

bool HAL_CMDQ_Read_Idle_Done(u32 engine) {
    return BankOf(engine).Get(kIdleDone);
}

bool HAL_CMDQ_Read_Dec_Done(u32 engine) {
    return BankOf(engine).Get(kDecodeDone);
}

u32 HAL_CMDQ_Read_Misc_Status(u32 engine) {
    return BankOf(engine).Get(kMiscStatus);
}

u16 HAL_CMDQ_Read_Dummy_Register(u32 engine) {
    return BankOf(engine).Read(kDummy.reg);
}

s32 HAL_CMDQ_Write_Dummy_Register(u32 engine, u32 value) {
    if (!CheckEngine(engine)) {
        return -1;
    }
    WritePair(BankOf(engine), kDummy, value);
    return 0;
}

s32 HAL_CMDQ_Clear_HwDummy_Register(u32 engine) {
    if (!CheckEngine(engine)) {
        return -1;
    }
    WritePair(BankOf(engine), kHardwareDummies, 0);
    return 0;
}

void HAL_CMDQ_Write_Dummy_Register_release_polling(u32 engine, u32 bit) {
    AddBits(BankOf(engine), kDummy, 1u << bit);
}

}  // namespace vemo::cmdq
