// The text of isp_ints.
#include "base/time.h"
#include "isp/hal/vantor6/irq_sources.h"

namespace vemo::isp {
namespace {

using namespace irq;

enum class Figure : u8 { Count, CountAndStamp, CountStampAndLine, Interval };

struct Line {
    const char* name;
    Source source;
    Figure figure = Figure::Count;
    u8 tabs = 3;
};

constexpr Line kFrameLines[] = {
    {"frame_count", {kFrameCounter}},
    {"frame interval", kFrameStart, Figure::Interval},
    {"P0 VIF FS Rising", kVifFrameStart},
    {"P0_FIFO_FULL", kPipe0FifoFull},
    {"P1_FIFO_FULL", kPipe1FifoFull},
    {"P2_FIFO_FULL", kPipe2FifoFull},
    {"P0_VS_ERR", kPipe0VsyncError},
    {"P1_VS_ERR", kPipe1VsyncError},
    {"ISP1_START", kYuvPipeStart},
    {"ISP1_DONE", kYuvPipeDone},
    {"ISP1_IN_HIT", kYuvPipeInputHit},
    {"ISP1_OUT_HIT", kYuvPipeOutputHit},
    {"ISPIF_VSYNC", kFrameStart, Figure::CountStampAndLine},
    {"AE_DONE    ", kAeDone, Figure::CountStampAndLine},
    {"AE_DONE period", kAeDone, Figure::Interval},
    {"AWB_DONE", kAwbDone},
    {"AF_DONE", kAfDone, Figure::Count, 4},
    {"AF_DMA_ERR", kAfDmaError},
    {"AF_ROW_DONE", kAfRowDone, Figure::Count, 4},
    {"MLOAD_DONE", kMloadDone},
    {"SW_INT_OUTPUT_DONE    ", kFrameDone, Figure::CountAndStamp, 2},
    {"OUTPUT_DONE period", kFrameDone, Figure::Interval, 2},
};

constexpr Line kEngineLines[] = {
    {"ISP_IDLE", kIdle, Figure::CountAndStamp},
    {"ISP BUSY period", kIdle, Figure::Interval},
    {"RDMA0_DONE", kRdma0Done},
    {"RDMA1_DONE", kRdma1Done},
    {"WDMA0_DONE", WdmaDone(0)},
    {"WDMA1_DONE", WdmaDone(1)},
    {"WDMA2_DONE", WdmaDone(2)},
    {"WDMA3_DONE", WdmaDone(3)},
    {"WDMA4_DONE", WdmaDone(4)},
    {"WDMA5_DONE", WdmaDone(5)},
    {"WDMA6_DONE", WdmaDone(6)},
    {"WDMA7_DONE", WdmaDone(7)},
    {"WDMA0_LINE_HIT", WdmaLineHit(0)},
    {"WDMA1_LINE_HIT", WdmaLineHit(1)},
    {"WDMA2_LINE_HIT", WdmaLineHit(2)},
    {"WDMA3_LINE_HIT", WdmaLineHit(3)},
    {"WDMA420_LINE_HIT", kOutputLineHit, Figure::Count, 2},
    {"WDMA420_DONE_HIT", kOutputDoneHit, Figure::Count, 2},
    {"WDMA420_DONE", kOutputDone},
    {"RGBIR_HISTO_DONE", kRgbIrDone, Figure::Count, 2},
    {"AWB_ROW_DONE", kAwbRowDone},
    {"WDR_DONE", kWdrDone, Figure::Count, 2},
    {"HDR_FRAME_DONE", kHdrFrameDone},
    {"3DNR0_FRAME_DONE", kDnrFrameDone, Figure::CountAndStamp, 2},
    {"3DNR0_FRAME_DONE period", kDnrFrameDone, Figure::Interval, 2},
    {"ROT_FRAME_DONE", kRotFrameDone},
    {"NE_DONE", kNoiseEstimateDone},
    {"ROT_FRAME_DONE period", kRotFrameDone, Figure::Interval, 2},
    {"ROT_ERR_TRIG", kRotError},
};

void ShowLine(PageWriter& page, const Line& line) {
    const u32 index = line.source.index;
    page.Printf("%s%.*s: ", line.name, line.tabs, "\t\t\t\t");
    if (line.figure == Figure::Interval) {
        page.Printf("%d us\n", gtIspFrameIntervalInfo[index].ns / kNsPerUs);
        return;
    }

    page.Printf("%d", gIspInts[index]);
    if (line.figure != Figure::Count) {
        page.Printf(", %02d.%06u", gtIspIrqTS[index].seconds % 100, gtIspIrqTS[index].nanoseconds / kNsPerUs);
    }
    if (line.figure == Figure::CountStampAndLine) {
        page.Printf(", %u", gIspIrqLineCnt[index]);
    }
    page.Append("\n");
}

void ShowLines(PageWriter& page, std::span<const Line> lines) {
    for (const Line& line : lines) {
        ShowLine(page, line);
    }
}

void ShowChannels(PageWriter& page) {
    for (u32 channel = 0; channel < kChannels; ++channel) {
        if (gFenceCopies.openChannels & (1u << channel)) {
            const ChannelFrames& frames = gChannelFrames[channel];
            page.Printf("\t%s%d\t\t\t: %d (%d us)\n", "CH", channel, frames.done, frames.lastTimeUs);
        }
    }
}

}  // namespace

void HalIsp_ShowInts(PageWriter& page) {
    ShowLines(page, kFrameLines);
    if (gFenceCopies.frameMode != 0) {
        ShowChannels(page);
    }
    ShowLines(page, kEngineLines);

    page.Append("\nISPIF_VSYNC :");
    for (const u32 count : gIspIrqLineCntStats) {
        page.Printf("%d, ", count);
    }
    page.Append("\n");
}

}  // namespace vemo::isp
