/*
 * Leaves a note of a poll or wait in registers through the engine's own command queue, and later
 * rebuilds a command from those registers. LogPoll and LogWait queue the writes; ReadLoggedCommand
 * reads the log register with the CPU and, for a poll, fetches the operands from the mailbox that
 * LogPoll filled. Both directions must agree on the log word's layout and on the choice of
 * mailbox.
 */
#include "cmdq/drv/command_log.h"

#include "base/math.h"
#include "base/registers.h"
#include "cmdq/drv/queueing.h"
#include "cmdq/hal/sequences.h"
#include "cmdq/hal/trigger.h"

namespace vemo::cmdq {
namespace {

// Enough to tell the logged opcodes apart, since 0x20, 0x30 and 0xB0 differ in the upper four bits
// of the low byte.
constexpr u16 kLoggedOpcodeMask = 0x00F0;
constexpr Bits kLoggedEvent = kHighByte;

struct EventBit {
    u16 event;
    u16 bit = 0;
};

// By line, and only for reading the log. It is not the table by which waits are encoded, and lacks several of that
// one's events.
// clang-format off
constexpr std::array<EventBit, kTriggerLines> gstVEMOCmd0TrigEvt = WithLineBits<EventBit>({{
    {0x19}, {0x0F}, {0x18}, {0x17}, {0x16}, {0x15}, {0x1D}, {0x14},
    {0x13}, {0x12}, {0x06}, {0x11}, {0x1C}, {0x1B}, {0x1A}, {0x01},
}});
// clang-format on

std::optional<Command> LoggedWait(u32 event) {
    // The log holds the event code, while a wait is encoded by its trigger bit, so the code is
    // looked up again here. An event outside the table gives no command.
    const auto row = std::ranges::find(gstVEMOCmd0TrigEvt, event, &EventBit::event);
    if (row == std::end(gstVEMOCmd0TrigEvt)) {
        return std::nullopt;
    }
    return Command::Wait(row->bit);
}

Command LoggedPoll(u32 engine, bool equal) {
    const PollMailbox mailbox = PollMailboxOf(engine, equal);
    const u16 value = CpuAccess::Read(mailbox.value);
    const u16 mask = CpuAccess::Read(mailbox.mask);
    const u32 addressHigh = CpuAccess::Read(mailbox.addressHigh);
    const u32 addressLow = CpuAccess::Read(mailbox.addressLow);
    return Command::Poll(addressHigh << 16 | addressLow, value, mask, equal);
}

}  // namespace

// A wait for event 0x19 gives 0x1920. Codes 254 and 255 are taken by the polls, so no wait can be
// logged under them.
u16 VEMO_CMDQ_DatatoLog(u32 code) {
    switch (code) {
    case kLogPollEqual:
        return Raw(Opcode::PollEqual);
    case kLogPollNotEqual:
        return Raw(Opcode::PollNotEqual);
    default:
        return static_cast<u16>(kLoggedEvent.Put(code) | Raw(Opcode::Wait));
    }
}

s32 LogPoll(CmdqPrivData& context, u32 address, u16 value, u16 mask, bool equal) {
    const PollMailbox mailbox = PollMailboxOf(context.engine, equal);
    // The log register comes last, so the opcode appears only once the operands are in place. The
    // cast to u16 below cuts the whole address to its low half: 0x00123456 goes out as 0x0012 and
    // 0x3456, which LoggedPoll joins again.
    const std::array<CmdqWrite, kPollLogLength> writes = {{
        {mailbox.value, value},
        {mailbox.mask, mask},
        {mailbox.addressHigh, address >> 16},
        {mailbox.addressLow, address},
        {LogRegisterOf(context.engine), VEMO_CMDQ_DatatoLog(equal ? kLogPollEqual : kLogPollNotEqual)},
    }};
    for (const CmdqWrite& write : writes) {
        // A failure stops here, and the writes queued before it stay queued.
        if (KDrvCmdqWriteCommand(context, write.address, static_cast<u16>(write.value)) != kOk) {
            return kFailed;
        }
    }
    return kOk;
}

s32 LogWait(CmdqPrivData& context, u32 event) {
    return KDrvCmdqWriteCommand(context, LogRegisterOf(context.engine), VEMO_CMDQ_DatatoLog(event));
}

std::optional<Command> ReadLoggedCommand(u32 engine) {
    const u16 log = CpuAccess::Read(LogRegisterOf(engine));
    switch (static_cast<Opcode>(log & kLoggedOpcodeMask)) {
    case Opcode::Wait:
        return LoggedWait(kLoggedEvent.Get(log));
    case Opcode::PollEqual:
        return LoggedPoll(engine, true);
    case Opcode::PollNotEqual:
        return LoggedPoll(engine, false);
    default:
        return std::nullopt;
    }
}

}  // namespace vemo::cmdq
