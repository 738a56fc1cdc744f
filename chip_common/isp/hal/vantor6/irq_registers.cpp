// The masks and the status of the interrupt groups, and the upper layer's check.
#include <vemo/isp.h>

#include "isp/hal/vantor6/irq_sources.h"
#include "isp/hal/vantor6/registers.h"

namespace vemo::isp {
namespace {

constexpr Bank kTop = kCpuBanks.isp0_cfg;

struct Group {
    Reg mask;  // 1 = masked
    u16 implemented;
    u16 defaultMask;

    constexpr Reg Force() const { return mask.Next(1); }
    constexpr Reg Clear() const { return mask.Next(2); }
    constexpr Reg Status() const { return mask.Next(3); }
};

constexpr Group kGroups[kIrqGroups] = {
    {Offset(0x50), 0xFFFF, 0x2A3F}, {Offset(0x58), 0xFFFF, 0xA2FF}, {Offset(0x60), 0x07FF, 0x0706},
    {Offset(0x68), 0x0FFF, 0x0074}, {Offset(0x70), 0xFFFF, 0xFB64}, {Offset(0x78), 0x0FFF, 0x0B6D},
    {Offset(0x80), 0x007F, 0x0007},
};

void AcknowledgeDefaultSet(const Group& group) {
    kTop.Write(group.Clear(), ~group.defaultMask, group.implemented);
}

bool IsPending(Source source) {
    return HalIspCheckIrq(source.Group(), source.Mask()) != 0;
}

}  // namespace

u16 HalIspGetIntStatus(u32 group) {
    if (group >= kIrqGroups) {
        return 0;
    }
    const Group& registers = kGroups[group];
    const u16 status = kTop.Read(registers.Status());
    return status & ~kTop.Read(registers.mask) & registers.implemented;
}

void HalIspMaskClear(u32 group, u16 bits) {
    if (group < kIrqGroups) {
        bits &= kGroups[group].implemented;
        kTop.Write(kGroups[group].Force(), 0, bits);
        kTop.Write(kGroups[group].Clear(), bits, bits);
    }
}

void HalIspMaskInt(u32 group, u16 bits) {
    if (group < kIrqGroups) {
        HalIspEnableIrq(group, kGroups[group].defaultMask | bits, false);
    }
}

void HalIspEnableIrq(u32 group, u16 bits, bool enable) {
    if (group < kIrqGroups) {
        kTop.Write(kGroups[group].mask, enable ? 0 : bits, bits & kGroups[group].implemented);
    }
}

u16 HalIspCheckIrq(u32 group, u16 bits) {
    return HalIspGetIntStatus(group) & bits;
}

void HalIspEnableInt() {
    for (const Group& group : kGroups) {
        kTop.Write(group.mask, group.defaultMask, group.implemented);
        AcknowledgeDefaultSet(group);
    }
}

void HalIspMaskIntAll() {
    for (const Group& group : kGroups) {
        kTop.Write(group.mask, kFullMask, group.implemented);
        AcknowledgeDefaultSet(group);
    }
}

void HalIspDisableInt() {
    for (u32 group = 0; group < kIrqGroups; ++group) {
        HalIspEnableIrq(group, kFullMask, false);
    }
}

void HalIspEnableIrqMapTable(u32 checkId, bool enable) {
    if (checkId == kIspIrqCheckFrame) {
        HalIspEnableIrq(irq::kIdle.Group(), irq::kIdle.Mask(), enable);
    }
}

s32 HalIspCheckIrqMapTable(u32 checkId, u32& state) {
    state = kIspIrqStateNone;
    if (checkId != kIspIrqCheckFrame) {
        return -1;
    }

    // Each finding overrides the ones before it.
    const u16 pipes = HalIspGetIntStatus(irq::kIdle.Group());
    if (pipes & irq::kIdle.Mask()) {
        state = kIspIrqStateIdle;
    }
    if (pipes & irq::kFrameStart.Mask()) {
        state = kIspIrqStateFrameStart;
    }
    // In frame mode an overflow is the VIF's, and costs the ISP no frame.
    const bool overflow = (pipes & (irq::kPipe0FifoFull.Mask() | irq::kPipe1FifoFull.Mask())) != 0;
    if ((overflow || IsPending(irq::kRotError)) && gFenceCopies.frameMode == 0) {
        state = kIspIrqStateError;
    }
    if (kTop.Get(top::kResetRequestFence) == kIspFenceMark) {
        state = kIspIrqStateError;
        kTop.Set(top::kResetRequestFence, 0);
    }
    return 0;
}

}  // namespace vemo::isp
