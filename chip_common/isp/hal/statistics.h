// The statistics buffer and the AE, AWB, histogram and RGB-IR engines. Results are 0, or -1 for a value out of range.
#pragma once

#include <vemo/isp_config.h>
#include <vemo/isp_stats.h>

#include "isp/hal/handle.h"

namespace vemo::isp {

// The areas that exist twice are told apart by an index: 1 is the second, any other number the first.
constexpr u32 kFirstArea = 0;
constexpr u32 kSecondArea = 1;

constexpr u32 HalIsp_HwStatisticsMemSize() {
    return sizeof(IspStatsBuffer);
}
constexpr u32 HalIsp_HwStatisticsGetSizeAE() {
    return sizeof(IspStatsBuffer::ae);
}
constexpr u32 HalIsp_HwStatisticsGetSizeAWB() {
    return sizeof(IspStatsBuffer::awb);
}
constexpr u32 HalIsp_HwStatisticsGetSizeHisto() {
    return sizeof(IspStatsBuffer::histogram[0]);
}
constexpr u32 HalIsp_HwStatisticsGetSizeAF() {
    return sizeof(IspStatsBuffer::af);
}
constexpr u32 HalIsp_HwStatisticsGetSizeRGBIR() {
    return sizeof(IspStatsBuffer::rgbIr);
}
constexpr u32 HalIsp_HwStatisticsGetSizeNE() {
    return sizeof(IspStatsBuffer::noise);
}

constexpr u32 HalIsp_HwStatisticsGetOffsetAE() {
    return offsetof(IspStatsBuffer, ae);
}
constexpr u32 HalIsp_HwStatisticsGetOffsetAWB(u32 area) {
    return area == kSecondArea ? offsetof(IspStatsBuffer, awbHdr) : offsetof(IspStatsBuffer, awb);
}
constexpr u32 HalIsp_HwStatisticsGetOffsetHisto(u32 area) {
    return offsetof(IspStatsBuffer, histogram) + (area == kSecondArea ? HalIsp_HwStatisticsGetSizeHisto() : 0);
}
constexpr u32 HalIsp_HwStatisticsGetOffsetAF() {
    return offsetof(IspStatsBuffer, af);
}
constexpr u32 HalIsp_HwStatisticsGetOffsetRGBIR() {
    return offsetof(IspStatsBuffer, rgbIr);
}
constexpr u32 HalIsp_HwStatisticsGetOffsetNE() {
    return offsetof(IspStatsBuffer, noise);
}

// Points every statistics DMA into one buffer. If either address is zero the previous buffer stays.
void HalIsp_HwStatisticsBuffAddrAssign(IspHalHandle& hal, u8* cpuAddr, BusAddr dmaAddr);

// The areas of the bound buffer; null without a handle or a buffer.
u8* HalIsp_HwStatisticsGetBuffInfoAE(const IspHalHandle* hal, u32 area);
u8* HalIsp_HwStatisticsGetBuffInfoAWB(const IspHalHandle* hal, u32 area);
u8* HalIsp_HwStatisticsGetBuffInfoHisto(const IspHalHandle* hal, u32 area);
u8* HalIsp_HwStatisticsGetBuffInfoAF(const IspHalHandle* hal);
u8* HalIsp_HwStatisticsGetBuffInfoRGBIR(const IspHalHandle* hal);
u8* HalIsp_HwStatisticsGetBuffInfoNE(const IspHalHandle* hal);

void ISP_AE_SetStatsBuf(IspHalHandle& hal, BusAddr address);
void ISP_AWB_SetStatsBuf(IspHalHandle& hal, BusAddr address);
void ISP_HISTO_SetStatsBuf(IspHalHandle& hal, BusAddr address);
void ISP_AF_SetStatsBuf(IspHalHandle& hal, BusAddr address);
void ISP_RGBIR_SetStatsBuf(IspHalHandle& hal, BusAddr address);
void ISP_NE_SetStatsBuf(IspHalHandle& hal, BusAddr address);

struct ImageSize {
    u32 width;
    u32 height;
};

// The images that the engines see.
struct StatsImages {
    IspRect ae;
    IspRect awb;
    ImageSize histogram;
    ImageSize af;  // left alone for an unknown source
};

// Selects a channel's taps, settles its empty ranges and works out the images.
void HalIsp_3A_StatisticConfig(IspHalHandle& hal, Isp3AStatsConfig& config, StatsImages& images);
// Moves the AWB tap and answers the AWB image.
IspRect HalIsp_AWB_StatisticSrcConfig(IspHalHandle& hal, const Isp3AStatsConfig& config, u32 source);
void ISP_AEAWB_StatsMode(IspHalHandle& hal, u32 mode);

// The 32 x 32 exposure grid, in pixels.
struct AeGrid {
    u16 blockWidth;
    u16 blockHeight;
    u16 x;
    u16 y;
};

void ISP_AE_StatsEnable(IspHalHandle& hal, bool enable);
s32 ISP_AE_SourceSelect(IspHalHandle& hal, u32 source);
void ISP_AE_SetWin(IspHalHandle& hal, const AeGrid& grid);
// Answers the size of a block.
ImageSize ISP_AE_GetWin(IspHalHandle& hal);
void ISP_AE_SetIntBlockRowNum(IspHalHandle& hal, u32 row);

void ISP_AWB_StatsEnable(IspHalHandle& hal, bool enable);
bool ISP_AWB_GetStatsEnable(IspHalHandle& hal);
s32 ISP_AWB_SourceSelect(IspHalHandle& hal, u32 source);
u32 ISP_AWB_GetSourceSelect(IspHalHandle& hal);
// `grid` has its defaults filled in.
s32 ISP_AWB_SetWin(IspHalHandle& hal, const IspRect& window, const IspAwbWinParam& grid);

constexpr u32 kHistogramCount = 2;

s32 ISP_HISTO_StatsEnable(IspHalHandle& hal, bool enable, u32 histogram);
s32 ISP_HISTO_SourceSelect(IspHalHandle& hal, u32 source);
void ISP_HISTO_SetAttr(IspHalHandle& hal, const IspHistoAttr& attr);
s32 ISP_HISTO_SetWins(IspHalHandle& hal, const IspHistoWindow& window, u32 histogram);
s32 ISP_HISTO_GetWins(IspHalHandle& hal, IspHistoWindow& window, u32 histogram);

// The grid of the IR histogram.
struct RgbIrWindow {
    u16 firstColumn, lastColumn, firstRow, lastRow;  // blocks
    u16 x, y;                                        // pixels
    u16 blockLastColumn, blockLastLine;              // a block's size in pixels, less one
    u16 normaliser;
};

// How IR is taken out of the colours.
struct RgbIrAttr {
    u8 reserved[3];
    u8 mode;
    u16 threshold;
    u8 curveStep[5];
    u16 ratio[18];
};
VEMO_ASSERT_OFFSET(RgbIrAttr, ratio, 12);

void ISP_RGBIR_StatsEnable(IspHalHandle& hal, bool enable);
void ISP_RGBIR_SetMonitorEnable(IspHalHandle& hal);
void ISP_RGBIR_SetWins(IspHalHandle& hal, const RgbIrWindow& window);
RgbIrWindow ISP_RGBIR_GetWins(IspHalHandle& hal);
void ISP_RGBIR_SetAttr(IspHalHandle& hal, const RgbIrAttr& attr);

}  // namespace vemo::isp
