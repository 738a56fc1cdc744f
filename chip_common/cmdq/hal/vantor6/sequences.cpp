#include "cmdq/hal/sequences.h"

#include "cmdq/hal/control.h"
#include "cmdq/hal/trace.h"
#include "cmdq/hal/vantor6/engine_bank.h"

namespace vemo::cmdq {
namespace {

constexpr u16 kBridgeInByteMode = 0xC7;
constexpr u16 kBridgeInWordMode = 0xFF;

// The mailboxes of engine 0. A group's engines follow one another, and the second group's mailboxes the first's.
struct MailboxLayout {
    Reg value;
    Reg mask;
    Reg address;  // two registers, the high half first
};

constexpr Bank kMailboxBank = Bank::Number(0x1004);
constexpr MailboxLayout kPollEqualMailbox{Reg::AtIndex(0x10), Reg::AtIndex(0x18), Reg::AtIndex(0x20)};
constexpr MailboxLayout kPollNotEqualMailbox{Reg::AtIndex(0x14), Reg::AtIndex(0x1C), Reg::AtIndex(0x28)};
constexpr u32 kMailboxRegistersPerGroup = 0x20;

u32 AddressOf(u32 engine, Reg reg) {
    return gHalRegCmdCtlBase[engine] + reg.offset;
}

CmdqMaskedWrite Set(u32 engine, Setting setting) {
    return {AddressOf(engine, setting.reg), setting.value, setting.mask};
}

// A write of the whole register: the bits outside the setting become 0.
Command Store(u32 engine, Setting setting) {
    return Command::Write(AddressOf(engine, setting.reg), setting.value);
}

Setting LowHalfOf(PollTimer timer) {
    return kPollTimerCount.Low()(timer.count);
}

Setting HighHalfOf(PollTimer timer) {
    return kPollTimerCount.High()(timer.count >> 16) | kPollTimerRatio(timer.ratio);
}

}  // namespace

u32 HAL_CMDQ_Get_Cmdq_RiuAddr(u32 engine) {
    return CheckEngine(engine) ? gHalRegCmdCtlBase[engine] : 0;
}

u32 HAL_CMDQ_Get_Dummy_Register_RiuAddr(u32 engine) {
    return CheckEngine(engine) ? AddressOf(engine, kDummy.reg) : 0;
}

u32 HAL_CMDQ_Get_Dummy2_Register_RiuAddr(u32 engine) {
    return CheckEngine(engine) ? HAL_CMDQ_GetHWDummyRegAddr(engine) : 0;
}

u32 HAL_CMDQ_Get_TriggerClr_Register_RiuAddr(u32 engine) {
    if (!CheckEngine(engine)) {
        return 0;
    }
    const u32 address = AddressOf(engine, kTriggerClear.reg);
    CMDQ_TRACE(kTraceEvents, "trigger bus register address 0x%08x\n", address);
    return address;
}

bool HAL_CMDQ_Get_Reg_Bridge(u32 engine, bool byteMode, CmdqMaskedWrite& write) {
    if (!CheckEngine(engine)) {
        return false;
    }
    write =
        Set(engine, {kBridgeByteMode.reg, byteMode ? kBridgeInByteMode : kBridgeInWordMode, kBridgeByteMode.Mask()});
    return true;
}

u32 HAL_CMDQ_GetHWDummyRegAddr(u32 engine) {
    return AddressOf(engine, kAppEventDummy);
}

std::array<Command, kTimedPollLength> TimedPollSequence(u32 engine, Command poll, PollTimer limit) {
    return {
        Store(engine, LowHalfOf(limit)),   Store(engine, HighHalfOf(limit)),   poll,
        Store(engine, kUsualPollTimerLow), Store(engine, kUsualPollTimerHigh),
    };
}

// The engine has no command for a pause. It gets a poll that can never succeed, and its time-out is kept quiet.
std::array<Command, 9> DelaySequence(u32 engine, PollTimer time, u16 interruptMask) {
    const Command hopelessPoll = Command::Poll(AddressOf(engine, kEnable.reg), kAllBits, kAllBits, true);
    return {
        Store(engine, {kInterruptMask, kAllInterrupts}),
        Store(engine, LowHalfOf(time)),
        Store(engine, HighHalfOf(time) | kGoOnAfterTimeout(true)),
        Command::Nop(),
        hopelessPoll,
        Store(engine, kUsualPollTimerLow),
        Store(engine, kUsualPollTimerHigh),
        Store(engine, {kInterruptClear, kAllInterrupts}),
        Store(engine, {kInterruptMask, interruptMask}),
    };
}

std::array<CmdqMaskedWrite, 7> SlaveStartSequence(u32 slave, BusAddr start, BusAddr end) {
    return {
        Set(slave, kStartPointer.Low()(LineOf(start))),
        Set(slave, kStartPointer.High()(LineOf(start) >> 16)),
        Set(slave, kEndPointer.Low()(LineOf(end))),
        Set(slave, kEndPointer.High()(LineOf(end) >> 16)),
        Set(slave, kRun(false)),
        Set(slave, kRun(true)),
        Set(slave, kStart(true)),
    };
}

CmdqMaskedWrite IdleStatusOf(u32 engine) {
    return Set(engine, kIdleDone(true));
}

u32 LogRegisterOf(u32 engine) {
    return AddressOf(LeaderOf(engine), kFirstLog.Next(PlaceInGroup(engine)));
}

PollMailbox PollMailboxOf(u32 engine, bool equal) {
    const MailboxLayout& layout = equal ? kPollEqualMailbox : kPollNotEqualMailbox;
    const Bank group = kMailboxBank.From(Reg::AtIndex(engine / kEnginesPerGroup * kMailboxRegistersPerGroup));
    const u32 place = PlaceInGroup(engine);
    const Reg address = layout.address.Next(2 * place);
    return {
        .value = group.Address(layout.value.Next(place)),
        .mask = group.Address(layout.mask.Next(place)),
        .addressHigh = group.Address(address),
        .addressLow = group.Address(address.Next()),
    };
}

}  // namespace vemo::cmdq
