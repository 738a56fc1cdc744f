/*
 * Routes the groups through four FIFOs to the pipes, and masks channels at the input. A FIFO's
 * register names its group and channel selection, and a pipe's register names its FIFO and
 * sub-channel, so a channel's path is found by reading the routing bank back rather than from a
 * table in memory. The two Find methods return bit sets, which the two Reset methods take.
 * Unmasking a channel uses all four to flush its path before input is let in again.
 */
#include "vif/hal/fifo.h"

#include "vif/hal/log.h"
#include "vif/hal/vantor6/banks.h"
#include "vif/routing.h"

namespace vemo::vif {
namespace {

constexpr u32 kFifoCount = 4;

// Of groups 0 and 1, and of groups 2 and 3.
constexpr Flag kPairSeparate[] = {{At(0x00), Bit(0)}, {At(0x00), Bit(4)}};

// One register per FIFO.
constexpr Field<> kFifoGroup{At(0x08), {0, 3}};
// The low bits hold a sub-channel number and 0x10 is the field's top bit, register bit 12.
// Sub-channel 2 with every virtual channel is stored as 0x12.
constexpr Field<> kFifoChannels{At(0x08), {8, 12}};
constexpr u32 kEveryVirtualChannel = 0x10;

// One register per pipe.
constexpr Field<> kPipeFifo{At(0x10), {0, 1}};
// Works the opposite way round from the on argument: 1 means that the pipe takes no input.
constexpr Flag kPipeOff{At(0x10), Bit(2)};
constexpr Field<> kPipeSubChannel{At(0x10), {8, 9}};

constexpr Field<> kScalerPathsEnabled{At(0x41), kLowByte};

// One register per sub-channel, in the group's block.
constexpr Flag kInputMasked{At(0x08), Bit(0)};

// The channels that HalVif_SensorMask has masked; the ISP driver sets the same hardware bits for its own resets.
constinit u32 gMaskedChannels = 0;

// The member must be below 32, since a wider shift of a u32 is undefined.
constexpr bool Holds(u32 set, u32 member) {
    return (set >> member & 1) != 0;
}

// Asks the hardware bits rather than gMaskedChannels, so channels that the ISP driver has masked
// count as well.
bool WholeGroupMasked(u32 group) {
    for (u32 sub = 0; sub < kVifDevicesPerGroup; ++sub) {
        if (!HalVif_GetSensorMask(FirstChannelOf(group) + sub)) {
            return false;
        }
    }
    return true;
}

// The FIFO is shared, so it may be reset only while no channel of the group is running.
void FlushPathOf(u32 channel) {
    // Both tests need the channel's hardware mask bit to be still set, so the flush has to run
    // before that bit is cleared.
    if (WholeGroupMasked(GroupOf(channel))) {
        HalVif_ResetAffCh(HalVif_FindVifChToAffCh(channel));
    }
    if (HalVif_GetSensorMask(channel)) {
        HalVif_ResetPipeCh(HalVif_FindVifChToPipeCh(channel));
    }
}

}  // namespace

void HalVif_FIFOMerge(u32 group, bool on) {
    if (group >= kVifGroupCount) {
        VIF_DEBUG("[%s] err, over evGroup number \n", __func__);
        return;
    }
    // The first group of a pair can take over the second one's FIFO; the second needs its own in any case.
    const bool secondOfPair = group % 2 != 0;
    // Group 2 with on clears bit 4 and so joins the pair, while group 3 sets the same bit whatever
    // on is. A call for the second group therefore ends a merge that was made for the first.
    kRoutingBank.Set(kPairSeparate[group / 2], secondOfPair || !on);
}

void HalVif_FIFOMUXSelect(u32 channel, u32 fifo, bool allVirtualChannels) {
    if (fifo >= kFifoCount) {
        VIF_DEBUG("[%s] err, over u32AFFO number\n", __func__);
        return;
    }
    // Channel 6 with all virtual channels becomes group 1 and selection 0x12.
    HalVif_FIFOMUXDuplicate(fifo, GroupOf(channel),
                            SubChannelOf(channel) | (allVirtualChannels ? kEveryVirtualChannel : 0));
}

void HalVif_FIFOMUXDuplicate(u32 fifo, u32 group, u32 channelSelection) {
    if (fifo >= kFifoCount) {
        VIF_DEBUG("[%s] err, over u32AFFO number\n", __func__);
        return;
    }
    kRoutingBank.Set(kFifoGroup.Next(fifo), group);
    kRoutingBank.Set(kFifoChannels.Next(fifo), channelSelection);
}

void HalVif_FIFOVCEnable(u32 fifo, bool on) {
    if (fifo >= kFifoCount) {
        VIF_DEBUG("[%s] err, over Dev\n", __func__);
        return;
    }
    // Replaces the whole selection. Either way the sub-channel number becomes 0, so another one
    // has to be chosen again through HalVif_FIFOMUXSelect.
    kRoutingBank.Set(kFifoChannels.Next(fifo), on ? kEveryVirtualChannel : 0);
}

void HalVif_VCMux2PipeSelectMask(u32 source, u32 pipe, bool on) {
    if (pipe >= kVifPipeCount) {
        VIF_DEBUG("[%s] err, over VIF Pipe number\n", __func__);
        return;
    }
    // The source is numbered like a channel, but its group part is used as the FIFO number: source
    // 9 means FIFO 2, sub-channel 1. The FIFO and the off flag go out in one call, so they change
    // together.
    kRoutingBank.Set(kPipeFifo.Next(pipe)(GroupOf(source)) | kPipeOff.Next(pipe)(!on));
    kRoutingBank.Set(kPipeSubChannel.Next(pipe), SubChannelOf(source));
}

// Returns a set because several FIFOs may carry the same group: if FIFOs 0 and 2 do, the result is
// 0x5. It is 0 if none does. The FIFOs' channel selection is not looked at.
u32 HalVif_FindVifChToAffCh(u32 channel) {
    u32 fifos = 0;
    for (u32 fifo = 0; fifo < kFifoCount; ++fifo) {
        if (kRoutingBank.Get(kFifoGroup.Next(fifo)) == GroupOf(channel)) {
            fifos |= 1u << fifo;
        }
    }
    return fifos;
}

// Follows the route backwards. For channel 5 (group 1, sub-channel 1), if FIFO 2 carries group 1,
// the FIFO set is 0x4; if pipe 0 is on and takes FIFO 2, sub-channel 1, the result is 0x1.
u32 HalVif_FindVifChToPipeCh(u32 channel) {
    const u32 fifos = HalVif_FindVifChToAffCh(channel);
    u32 pipes = 0;
    for (u32 pipe = 0; pipe < kVifPipeCount; ++pipe) {
        // Read whole, so that the off flag, the FIFO and the sub-channel all come from one
        // reading.
        const u16 route = kRoutingBank.Read(kPipeFifo.reg.Next(pipe));
        if (!kPipeOff.From(route) && Holds(fifos, kPipeFifo.From(route)) &&
            kPipeSubChannel.From(route) == SubChannelOf(channel)) {
            pipes |= 1u << pipe;
        }
    }
    return pipes;
}

void HalVif_ResetAffCh(u32 fifos) {
    for (u32 fifo = 0; fifo < kFifoCount; ++fifo) {
        if (Holds(fifos, fifo)) {
            VIF_TRACE("\n-cf%d-", fifo);
            PulseReset(kIspTopBank, FifoRunning(fifo));
        }
    }
}

void HalVif_ResetPipeCh(u32 pipes) {
    // Pipes whose scaler path is not enabled are left out of the reset.
    const u32 inUse = pipes & kBridgeBank.Get(kScalerPathsEnabled);
    for (u32 pipe = 0; pipe < kVifPipeCount; ++pipe) {
        if (Holds(inUse, pipe)) {
            VIF_TRACE("^rs%d^", RingOf(pipe, 1));
            ResetScalerPath(pipe);
        }
    }
}

// Returns the mask bit as it stood before the call, which lets a caller put it back afterwards.
// The channel must be below 32 for the shift.
bool HalVif_SensorMask(u32 channel, bool masked) {
    const u32 channelBit = 1u << channel;
    if (masked) {
        gMaskedChannels |= channelBit;
    } else {
        if (Holds(gMaskedChannels, channel)) {
            // Flushes only if the channel was masked through this function; for a mask set
            // elsewhere, the hardware bit is simply cleared below.
            FlushPathOf(channel);
        }
        VIF_TRACE("[%s]nPhyChn=%d, MaskBits=0x%x, Hit=%d---\n", __func__, channel, gMaskedChannels,
                  gMaskedChannels & channelBit);
        gMaskedChannels &= ~channelBit;
    }

    // The pipe is looked up for the trace line alone and has no effect on the masking.
    u32 pipe = kVifNone;
    DrvVif_GetPipeByPhyChn(channel, &pipe);
    VIF_TRACE("Ch%d pipe%d mask %d\n", channel, pipe, masked);

    const bool wasMasked = HalVif_GetSensorMask(channel);
    ChannelBlock(channel).Set(kInputMasked.Next(SubChannelOf(channel)), masked);
    return wasMasked;
}

bool HalVif_GetSensorMask(u32 channel) {
    return ChannelBlock(channel).Get(kInputMasked.Next(SubChannelOf(channel)));
}

}  // namespace vemo::vif
