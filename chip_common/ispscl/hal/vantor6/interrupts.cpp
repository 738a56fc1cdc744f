#include "ispscl/hal/interrupts.h"

#include <bit>

#include "ispscl/hal/vantor6/handle.h"

namespace vemo::ispscl {
namespace {

// In each group.
constexpr Reg kMask = At(0x00);
constexpr Reg kForce = At(0x02);
constexpr Reg kClear = At(0x04);
constexpr Reg kRawStatus = At(0x06);
constexpr u32 kGroupBytes = 0x08;
constexpr u32 kBitsPerGroup = 16;

// DMA done and FIFO full start unmasked, DMA start masked. Groups 1-3 have no sources.
constexpr std::array<u16, 6> kDefaultMasks = {0x0000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFF0, 0xFFFF};
constexpr u32 kDoneGroup = 0;
constexpr u32 kFifoGroup = 4;
constexpr u32 kStartGroup = 5;
constexpr u32 kDmaCount = 16;
constexpr u32 kFifoCount = 4;

struct SourceRun {
    u32 group;
    u32 count;
    const char* unit;
    const char* event;
};

constexpr SourceRun kSources[] = {{kDoneGroup, kDmaCount, "WDMA", "DONE"},
                                  {kStartGroup, kDmaCount, "WDMA", "ST"},
                                  {kFifoGroup, kFifoCount, "FIFO", "FULL"}};

// By group and bit.
constinit std::array<std::array<u32, kBitsPerGroup>, kDefaultMasks.size()> gIspSclIntCnts{};

Bank Group(Hal hal, u32 group) {
    return hal.yuv_bridge.From(At(kGroupBytes * group));
}

void AcknowledgeDefaults(Hal hal, u32 group) {
    Group(hal, group).Write(kClear, static_cast<u16>(~kDefaultMasks[group]));
}

u32 Serve(Hal hal, const SourceRun& sources) {
    const u32 pending = HalIspScl_GetIntStatus(hal, sources.group) & ((1u << sources.count) - 1);
    for (u32 left = pending; left != 0; left &= left - 1) {
        ++gIspSclIntCnts[sources.group][std::countr_zero(left)];
    }
    if (pending != 0) {
        HalIspScl_MaskClear(hal, sources.group, pending);
    }
    return pending;
}

}  // namespace

void HalIspScl_EnableInt(Hal hal) {
    for (u32 group = 0; group < kDefaultMasks.size(); ++group) {
        Group(hal, group).Write(kMask, kDefaultMasks[group]);
        AcknowledgeDefaults(hal, group);
    }
}

void HalIspScl_DisableInt(Hal hal) {
    for (u32 group = 0; group < kDefaultMasks.size(); ++group) {
        HalIspScl_MaskInt(hal, group, kFullMask);
    }
}

void HalIspScl_MaskIntAll(Hal hal) {
    HalIspScl_DisableInt(hal);
    for (u32 group = 0; group < kDefaultMasks.size(); ++group) {
        AcknowledgeDefaults(hal, group);
    }
}

u32 HalIspScl_GetIntStatus(Hal hal, u32 group) {
    const u32 raised = Group(hal, group).Read(kRawStatus);
    return raised & ~Group(hal, group).Read(kMask);
}

void HalIspScl_MaskClear(Hal hal, u32 group, u32 bits) {
    Group(hal, group).Write(kClear, bits, static_cast<u16>(bits));
    Group(hal, group).Write(kForce, 0, static_cast<u16>(bits));
}

void HalIspScl_MaskInt(Hal hal, u32 group, u32 bits) {
    Group(hal, group).Write(kMask, bits, static_cast<u16>(bits));
}

u32 HalIspScl_Isr(Hal hal) {
    u32 finishedDmas = 0;
    for (const SourceRun& sources : kSources) {
        const u32 pending = Serve(hal, sources);
        if (sources.group == kDoneGroup) {
            finishedDmas = pending;
        }
    }
    return finishedDmas;
}

void HalIspScl_ShowInts(PageWriter& page) {
    for (const SourceRun& sources : kSources) {
        for (u32 bit = 0; bit < sources.count; ++bit) {
            page.Printf("%s%d_%s\t\t\t: %d\n", sources.unit, bit, sources.event, gIspSclIntCnts[sources.group][bit]);
        }
    }
    page.Append("\n");
}

}  // namespace vemo::ispscl
