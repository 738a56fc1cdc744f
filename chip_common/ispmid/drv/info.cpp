// The text of ispmid_info.
#include "base/math.h"
#include "ispmid/drv/command_buffers.h"
#include "ispmid/drv/debug.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"
#include "ispmid/drv/raw_dma.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kFormatTableWidth = 109;
constexpr u32 kFrameTableWidth = 149;
constexpr u32 kShownSensorIdBits = 0xFFF;
constexpr u32 kShownFrameIds = 10'000;
constexpr u32 kUsPerHardwareTime = 100;
constexpr u32 kShownCommands = 50;

void PrintRule(PageWriter& page, char stroke, u32 width) {
    char rule[kFrameTableWidth];
    std::ranges::fill(rule, stroke);
    page.Printf(" %.*s\n", static_cast<int>(width), rule);
}

void PrintFormatRow(PageWriter& page, const ChData& data) {
    const IspInOutConfig& config = data.inOut;
    const SensorExposureTiming& timing = data.plane.exposureTiming;
    page.Printf(
        "  %2d %4d %4d   %d   %d    %d   %d  %2d     %d     %d 0x%03x     %d     %d      %d      %d     0x%02x  0x%02x %8lld      %d\n",
        data.id, config.inputWidth, config.inputHeight, data.mode, config.hdrType, data.dnrLevel, config.rotation,
        config.pixelFormat, data.bayerOrder, config.rgbIrFormat, data.Pad() & kShownSensorIdBits, timing.shutterDelay,
        timing.gainDelay, data.cadence.shutterDelay, data.cadence.gainDelay, data.control.Get(), data.custom.Get(),
        data.frameCount, BufPoolGetMaxUsed(data.statistics.pool));
}

void PrintFrameRow(PageWriter& page, const ChData& data) {
    if (!data.IsFrameMode()) {
        return;
    }
    u32 fps = 0;
    if (IspMid_IsSensorBindExist(data.sensorId)) {
        DrvSensorGetFPS(data.Pad(), &fps);
    }
    const auto shortened = [](u64 frame) { return static_cast<u32>(ModU64(frame, kShownFrameIds)); };
    const FrameCounters& counters = data.counters;
    const ApplyState& apply = data.apply;
    page.Printf("  %2d  %2d %8lld(%4d) %8lld(%4d) %8d %8d(%4d) %8d(%4d)  %8d     %4d    %5d %8d  %4d  %13d  %13d\n",
                data.id, fps, counters.sensorFrameAtSubmission, shortened(counters.sensorFrameAtIq),
                counters.lastSubmittedMeta, shortened(counters.lastDoneMeta), data.rate.submissions,
                apply.frameStart.applied, apply.frameStart.lost, apply.frameEnd.applied, apply.frameEnd.lost,
                DrvIsp_GetFrameDoneIrqsCnt(data.id), counters.softwareTimeMs,
                counters.hardwareTime * kUsPerHardwareTime, counters.lastDoneFence, apply.tableLoadsLost,
                data.statistics.handedOut, data.statistics.returned);
}

void PrintTable(PageWriter& page, u32 width, const char* heading, void (*printRow)(PageWriter&, const ChData&)) {
    PrintRule(page, '=', width);
    page.Append(heading);
    PrintRule(page, '-', width);
    for (const ChData* data : gCore.channels) {
        if (data != nullptr) {
            printRow(page, *data);
        }
    }
    PrintRule(page, '=', width);
}

void PrintRealTimeFences(PageWriter& page) {
    page.Printf("ISP Fence(Done)\t: %u(%u)\n", gCore.frameStartFence, DrvIsp_GetDebugFenceID(Isp(), kFrameStartFence));
    if (!g_nIspSkipFuncFlag.Has(kShowCommandBuffers) || !gCore.commandBuffers) {
        return;
    }
    for (const CommandBuffers::Half& half : gCore.commandBuffers->halves) {
        for (u32 index = 0; index < kShownCommands; ++index) {
            page.Printf("CmdQBuf\t: %u 0x%x, %d\n", index, half.Entries()[index].address, half.Entries()[index].value);
        }
    }
}

void PrintFrameModeFences(PageWriter& page) {
    page.Printf("RDMA Fence(Done): %u(%u)\n", gCore.submissionFence, DrvIsp_GetRdmaFenceID(Isp(), kFrameFenceTag));
    page.Printf("RDMA debug ID\t: 0x%04x\n", DrvIsp_GetRdmaFenceID(Isp(), kChannelTag));
    page.Printf("nFDLastRdmaFenceID(Done): %u; FD_FrameCounter: %u\n", gCore.lastDoneFence, gCore.framesDone);
}

}  // namespace

void CameraDebugShowInfo(PageWriter& page) {
    const u32 channels = CameraIsp_ChDataOpenedCounter();
    if (channels == 0) {
        return;
    }
    page.Printf("Build Info\t: [%s] [%s]\n", __DATE__, __TIME__);
    page.Printf("ChipRev: %d, Bus: %d, ResId: %d\n", gChipInfo.revision, gChipInfo.dram.busWidth,
                gChipInfo.resolutionId);
    page.Printf("Total ISP process channel num : %d\n", channels);
    PrintTable(
        page, kFormatTableWidth,
        "  Ch  InW  InH Mod HDR 3DNR Rot Fmt BayID RGBIR SnrID ShDly GnDly ShDiff GnDiff CtrlFlag Cus3A  nFrmCnt MaxUse\n",
        PrintFormatRow);
    page.Append("\n");
    PrintTable(
        page, kFrameTableWidth,
        "  Ch fps   VifCnt(done)  MetaFID(done)   CtxCnt  IQFsCnt(Lost)  IQFeCnt(Lost)  FDIrqCnt Time(SW) Time(HW)  FenceID MLost  Stats_Buf_Put  Stats_Buf_Get\n",
        PrintFrameRow);
    page.Printf("MaxCmdQWr\t: %d\n", gCore.maxFrameWrites);

    const ChData* first = FindOpenChannel(0);
    if (first != nullptr && !first->IsFrameMode()) {
        PrintRealTimeFences(page);
    } else {
        PrintFrameModeFences(page);
    }
    if (first != nullptr) {
        const AwbGains& gains = first->awb.result.gains;
        page.Printf("AWB\t\t: R=%u, GR=%u, GB=%u, B=%u \n", gains.r, gains.gr, gains.gb, gains.b);
    }
}

}  // namespace vemo::ispmid
