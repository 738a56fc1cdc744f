// Writes and commands on their way into a context, or straight to the bus.
#include "base/registers.h"
#include "base/sync.h"
#include "base/time.h"
#include "disp/debug.h"
#include "disp/hal/reg_access.h"
#include "disp/hal/reg_image.h"
#include "disp/os.h"

namespace vemo::disp {
namespace {

using Command = HalDispUtilityPollCmd;

constexpr u32 kPollPauseUs = 10;

void Append(CmdqContext& context, const CmdqMaskedWrite& write) {
    const Guard guard(context.mutex);
    if (context.writeCount >= CmdqContext::kMostWrites) {
        DISP_ERROR("%s %d, Cnt [%d] over max [%d] \n", context.writeCount, CmdqContext::kMostWrites);
        return;
    }
    context.writes[context.writeCount++] = write;
}

void Record(CmdqContext& context, Command command) {
    const Guard guard(context.mutex);
    if (context.commandCount >= CmdqContext::kMostCommands) {
        DISP_ERROR("%s %d, CmdqPollCmd Cnt [%d] over max [%d] \n", context.commandCount, CmdqContext::kMostCommands);
        return;
    }
    command.position = context.writeCount;
    context.commands[context.commandCount++] = command;
}

void HalDispUtilityW2BYTEMSKInquireBuf(u32 address, u16 value, u16 mask, CmdqContext& context) {
    HalDispUtilityW2BYTEMSKRegBuf(address, value, mask);
    HalDispUtilityW2BYTEMSKDirectCmdq(context, address, value, mask);
}

// The command queue knows only whole registers.
void HalDispUtilityWBYTEMSKInquireBuf(u32 address, u8 value, u8 mask, CmdqContext& context) {
    const Bits half = address % 2 != 0 ? kHighByte : kLowByte;
    HalDispUtilityWBYTEMSKRegBuf(address, value, mask);
    HalDispUtilityW2BYTEMSKDirectCmdq(context, address & ~1u, static_cast<u16>(half.Put(value)),
                                      static_cast<u16>(half.Put(mask)));
}

void HalDispUtilityW2BYTEInqireBuf(u32 address, u16 value, CmdqContext& context) {
    HalDispUtilityW2BYTEMSKInquireBuf(address, value, kFullMask, context);
}

}  // namespace

bool Poll::Holds() const {
    return (HalDispUtilityR2BYTEMaskDirect(address, mask) == (value & mask)) == equal;
}

void HalDispUtilityW2BYTEMSK(u32 address, u16 value, u16 mask, CmdqContext& context) {
    if (Collects(context)) {
        HalDispUtilityW2BYTEMSKInquireBuf(address, value, mask, context);
    } else {
        HalDispUtilityW2BYTEMSKDirect(address, value, mask);
    }
}

void HalDispUtilityWBYTEMSK(u32 address, u8 value, u8 mask, CmdqContext& context) {
    if (Collects(context)) {
        HalDispUtilityWBYTEMSKInquireBuf(address, value, mask, context);
    } else {
        HalDispUtilityWBYTEMSKDirect(address, value, mask);
    }
}

void HaDisplUtilityW2BYTE(u32 address, u16 value, CmdqContext& context) {
    if (Collects(context)) {
        HalDispUtilityW2BYTEInqireBuf(address, value, context);
    } else {
        HalDispUtilityW2BYTEDirect(address, value);
    }
}

void HalDispUtilityW2BYTEMSKDirectCmdq(CmdqContext& context, u32 address, u16 value, u16 mask) {
    if (Collects(context)) {
        Append(context, {address, value, mask});
    } else {
        HalDispUtilityW2BYTEMSKDirectAndNoshadow(address, value, mask);
    }
}

void HalDispUtilityW2BYTEMSKDirect(u32 address, u16 value, u16 mask) {
    HalDispUtilityW2BYTEMSKRegBuf(address, value, mask);
    HalDispUtilityW2BYTEMSKDirectAndNoshadow(address, value, mask);
}

void HalDispUtilityWBYTEMSKDirect(u32 address, u8 value, u8 mask) {
    HalDispUtilityWBYTEMSKRegBuf(address, value, mask);
    CpuByteAccess::WriteByte(address, value, mask);
}

void HalDispUtilityW2BYTEDirect(u32 address, u16 value) {
    HalDispUtilityW2BYTEMSKDirect(address, value, kFullMask);
}

void HalDispUtilityW2BYTEMSKDirectAndNoshadow(u32 address, u16 value, u16 mask) {
    CpuAccess::Write(address, value, mask);
}

u16 HalDispUtilityR2BYTEDirect(u32 address) {
    return CpuAccess::Read(address);
}

u16 HalDispUtilityR2BYTEMaskDirect(u32 address, u16 mask) {
    return HalDispUtilityR2BYTEDirect(address) & mask;
}

u32 HalDispUtilityR4BYTEDirect(u32 address) {
    return CamBusRead32(CpuAddress(address));
}

void HalDispUtilityWritePollCmd(const Poll& poll, CmdqContext& context) {
    if (Collects(context)) {
        Record(context, {.kind = Command::Kind::Poll, .poll = poll});
        return;
    }
    const u32 startMs = DrvDispOsGetSystemTime();
    while (!poll.Holds()) {
        if (DrvDispOsGetSystemTime() - startMs > poll.timeoutNs / kNsPerMs) {
            DISP_ERROR("%s %d, Polling TimeOut, reg:%06x, val:%04x, msk:%4x\n", poll.address, poll.value, poll.mask);
            return;
        }
        DrvDispOsUsDelay(kPollPauseUs);
    }
}

void HalDispUtilityWriteDelayCmd(u32 count, CmdqContext& context) {
    if (Collects(context)) {
        Record(context, {.kind = Command::Kind::Delay, .delay = count});
    } else {
        DrvDispOsMsDelay(count);
    }
}

void HalDispUtilityWriteWaitDoneCmd(CmdqContext& context) {
    if (Collects(context)) {
        Record(context, {.kind = Command::Kind::WaitDone});
    }
}

void HalDispDumpRegTab(const Ctx& ctx, std::span<const RegTabRow> rows, u32 column) {
    CmdqContext* context = HalDispGetCmdqByCtx(ctx);
    if (context == nullptr) {
        return;
    }
    for (const RegTabRow& row : rows) {
        if (column < row.values.size()) {
            HalDispUtilityWBYTEMSK(row.address, row.values[column], row.mask, *context);
        }
    }
}

}  // namespace vemo::disp
