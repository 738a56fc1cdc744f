/*
 * Programs the read DMAs, the engines that fetch frames from memory as input for the ISP. Most
 * calls look up the register bank of an engine through Rdma and change one field in it, so an
 * unknown id is logged in one place. The automatic trigger mode, the decompression switches and
 * the fetch mode are in banks shared by several engines, and those calls check the id themselves.
 * ISP_RDMASetPitch describes the frame and the base address calls say where it is; ISP_RDMASwTrig
 * then triggers a fetch by hand, while ISP_RDMAAuto sets the automatic trigger.
 */
#include "base/math.h"
#include "isp/hal/dma.h"
#include "isp/hal/vantor6/dma_registers.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

using namespace dma;

constexpr Flag kVsyncFromLine{Offset(0x00), Bit(1)};
constexpr Flag kRingMode{Offset(0x00), Bit(2)};
constexpr Flag kDoubleBufferOff{Offset(0x00), Bit(6)};
constexpr Field<> kRingLastLine{Offset(0x04), kCoordinate};
constexpr Field<> kFence{Offset(0x06)};
constexpr Field<> kLastUnit{Offset(0x08), kCoordinate};
constexpr Field<> kLead{Offset(0x0C), LowBits(6)};
// Each engine has two address slots. The size of this array is also the limit for index in
// ISP_RDMABaseAddrEx.
constexpr AddressField kAddress[] = {{Offset(0x10)}, {Offset(0x24)}};
constexpr Field<> kBurst{Offset(0x18), kHighByte};
constexpr Field<> kRequestBlank{Offset(0x1A), LowBits(6)};
constexpr Field<> kHighPriorityThreshold{Offset(0x1C), kLowByte};
constexpr Flag kBusy{Offset(0x22), Bit(0)};
constexpr Flag kFrameIndex{Offset(0x32), Bit(0)};
constexpr Flag kFrameIndexMode{Offset(0x32), Bit(4)};
constexpr Field<> kStartLines{Offset(0x32), Bits{8, 9}};
constexpr Field<> kDecompressLastColumn{Offset(0x34), kCoordinate};

// One bit for each engine from bit 8 upwards, so engine 1 uses bit 9. They are all in the first
// dma_cfg bank, whatever the engine.
constexpr Flag kFirstDecompress{Offset(0x00), Bit(8)};              // dma_cfg[0]
constexpr Field<> kFirstAutoTriggerMode{Offset(0x22), LowBits(4)};  // isp0_cfg

constexpr u32 kMostDecompressLastColumn = 4095;

// True means that the id is out of range, so callers test for the negation before they use
// hal.rdma[id].
bool ISP_RdmaNotExist(u32 id) {
    if (id < kReadDmaCount) {
        return false;
    }
    ISP_INFO("ISP_RDMA %d does not exist.\n", id);
    return true;
}

// Gives kMissingEngine for an unknown id instead of indexing past the array. The setters built on
// it return nothing or 0 in that case, so the log line is the only sign of a wrong id.
IspBank Rdma(IspHalHandle& hal, u32 id) {
    return ISP_RdmaNotExist(id) ? kMissingEngine : hal.rdma[id];
}

}  // namespace

// Bit 31 has to be clear: 0x7FFFFFFF passes and 0x80000000 does not.
bool IsDmaAddress(BusAddr address) {
    constexpr u32 kSecondMemoryUnit = 0x80000000;
    return (Raw(address) & kSecondMemoryUnit) == 0;
}

bool IsReadPrecision(u32 precision) {
    return precision <= kIspPrecision12 || precision == kIspPrecisionCompressed;
}

void ISP_RDMAEnable(IspHalHandle& hal, u32 id, bool enable) {
    Rdma(hal, id).Set(kEnable, enable);
}

bool ISP_RDMAisEnable(IspHalHandle& hal, u32 id) {
    return Rdma(hal, id).Get(kEnable);
}

bool ISP_RDMAisBusy(IspHalHandle& hal, u32 id) {
    return Rdma(hal, id).Get(kBusy);
}

void ISP_RDMAReset(IspHalHandle& hal, u32 id) {
    if (!ISP_RdmaNotExist(id)) {
        ResetEngine(hal.rdma[id], hal.isp0_cfg, top::kRdmaRuns);
    }
}

void ISP_RDMASwTrig(IspHalHandle& hal, u32 id) {
    Rdma(hal, id).Set(kTrigger, true);
}

void ISP_RDMAAuto(IspHalHandle& hal, u32 id, bool on) {
    Rdma(hal, id).Set(kAutoTrigger, on);
}

s32 ISP_RdmaAutoTriggerModeSelect(IspHalHandle& hal, u32 id, u32 mode) {
    if (id >= kReadDmaCount) {
        ISP_INFO("ISP_DMA %d does not exist.\n", id);
        return -1;
    }
    hal.isp0_cfg.Set(Clamped(Nth(kFirstAutoTriggerMode, kNibbles, id), mode));
    return 0;
}

void ISP_RdmaVsyncFromLineOrExt(IspHalHandle& hal, u32 id, bool fromLine) {
    Rdma(hal, id).Set(kVsyncFromLine, fromLine);
}

// For id 0 with on set, both pipes get the same value: fetching without bypass, not fetching with
// it. With on clear only pipe 0 changes. Id 1 changes pipe 1 alone, and other ids change nothing.
void ISP_RAW_Fetch_Mode(IspHalHandle& hal, u32 id, bool bypass, bool on) {
    const bool fetches = on && !bypass;
    if (id == 0) {
        hal.isp0_cfg.Set(top::kPipe0Fetches, fetches);
    }
    // Pipe 1 follows pipe 0 into frame mode, but not out of it.
    if (id == 1 || (id == 0 && on)) {
        hal.isp0_cfg.Set(top::kPipe1Fetches, fetches);
    }
}

// The precision is checked before the first write, so a refused call leaves the engine as it was.
// Sizes are stored as the last index, so 1920x1080 uncompressed gives 1919 and 1079, and both must
// be at least 1. Compressed frames are counted in units of kCompressedUnitPixels, with a partly
// filled unit rounded up. The pitch is divided by kDmaUnitBytes and any remainder is lost.
s32 ISP_RDMASetPitch(IspHalHandle& hal, u32 id, u32 width, u32 height, u32 precision, u32 pitchBytes, u32 lead) {
    if (!IsReadPrecision(precision)) {
        return -1;
    }
    const u32 unitPixels = precision == kIspPrecisionCompressed ? kCompressedUnitPixels : 1;
    const IspBank bank = Rdma(hal, id);
    bank.Set(kPitch, pitchBytes / kDmaUnitBytes);
    ISP_RDMADataPrecision(hal, id, precision);
    bank.Set(kLastUnit, DivRoundUp(width, unitPixels) - 1);
    bank.Set(kLastLine, height - 1);
    bank.Set(kLead, lead / unitPixels);
    return 0;
}

// The remainder folds the packed precisions onto the unpacked ones: kIspPrecision8x4 itself gives
// code 0, the same as precision 0. The compressed precision has a code of its own and is picked
// out before the division.
s32 ISP_RDMADataPrecision(IspHalHandle& hal, u32 id, u32 precision) {
    if (!IsWritePrecision(precision)) {
        return -1;
    }
    // Packed or not, a frame reads the same.
    const u32 code = precision == kIspPrecisionCompressed ? kCompressedCode : precision % kIspPrecision8x4;
    Rdma(hal, id).Set(kPrecision, code);
    return 0;
}

s32 ISP_RDMABaseAddr(IspHalHandle& hal, u32 id, BusAddr address) {
    return ISP_RDMABaseAddrEx(hal, id, address, 0);
}

s32 ISP_RDMABaseAddrEx(IspHalHandle& hal, u32 id, BusAddr address, u32 index) {
    if (!IsDmaAddress(address) || index >= std::size(kAddress)) {
        return -1;
    }
    SetAddress(Rdma(hal, id), kAddress[index], address);
    return 0;
}

void ISP_RDMASetFrameIndexMode(IspHalHandle& hal, u32 id, bool on) {
    Rdma(hal, id).Set(kFrameIndexMode, on);
}

// Any index other than 0 sets the bit, so 2 selects the same as 1. A running frame counter has to
// be reduced to 0 or 1 by the caller.
void ISP_RDMASetCurrentFrameIndex(IspHalHandle& hal, u32 id, u32 index) {
    Rdma(hal, id).Set(kFrameIndex, index != 0);
}

void ISP_RDMAStartLineCntThreshold(IspHalHandle& hal, u32 id, u32 lines) {
    Rdma(hal, id).Set(Clamped(kStartLines, lines));
}

void ISP_RDMAMiuSel(IspHalHandle& hal, u32 id, u32 miu) {
    Rdma(hal, id).Set(Clamped(kMiu, miu));
}

void ISP_RDMASetHighPri(IspHalHandle& hal, u32 id, bool on) {
    Rdma(hal, id).Set(kHighPriority, on);
}

void ISP_RDMAReqThd(IspHalHandle& hal, u32 id, u32 threshold) {
    Rdma(hal, id).Set(Clamped(kRequestThreshold, threshold));
}

void ISP_RDMAReqHighPriThd(IspHalHandle& hal, u32 id, u32 threshold) {
    Rdma(hal, id).Set(Clamped(kHighPriorityThreshold, threshold));
}

void ISP_RDMAReqBustNum(IspHalHandle& hal, u32 id, u32 burst) {
    Rdma(hal, id).Set(Clamped(kBurst, burst));
}

void ISP_RDMAReqBlank(IspHalHandle& hal, u32 id, u32 blank) {
    Rdma(hal, id).Set(Clamped(kRequestBlank, blank));
}

void ISP_DMARingBufferEnable(IspHalHandle& hal, u32 id, bool enable) {
    Rdma(hal, id).Set(kRingMode, enable);
}

bool ISP_DMARingBufferIsEnable(IspHalHandle& hal, u32 id) {
    return Rdma(hal, id).Get(kRingMode);
}

// Takes the last line and not the number of lines: a ring of 64 lines is passed as 63.
void ISP_DMASetRingBufferSize(IspHalHandle& hal, u32 id, u32 lastLine) {
    Rdma(hal, id).Set(Clamped(kRingLastLine, lastLine));
}

// Switches the buffers of all the read DMAs, which are separate from the one that ISP_EnableDblBuf
// controls. The register bit means off, hence the inversion.
void ISP_DMA_DBF_Enable(IspHalHandle& hal, bool enable) {
    for (const IspBank bank : hal.rdma) {
        bank.Set(kDoubleBufferOff, !enable);
    }
}

s32 ISP_DmaFbdEnable(IspHalHandle& hal, u32 id, bool enable) {
    if (id >= kReadDmaCount) {
        return -1;
    }
    hal.dma_cfg[0].Set(Nth(kFirstDecompress, 1, id), enable);
    return 0;
}

// Stores the last column, at most 4095: a width of 1920 gives 1919 and a width of 5000 gives 4095.
// A width of 0 wraps round in the subtraction and ends up as 4095 too.
void ISP_DmaFbdFrameWidth(IspHalHandle& hal, u32 id, u32 width) {
    Rdma(hal, id).Set(kDecompressLastColumn, std::min(width - 1, kMostDecompressLastColumn));
}

u16 ISP_GetRdmaFenceID(IspHalHandle& hal, u32 id) {
    return Rdma(hal, id).Get(kFence);
}

// Reads the old fence before it is overwritten and returns it, so the caller can see which fence
// was there before.
u16 ISP_SetRdmaFenceID(IspHalHandle& hal, u32 id, u16 fence) {
    const IspBank bank = Rdma(hal, id);
    const u16 previous = bank.Get(kFence);
    bank.Set(kFence, fence);
    return previous;
}

}  // namespace vemo::isp
