/*
 * Drives the write DMAs for callers that know only a port's ring index. Nearly every function
 * turns the ring into a DMA number and hands it to the register layer; no state is kept here.
 * DrvVifIsp_WDMAConfig prepares a DMA, after which the small update calls move its addresses and
 * the trigger call sets it off. Fence ids, done counts and resets are addressed by group,
 * interface or channel where the register layer wants that.
 */
#include "vif/drv/raw_store.h"

#include <algorithm>
#include <array>

#include "vif/drv/context.h"
#include "vif/hal/log.h"
#include "vif/hal/wdma.h"
#include "vif/routing.h"

namespace vemo::vif {
namespace {

// What the DMA side needs to know for a layout; the layout's own value goes to the sensor side.
struct LayoutSettings {
    DmaLayout layout;
    DmaPrecision precision;
    bool packedAtMsb;
};

// Searched by value and not indexed: Compressed has the value 10 but stands in row 4. Bits16 is
// the one layout not packed at the top bits.
constexpr std::array<LayoutSettings, 5> kLayouts = {{
    {DmaLayout::Bits8, DmaPrecision::Bits8By4, true},
    {DmaLayout::Bits10, DmaPrecision::Bits10By4, true},
    {DmaLayout::Bits16, DmaPrecision::Bits16By4, false},
    {DmaLayout::Bits12, DmaPrecision::Bits12By4, true},
    {DmaLayout::Compressed, DmaPrecision::Compressed, true},
}};

constexpr u32 kHighPriorityThreshold = 15;

// DMA kDmasPerGroup + 1, for example, gives kDmasPerGroup, the first of the second group.
constexpr u32 FirstOfGroup(u32 dma) {
    return dma - dma % kDmasPerGroup;
}

// Only rings 1 and 2 have an ISP interface of their own.
constexpr u32 InterfaceOf(u32 ring) {
    return ring == 1 || ring == 2 ? ring : 0;
}

}  // namespace

// Reports no error: a ring past the last DMA ends up on DMA 0.
u32 DrvVifIsp_MapPortToDma(u32 ring) {
    return ring < kDmaCount ? ring : 0;
}

int DrvVifIsp_WDMAConfig(u32 ring, u32 width, u32 height, DmaLayout layout, BusAddr address) {
    const auto* settings = std::ranges::find(kLayouts, layout, &LayoutSettings::layout);
    // An unknown layout is refused before any register is written, so the DMA keeps its earlier
    // settings.
    if (settings == kLayouts.end()) {
        return -1;
    }
    const u32 dma = DrvVifIsp_MapPortToDma(ring);
    VifIsp_RAW_Store_Mode(dma, 0, true);
    VifIsp_WDMASetPitch(dma, width, height, settings->precision);
    VifIsp_WDMADataPrecision(dma, settings->precision);
    // The enumerator's number is written as it is, so DmaLayout must not be renumbered.
    VifIsp_SenDataPrecision(dma, static_cast<u32>(layout));
    VifIsp_4Pixel_Data_Pak_AtMsb_To_Wdma(dma, settings->packedAtMsb);
    VifIsp_WDMABaseAddr(dma, address);
    // Both bases start out equal; only DrvVifIsp_RawStorePipeUpdateFieldAddr sets the second
    // apart.
    VifIsp_WDMABase1Addr(dma, address);

    VifIsp_WDMASetHighPri(dma, false);
    VifIsp_WDMAReqThd(dma, width, settings->precision);
    VifIsp_WDMAReqHighPriThd(dma, kHighPriorityThreshold);
    VifIsp_WDMAReqBustNum(dma, width, settings->precision);
    VifIsp_WDMAStatusClear(dma);
    // Without a buffer the DMA is triggered here; with a real address that is left to the caller.
    if (address == kNoBuffer) {
        VifIsp_WDMASwTrig(dma);
    }
    return 0;
}

// The addresses are emptied before the trigger, so that it does not act on the last buffer, which
// may already belong to someone else.
void DrvVifIsp_PreviewRAWStoreModeDisable(u32 ring) {
    const u32 dma = DrvVifIsp_MapPortToDma(ring);
    VifIsp_WdmaEnable(dma, false);
    VifIsp_RAW_Store_Mode(dma, 0, false);
    VifIsp_WDMABaseAddr(dma, kNoBuffer);
    VifIsp_WDMABase1Addr(dma, kNoBuffer);
    VifIsp_WDMASwTrig(dma);
}

void DrvVifIsp_WDMASetFrameIndexMode(u32 ring, FrameIndexMode mode) {
    VifIsp_WDMASetFrameIndexMode(DrvVifIsp_MapPortToDma(ring), static_cast<u32>(mode));
}

void DrvVifIsp_WDMAAutoDisable(u32 ring) {
    VifIsp_WDMAAuto(DrvVifIsp_MapPortToDma(ring), false);
}

void DrvVifIsp_DMA_CompressEnable(bool on) {
    VifIsp_DmaCompressEnable(on);
}

void DrvVifIsp_DMA_FbcEnable(u32 ring, bool on) {
    VifIsp_DmaFbcEnable(DrvVifIsp_MapPortToDma(ring), on);
}

void DrvVifIsp_DMA_FbcConfig(u32 ring, u32 width) {
    VifIsp_DmaFbcWidth(DrvVifIsp_MapPortToDma(ring), width);
}

void DrvVifIsp_WDMAMiuSel(u32 ring, u32 unit) {
    VifIsp_WDMAMiuSel(DrvVifIsp_MapPortToDma(ring), unit);
}

void DrvVifIsp_RawStorePipeUpdateAddr(u32 ring, BusAddr address) {
    VifIsp_WDMABaseAddr(DrvVifIsp_MapPortToDma(ring), address);
}

void DrvVifIsp_RawStorePipeUpdateFieldAddr(u32 ring, BusAddr address) {
    VifIsp_WDMABase1Addr(DrvVifIsp_MapPortToDma(ring), address);
}

// The pitch counts units of 16 bytes: a line of 3840 bytes is passed as 240.
void DrvVifIsp_RawStorePipeUpdatePitch(u32 ring, u32 pitchIn16Bytes) {
    VifIsp_RawStorePipeUpdatePitch(DrvVifIsp_MapPortToDma(ring), pitchIn16Bytes);
}

void DrvVifIsp_WDMAEnable(u32 ring, bool on) {
    VifIsp_WdmaEnable(DrvVifIsp_MapPortToDma(ring), on);
}

void DrvVifIsp_RawStorePipeTrigger(u32 ring) {
    VifIsp_WDMASwTrig(DrvVifIsp_MapPortToDma(ring));
}

// The register layer finds a fence by the group's first DMA and the position within the group.
void DrvVifIsp_DMA_SetFenceID(u32 ring, u32 id) {
    const u32 dma = DrvVifIsp_MapPortToDma(ring);
    VifIsp_DmaSetFenceId(FirstOfGroup(dma), dma % kDmasPerGroup, id);
}

u32 DrvVifIsp_DMA_GetFenceID(u32 ring) {
    const u32 dma = DrvVifIsp_MapPortToDma(ring);
    return VifIsp_DmaGetFenceId(FirstOfGroup(dma), dma % kDmasPerGroup);
}

u32 DrvVifIsp_DMA_GetDoneBase(u32 ring) {
    const u32 dma = DrvVifIsp_MapPortToDma(ring);
    // The last DMA of a group has a read of its own, addressed by the group's first DMA; the
    // others are read by their own number.
    const bool lastOfGroup = dma % kDmasPerGroup == kDmasPerGroup - 1;
    return lastOfGroup ? VifIsp_DmaGetDoneBase_1(FirstOfGroup(dma)) : VifIsp_DmaGetDoneBase(dma);
}

// A pulse: without the second call the interface would stay in reset. Rings other than 1 and 2
// share interface 0, so resetting ring 5 also hits ring 0.
void DrvVifIsp_SWReset(u32 ring) {
    VifIsp_SWReset(InterfaceOf(ring), true);
    VifIsp_SWReset(InterfaceOf(ring), false);
}

void DrvVifIsp_WDMAReset(u32 ring) {
    VifIsp_WDMAReset(DrvVifIsp_MapPortToDma(ring));
}

void DrvVifIsp_AFIFOReset(u32 group) {
    VifIsp_AffReset(group);
}

// If no pipe carries the channel, the FIFO is not reset either. Ports that are not enabled keep
// their DMA as it is.
int DrvVifIsp_AFIFO_WDMAReset(u32 channel) {
    u32 pipe = kVifNone;
    if (DrvVif_GetPipeByPhyChn(channel, &pipe) != 0) {
        VIF_WARN("CH%d Rst fail!!\n", channel);
        return -1;
    }
    for (u32 port = 0; port < kVifPortCount; ++port) {
        if (DrvVif_GetPipe2PortStatus(pipe, port)) {
            DrvVifIsp_WDMAReset(RingOf(pipe, port));
        }
    }
    // This reset goes by group, not by the single channel.
    VifIsp_AffReset(GroupOf(channel));
    return 0;
}

void DrvVifIsp_GetDmaInfo(u32 ring, u32 (&info)[2]) {
    HalVifIsp_GetDmaInfo(DrvVifIsp_MapPortToDma(ring), info);
}

void DrvVifIsp_GetSubDmaInfo(u32 ring, u32 (&info)[2]) {
    HalVifIsp_GetSubDmaInfo(DrvVifIsp_MapPortToDma(ring), info);
}

}  // namespace vemo::vif
