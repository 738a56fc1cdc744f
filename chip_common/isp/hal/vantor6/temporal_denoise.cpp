// 3DNR, with its reference frames and history, and the on-chip line memory.
#include "base/math.h"
#include "isp/hal/engines.h"
#include "isp/hal/vantor6/registers.h"

namespace vemo::isp {
namespace {

// dnr0
constexpr Field<> kWidth{Offset(0x00), LowBits(12)};
constexpr Field<> kHeight{Offset(0x02), LowBits(12)};
constexpr Field<> kBayerOrder{Offset(0x04), LowBits(2)};
constexpr Flag kEnable{Offset(0x06), Bit(0)};
constexpr Flag kFirstFrame{Offset(0x08), Bit(0)};
constexpr Flag kTiled{Offset(0x0A), Bit(0)};
constexpr Flag kLinear{Offset(0x0A), Bit(1)};
constexpr Field<> kHistoryDownscale{Offset(0x78), LowBits(2)};

// dnr3
constexpr Field<> kReadMiu{Offset(0x02), Bits{12, 13}};
constexpr Field<> kWriteMiu{Offset(0x02), Bits{14, 15}};
constexpr Setting kPreviewOn = Field<>{Offset(0x0A), Bits{0, 1}}(3);
constexpr AddressField kHistoryAddress{Offset(0x0C)};
constexpr AddressField kReferenceAddress{Offset(0x10)};  // the second follows
constexpr Field<> kReferencePitch{Offset(0x1A), LowBits(9)};
constexpr Flag kEightBits{Offset(0x60), Bit(0)};

// dnr_rdma and dnr_wdma
constexpr Field<> kReferenceUnits{Offset(0xA4), LowBits(13)};
// This field and kReferenceUnits have the same place in both DMA banks and serve both directions.
// Requests and cycles do not, and so have separate read and write fields.
constexpr Field<> kHistoryUnits{Offset(0xC4), LowBits(13)};
constexpr Field<> kReadLastLinePair{Offset(0xA2), kCoordinate};
constexpr Field<> kReadCycles{Offset(0xA8), kLowByte};
constexpr Field<> kReadRequests{Offset(0xAA), kLowByte};
constexpr Field<> kReadReferenceStride{Offset(0xAC), LowBits(11)};
constexpr Field<> kReadHistoryLastLine{Offset(0xC2), kCoordinate};
constexpr Field<> kReadHistoryStride{Offset(0xCC), LowBits(11)};
constexpr Field<> kWriteRequests{Offset(0xA6), kLowByte};
constexpr Field<> kWriteCycles{Offset(0xA8), kHighByte};
constexpr Field<> kWriteReferenceStride{Offset(0xAC), LowBits(15)};
constexpr Field<> kWriteHistoryStride{Offset(0xCC), LowBits(15)};
constexpr u32 kCycleOverhead = 2;  // the hardware adds these to the register

constexpr Field<> kSpatialBlend{Offset(0x22), LowBits(6)};  // bnr
constexpr Flag kDmaUsesImi{Offset(0x00), Bit(13)};          // dma_cfg[0]
constexpr Flag kPipeUsesImi{Offset(0x80), Bit(0)};          // isp1_cfg

// An address below this, the first mebibyte, counts as on-chip memory in ISP_IMI_Enable.
constexpr u32 kImiWindowBytes = 0x100000;
constexpr u32 kImiReservedBytes = 92160;
constexpr u32 kImiWidestLine = 2560;

constexpr u32 kMostDownscale = 3;
constexpr u32 kHistoryPixelsPerUnit = 32;

// A tiled frame is kept in pages, each eight units wide and 128 lines high.
constexpr u32 kPageBytes = 16384;
// Eight units by 128 lines are 1024 units in a page of 16384 bytes, so a unit is 16 bytes.
constexpr u32 kPageUnits = 8;
constexpr u32 kPageLines = 128;

constexpr u32 PixelsPerUnit(bool compressed) {
    return compressed ? 10 : 16;
}

// The DMAs move two lines at a time, so a unit covers half as many columns.
constexpr u32 UnitsPerLinePair(u32 width, u32 depthMode) {
    // A line pair of 1920 columns takes 1920 / 8 = 240 units at eight bits and 1920 / 5 = 384 when
    // packed.
    return DivRoundUp(width, PixelsPerUnit(depthMode != kIspDnrDepth8) / 2);
}

// A downscale of 0, or one above 3, keeps the full width, just as ISP_DNRPreHistDsSelect then
// writes 0. The buffer size and the DMA setup both go through here, so they agree on the length of
// a line.
constexpr u32 HistoryUnitsPerLine(u32 width, u32 downscale) {
    if (downscale != 0 && downscale <= kMostDownscale) {
        const u32 step = 1u << downscale;
        // For 1920 columns and a downscale of 1 the step is 2, which gives 961 columns and 31
        // units; at full width there would be 60.
        width = (width + step - 2) / step + 1;
    }
    return DivRoundUp(width, kHistoryPixelsPerUnit);
}

}  // namespace

// Eight-bit 1920 x 1080 needs 120 units a line. Tiled, that is 9 pages down and 15 across, or
// 2211840 bytes, since partly filled pages count in full. An arrangement other than linear is
// sized as tiled.
u32 HalIsp_3DNR_CalRefBufSize(u32 width, u32 height, u32 arrangement, bool compressed) {
    const u32 units = DivRoundUp(width, PixelsPerUnit(compressed));
    if (arrangement == kIspDnrLinear) {
        return height * units * kDmaUnitBytes;
    }
    return DivRoundUp(height, kPageLines) * DivRoundUp(units, kPageUnits) * kPageBytes;
}

// The downscale shortens the lines but not their number, so the full height is counted.
u32 HalIsp_3DNR_CalHistBufSize(u32 width, u32 height, u32 downscale) {
    return height * HistoryUnitsPerLine(width, downscale) * kDmaUnitBytes;
}

void ISP_DNRSetInputImageResolution(IspHalHandle& hal, u32 width, u32 height) {
    hal.dnr0.Set(Clamped(kWidth, width));
    hal.dnr0.Set(Clamped(kHeight, height));
}

void ISP_DNRSetBayerFmt(IspHalHandle& hal, u32 order) {
    hal.dnr0.Set(kBayerOrder, BayerOrderCode(order));
}

// An unknown depth is refused before either field changes, because depth and pitch must match. The
// pitch is for a single line: 120 units for 1920 columns at eight bits, 192 when packed.
s32 ISP_DNRCompressBitDepth(IspHalHandle& hal, u32 depthMode, u32 width) {
    if (depthMode != kIspDnrDepthPacked12 && depthMode != kIspDnrDepth8) {
        return -1;
    }
    hal.dnr3.Set(kEightBits, depthMode == kIspDnrDepth8);
    hal.dnr3.Set(Clamped(kReferencePitch, DivRoundUp(width, PixelsPerUnit(depthMode != kIspDnrDepth8))));
    return 0;
}

void ISP_DNRDataArrangeMode(IspHalHandle& hal, u32 arrangement) {
    // Both bits go out in one write, and exactly one of them is set.
    hal.dnr0.Set(kLinear(arrangement != kIspDnrTiled) | kTiled(arrangement == kIspDnrTiled));
}

void ISP_DNRPreHistDsSelect(IspHalHandle& hal, u32 downscale) {
    hal.dnr0.Set(kHistoryDownscale, downscale <= kMostDownscale ? downscale : 0);
}

void ISP_DNRSetHistoryFrameAddress(IspHalHandle& hal, BusAddr address) {
    SetAddress(hal.dnr3, kHistoryAddress, address);
}

void ISP_DNRSetReferenceFrameAddress(IspHalHandle& hal, BusAddr first, BusAddr second) {
    SetAddress(hal.dnr3, kReferenceAddress, first);
    SetAddress(hal.dnr3, kReferenceAddress.Next(1), second);
}

// Width, depth and downscale must be the same as for ISP_DNRSetWdmaConfig; otherwise the frame
// would be read back with another stride than it was written with.
void ISP_DNRSetRdmaConfig(IspHalHandle& hal, u32 width, u32 height, u32 depthMode, u32 downscale,
                          BusRequests requests) {
    const u32 units = UnitsPerLinePair(width, depthMode);
    const u32 historyUnits = HistoryUnitsPerLine(width, downscale);
    const IspBank bank = hal.dnr_rdma;
    // The reference is counted in line pairs and the history in lines: 1080 lines give 539 here
    // and 1079 below. The height must be at least 2.
    bank.Set(Clamped(kReadLastLinePair, height / 2 - 1));
    bank.Set(Clamped(kReferenceUnits, units));
    bank.Set(Clamped(kReadReferenceStride, units));
    bank.Set(kReadRequests, requests.count);
    // The hardware adds the overhead back, so the caller gives the true number of cycles, which
    // must be at least 2 or the subtraction wraps.
    bank.Set(kReadCycles, requests.cycles - kCycleOverhead);
    bank.Set(Clamped(kReadHistoryLastLine, height - 1));
    bank.Set(kHistoryUnits, historyUnits);
    bank.Set(Clamped(kReadHistoryStride, historyUnits));
}

void ISP_DNRSetWdmaConfig(IspHalHandle& hal, u32 width, u32 depthMode, u32 downscale, BusRequests requests) {
    const u32 units = UnitsPerLinePair(width, depthMode);
    const u32 historyUnits = HistoryUnitsPerLine(width, downscale);
    const IspBank bank = hal.dnr_wdma;
    bank.Set(Clamped(kReferenceUnits, units));
    // The widest image that kWidth can express, 4095 columns, takes 819 units when packed, which
    // fits this field as well as the narrower read stride.
    bank.Set(kWriteReferenceStride, units);
    bank.Set(kWriteRequests, requests.count);
    bank.Set(kWriteCycles, requests.cycles - kCycleOverhead);
    bank.Set(kHistoryUnits, historyUnits);
    bank.Set(kWriteHistoryStride, historyUnits);
}

void ISP_DNRRdmaMiuSel(IspHalHandle& hal, u32 miu) {
    hal.dnr3.Set(Clamped(kReadMiu, miu));
}

void ISP_DNRWdmaMiuSel(IspHalHandle& hal, u32 miu) {
    hal.dnr3.Set(Clamped(kWriteMiu, miu));
}

void ISP_DNREnable3DNR(IspHalHandle& hal, bool enable) {
    hal.dnr0.Set(kEnable, enable);
}

void ISP_DNREnable2DNR(IspHalHandle& hal, bool enable) {
    hal.bnr.Set(kBlockEnable, enable);
}

void ISP_DNREngineEnable(IspHalHandle& hal, bool enable) {
    // The spatial filter never runs without the temporal one.
    if (enable) {
        ISP_DNREnable3DNR(hal, true);
        ISP_DNREnable2DNR(hal, true);
    } else {
        ISP_DNREnable2DNR(hal, false);
        ISP_DNREnable3DNR(hal, false);
    }
}

void ISP_DNREngineClockEnable(IspHalHandle& hal, bool enable) {
    hal.isp0_cfg.Set(top::kDnrClock, enable);
}

// The register bit means running, so holding the engine in reset clears it.
void ISP_DNREngineSWReset(IspHalHandle& hal, bool hold) {
    hal.isp0_cfg.Set(top::kDnrRuns, !hold);
}

// Prepares a frame that has no predecessor. The motion map is switched off, and the spatial filter
// is on with its blend at 0. Nothing here restores the map or the blend, so later frames need
// calls of their own for that.
void ISP_DNRTrigger1stFrame(IspHalHandle& hal) {
    hal.dnr0.Set(kFirstFrame, true);
    ISP_MotionEnable(hal, false);
    ISP_DNREnable2DNR(hal, true);
    hal.bnr.Set(kSpatialBlend, 0);
}

void ISP_3DNR_PV_Enable(IspHalHandle& hal) {
    hal.dnr3.Set(kPreviewOn);
}

// Moves the line memory on chip if the address lies in the window. With `enable` set and an
// address of 0x100000 or more, the memory stays off chip, but the linear arrangement is still
// chosen. Disabling does not bring back the tiled one.
void ISP_IMI_Enable(IspHalHandle& hal, bool enable, BusAddr address) {
    const bool onChip = enable && Raw(address) < kImiWindowBytes;
    // The DMA and the pipe each have a switch, and both get the same value so that they use the
    // same memory.
    hal.dma_cfg[0].Set(kDmaUsesImi, onChip);
    hal.isp1_cfg.Set(kPipeUsesImi, onChip);
    if (enable) {
        ISP_DNRDataArrangeMode(hal, kIspDnrLinear);
    }
}

u32 ISP_IMI_ReservedSize() {
    return kImiReservedBytes;
}

u32 ISP_IMI_GetWidthLimit() {
    return kImiWidestLine;
}

}  // namespace vemo::isp
