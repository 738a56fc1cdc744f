#include "isp/hal/cmdq_events.h"

#include "isp/hal/vantor6/registers.h"

namespace vemo::isp {
namespace {

constexpr u32 kCommandsPerFrame = 4096;

struct SourceBit {
    u32 source;
    u16 bit;
};

// One group of latches and the sources in it.
struct LatchGroup {
    BankName bank;
    CmdqGroup registers;
    std::array<SourceBit, 3> sources;

    constexpr u16 BitsOf(u32 wanted) const {
        u16 bits = 0;
        for (const SourceBit& entry : sources) {
            if ((wanted & entry.source) != 0) {
                bits |= entry.bit;
            }
        }
        return bits;
    }
};

constexpr LatchGroup kDmaLatches{
    &IspHalHandle::isp0_cfg,
    kCmdqGroupA,
    {{{kIspCmdqHdrStoreDone, 0x0020}, {kIspCmdqHdrFetchDone, 0x8000}, {kIspCmdqFetchDone, 0x4000}}}};
constexpr LatchGroup kOutputLatches{&IspHalHandle::isp0_cfg,
                                    kCmdqGroupB,
                                    {{{kIspCmdqExtWdmaDone, kExtWdmaDoneEvent}, {kIspCmdqExtWdmaLineHit, 0x2000}}}};
constexpr LatchGroup kFrameLatches{
    &IspHalHandle::isp1_cfg,
    kCmdqGroupA,
    {{{kIspCmdqFrameEnd, kFrameEndEvent}, {kIspCmdqFrameStart, 0x0080}, {kIspCmdqMloadDone, 0x8000}}}};
constexpr LatchGroup kGroups[] = {kDmaLatches, kOutputLatches, kFrameLatches};

// Waits until the bit is set, or with `value` 0 until it is clear.
struct Poll {
    u32 source;
    BankName bank;
    Reg reg;
    u16 mask;
    u16 value;
};

constexpr Poll PollLatch(const LatchGroup& group, u32 source) {
    return {source, group.bank, group.registers.Status(), group.BitsOf(source), group.BitsOf(source)};
}

constexpr u16 kBetweenFrames = 0x0002;
constexpr u16 kMloadBusy = 0x0002;

constexpr Poll kPolls[] = {
    PollLatch(kFrameLatches, kIspCmdqFrameEnd),
    PollLatch(kFrameLatches, kIspCmdqFrameStart),
    PollLatch(kOutputLatches, kIspCmdqExtWdmaDone),
    PollLatch(kOutputLatches, kIspCmdqExtWdmaLineHit),
    {kIspCmdqBetweenFrames, &IspHalHandle::isp1_cfg, Offset(0xC0), kBetweenFrames, kBetweenFrames},
    {kIspCmdqMloadIdle, &IspHalHandle::mload, Offset(0x14), kMloadBusy, 0},
    PollLatch(kDmaLatches, kIspCmdqHdrStoreDone),
    PollLatch(kDmaLatches, kIspCmdqHdrFetchDone),
    PollLatch(kDmaLatches, kIspCmdqFetchDone),
};
constexpr Poll kPollThatPasses{0, &IspHalHandle::isp0_cfg, Offset(0x00), 0, 0};

const Poll& FindPoll(u32 sources) {
    for (const Poll& poll : kPolls) {
        if ((sources & poll.source) != 0) {
            return poll;
        }
    }
    return kPollThatPasses;
}

constexpr Field<> kFirstFence{Offset(0xE0)};

// The place of fence 10 is taken by the reset mark.
constexpr bool FenceExists(u32 index) {
    return index <= kIspFenceResetRequest && kFirstFence.Next(index).reg != top::kResetMark.reg;
}

}  // namespace

void HalIsp_ClrCmdqIrq(IspHalHandle& hal, u32 sources) {
    for (const LatchGroup& group : kGroups) {
        if (const u16 bits = group.BitsOf(sources)) {
            (hal.*group.bank).Write(group.registers.Clear(), bits);
        }
    }
}

void HalIsp_MaskCmdqIrq(IspHalHandle& hal, u32 sources, bool maskAll) {
    for (const LatchGroup& group : kGroups) {
        (hal.*group.bank).Write(group.registers.mask, maskAll ? kFullMask : ~group.BitsOf(sources));
    }
    hal.isp1_cfg.Write(kCmdqGroupB.mask, kFullMask);
}

void HalIsp_ForceCmdqIrq(IspHalHandle& hal, u32 sources, bool on) {
    for (const LatchGroup& group : kGroups) {
        if (const u16 bits = group.BitsOf(sources)) {
            (hal.*group.bank).Write(group.registers.Force(), on ? bits : 0);
        }
    }
    hal.isp1_cfg.Write(kCmdqGroupB.Force(), 0);
}

void HalIsp_PollCmdqIrq(IspHalHandle& hal, u32 sources, u32 timeout) {
    IspCmdqIF* cmdq = hal.cmdq_if;
    if (cmdq == nullptr || cmdq->PollWait == nullptr) {
        return;
    }
    const Poll& poll = FindPoll(sources);
    cmdq->PollWait(cmdq, (hal.*poll.bank).Address(poll.reg), poll.value, poll.mask, timeout);
}

void HalIsp_GetMaskCmdqIrq(u16& groupA, u16& groupB) {
    groupA = 0;
    groupB = 0;
}

u32 ISP_GetIpCmdsqTrigBusId(u32 sources) {
    // Each bank has a line of its own to the queues. Of several sources the lowest decides.
    const u32 lowest = sources & -sources;
    const bool inFirstBank = kDmaLatches.BitsOf(lowest) != 0 || kOutputLatches.BitsOf(lowest) != 0;
    return inFirstBank ? kCmdqEventIspTrig : kCmdqEventIspVsync;
}

u32 HalIsp_GetCmdqBuffSizePerFrame() {
    return kCommandsPerFrame * kCmdqCommandBytes;
}

u16 ISP_GetDebugFenceID(IspHalHandle& hal, u32 index) {
    return FenceExists(index) ? hal.isp0_cfg.Get(kFirstFence.Next(index)) : 0;
}

u16 ISP_SetDebugFenceID(IspHalHandle& hal, u32 index, u16 value) {
    const u16 previous = ISP_GetDebugFenceID(hal, index);
    if (FenceExists(index)) {
        hal.isp0_cfg.Set(kFirstFence.Next(index), value);
    }
    return previous;
}

void HalIsp_SetDebugFenceID_RIU(u32 index, u16 value) {
    if (index == kIspFenceResetRequest) {
        kCpuBanks.isp0_cfg.Set(top::kResetRequestFence, value);
    }
}

u16 HalIsp_GetVpeCmdqFenceId() {
    constexpr u32 kScalerFenceAddress = 0x1120F0;
    return HalIspReadRegWithBankAddr(kScalerFenceAddress);
}

}  // namespace vemo::isp
