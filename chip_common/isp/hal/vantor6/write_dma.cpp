/*
 * Programs the write DMA engines, mostly by looking up an engine's register bank from its id and
 * setting a field there. An id out of range yields kMissingEngine in place of a bank, or an early
 * return. Settings such as compression and sensor precision sit in a dma_cfg bank shared by four
 * engines, and store mode in isp0_cfg. ISP_WDMASetPitch turns a width and precision into pitch and
 * end positions, while ISP_WDMABaseAddrEx supplies the buffer.
 */
#include <optional>

#include "base/math.h"
#include "isp/hal/dma.h"
#include "isp/hal/vantor6/dma_registers.h"
#include "isp/line_layout.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

using namespace dma;

constexpr Field<> kInterruptLine{Offset(0x04), kCoordinate};
constexpr Flag kFrameIndex{Offset(0x06), Bit(0)};
constexpr Field<> kFrameIndexMode{Offset(0x06), Bits{4, 5}};
constexpr Field<> kStartLines{Offset(0x06), Bits{8, 9}};
constexpr Field<> kLastUnit{Offset(0x08)};
constexpr Flag kStopAtLastLine{Offset(0x0A), Bit(15)};
constexpr Field<> kVsyncLine{Offset(0x14)};
constexpr Field<> kSecondInterruptLine{Offset(0x16), kCoordinate};
constexpr Field<> kHighPriorityThreshold{Offset(0x18), Bits{8, 13}};
constexpr Field<> kBurst{Offset(0x1A), kLowByte};
constexpr Flag kTriggerArm{Offset(0x20), Bit(1)};
constexpr Flag kAutoAlign{Offset(0x20), Bit(8)};
constexpr Field<> kDummyConfig{Offset(0x24)};
constexpr Flag kBusy{Offset(0x2C), Bit(0)};
constexpr Flag kLineBufferFull{Offset(0x2C), Bit(8)};
constexpr Flag kStatusClear{Offset(0x2C), Bit(15)};

struct FrameAddress {
    AddressField address;
    Flag discard;  // there is no buffer: the frame is thrown away
};
constexpr FrameAddress kFrameAddresses[] = {
    {{Offset(0x10)}, {Offset(0x12), Bit(15)}},
    {{Offset(0x1C)}, {Offset(0x1E), Bit(15)}},
};

// Four engines make a group. The third one's registers hold the line widths of all four.
constexpr u32 kGroupSize = 4;
constexpr u32 kWidthKeeper = 2;
constexpr Field<> kFirstLastColumn{Offset(0x30)};

// dma_cfg
constexpr Flag kFirstCompress{Offset(0x00), Bit(4)};
constexpr Flag kFirstPackAtMsb{Offset(0x02), Bit(2)};
constexpr Field<> kFifoArrangement{Offset(0x0C)};
constexpr Field<> kCompressVsync{Offset(0x0E), Bits{4, 5}};

constexpr u32 kFifoEach = 0x00E4;
constexpr u32 kFifoForHdr = 0xC4D8;
constexpr u32 kMostPitch = 4095;
constexpr u32 kMostRequestThreshold = 127;
constexpr u32 kMostHighPriorityThreshold = 31;
constexpr u32 kLastCompressVsync = 3;

bool WdmaExists(u32 id) {
    if (id >= kWriteDmaCount) {
        ISP_INFO("ISP_WDMA %d does not exist.\n", id);
    }
    return id < kWriteDmaCount;
}

IspBank ISP_GetWdmaBank(IspHalHandle& hal, u32 id) {
    return WdmaExists(id) ? hal.wdma[id] : kMissingEngine;
}

// Unlike ISP_GetWdmaBank, this logs nothing for a bad id. Id 5 belongs to bank 1, and id %
// kGroupSize = 1 then gives its place within that bank.
IspBank GroupOf(IspHalHandle& hal, u32 id) {
    return id < kWriteDmaCount ? hal.dma_cfg[id / kGroupSize] : kMissingEngine;
}

}  // namespace

// Width 0 is only a probe: whether LayOutLine finds a layout depends on the precision alone.
bool IsWritePrecision(u32 precision) {
    return LayOutLine(0, precision).has_value();
}

// `direct` writes through kCpuBanks instead of the handle's banks. That path indexes the array
// itself, so it needs its own id check; the other gets one from ISP_GetWdmaBank.
void ISP_WdmaEnable(IspHalHandle& hal, u32 id, bool enable, bool direct) {
    if (!direct) {
        ISP_GetWdmaBank(hal, id).Set(kEnable, enable);
    } else if (WdmaExists(id)) {
        kCpuBanks.wdma[id].Set(kEnable, enable);
    }
}

bool ISP_WDMAisEnable(IspHalHandle& hal, u32 id) {
    return ISP_GetWdmaBank(hal, id).Get(kEnable);
}

bool ISP_WDMAisBusy(IspHalHandle& hal, u32 id) {
    return ISP_GetWdmaBank(hal, id).Get(kBusy);
}

void ISP_WdmaReset(IspHalHandle& hal, u32 id) {
    if (WdmaExists(id)) {
        ResetEngine(hal.wdma[id], hal.isp0_cfg, id < kGroupSize ? top::kLowWdmasRun : top::kHighWdmasRun);
    }
}

void ISP_WDMASwTrig(IspHalHandle& hal, u32 id) {
    const IspBank bank = ISP_GetWdmaBank(hal, id);
    bank.Set(kTriggerArm, true);
    bank.Set(kTrigger, true);
}

void ISP_WDMAAuto(IspHalHandle& hal, u32 id, bool on) {
    ISP_GetWdmaBank(hal, id).Set(kAutoTrigger, on);
}

bool ISP_WDMAisAuto(IspHalHandle& hal, u32 id) {
    return ISP_GetWdmaBank(hal, id).Get(kAutoTrigger);
}

void ISP_WDMAAutoAlign(IspHalHandle& hal, u32 id, bool on) {
    ISP_GetWdmaBank(hal, id).Set(kAutoAlign, on);
}

void ISP_RAW_Store_Mode(IspHalHandle& hal, u32 id, bool bypass, bool on) {
    if (id < kWriteDmaCount) {
        // Bypass overrides `on`: the engine's store bit is set only for on without bypass, and any
        // other combination clears it.
        hal.isp0_cfg.Set(top::StoreMode(id), on && !bypass);
    }
}

// The precision is checked first, so an unknown one returns -1 with no register written. A missing
// engine is logged but returns 0. Width and height must be at least 1, as the registers hold last
// positions and 0 - 1 wraps.
s32 ISP_WDMASetPitch(IspHalHandle& hal, u32 id, u32 width, u32 height, u32 precision) {
    const std::optional<LineLayout> line = LayOutLine(width, precision);
    if (!line) {
        return -1;
    }
    if (!WdmaExists(id)) {
        return 0;
    }
    const IspBank bank = hal.wdma[id];
    // 1920 pixels at kIspPrecision10x4 give 30 x 5 = 150 units of 16 bytes and 480 quads, so
    // kLastUnit becomes 479. A pitch above 4095 units, or 65520 bytes, is cut to that without an
    // error.
    bank.Set(kPitch, std::min(line->pitch, kMostPitch));
    // The result can be ignored: LayOutLine has already accepted this precision.
    ISP_WDMADataPrecision(hal, id, precision);
    bank.Set(kLastUnit, line->units - 1);
    bank.Set(kLastLine, height - 1);
    bank.Set(kStopAtLastLine, true);
    // The last column counts pixels even where kLastUnit counts quads, and goes to the group's
    // third engine. For id 5 that is bank 4 + 2 = 6, so programming one engine can write into
    // another engine's bank.
    hal.wdma[AlignDown(id, kGroupSize) + kWidthKeeper].Set(kFirstLastColumn.Next(id % kGroupSize), width - 1);
    return 0;
}

s32 ISP_WDMADataPrecision(IspHalHandle& hal, u32 id, u32 precision) {
    if (!IsWritePrecision(precision)) {
        return -1;
    }
    ISP_GetWdmaBank(hal, id).Set(kPrecision, precision == kIspPrecisionCompressed ? kCompressedCode : precision);
    return 0;
}

s32 ISP_WDMABaseAddr(IspHalHandle& hal, u32 id, BusAddr address) {
    return ISP_WDMABaseAddrEx(hal, id, address, 0);
}

// Index 0 or 1 picks the address slot. A rejected address or index returns -1 before any write, so
// the slot keeps its old contents; a bad id still returns 0.
s32 ISP_WDMABaseAddrEx(IspHalHandle& hal, u32 id, BusAddr address, u32 index) {
    if (!IsDmaAddress(address) || index >= std::size(kFrameAddresses)) {
        return -1;
    }
    const IspBank bank = ISP_GetWdmaBank(hal, id);
    SetAddress(bank, kFrameAddresses[index].address, address);
    // An address below 16 does not reach past the first unit and counts as no buffer, so 0 makes
    // the engine discard the frame. A later real address clears the bit again.
    bank.Set(kFrameAddresses[index].discard, Raw(address) < kDmaUnitBytes);
    return 0;
}

void ISP_WDMASetFrameIndexMode(IspHalHandle& hal, u32 id, bool on) {
    ISP_GetWdmaBank(hal, id).Set(kFrameIndexMode, on ? 1 : 0);
}

void ISP_WDMASetCurrentFrameIndex(IspHalHandle& hal, u32 id, u32 index) {
    ISP_GetWdmaBank(hal, id).Set(kFrameIndex, index != 0);
}

void ISP_WDMAStartLineCntThreshold(IspHalHandle& hal, u32 id, u32 lines) {
    ISP_GetWdmaBank(hal, id).Set(Clamped(kStartLines, lines));
}

void ISP_WDMASetLineCnt(IspHalHandle& hal, u32 id, u32 line) {
    ISP_GetWdmaBank(hal, id).Set(Clamped(kInterruptLine, line));
}

void ISP_WDMASetLineCnt2(IspHalHandle& hal, u32 id, u32 line) {
    ISP_GetWdmaBank(hal, id).Set(Clamped(kSecondInterruptLine, line));
}

void ISP_WdmaGenVsyncLineToRdma(IspHalHandle& hal, u32 id, u16 line) {
    ISP_GetWdmaBank(hal, id).Set(kVsyncLine, line);
}

void ISP_WDMAMiuSel(IspHalHandle& hal, u32 id, u32 miu) {
    ISP_GetWdmaBank(hal, id).Set(Clamped(kMiu, miu));
}

void ISP_WDMASetHighPri(IspHalHandle& hal, u32 id, bool on) {
    ISP_GetWdmaBank(hal, id).Set(kHighPriority, on);
}

void ISP_WDMAReqThd(IspHalHandle& hal, u32 id, u32 threshold) {
    ISP_GetWdmaBank(hal, id).Set(kRequestThreshold, std::min(threshold, kMostRequestThreshold));
}

void ISP_WDMAReqHighPriThd(IspHalHandle& hal, u32 id, u32 threshold) {
    ISP_GetWdmaBank(hal, id).Set(kHighPriorityThreshold, std::min(threshold, kMostHighPriorityThreshold));
}

void ISP_WDMAReqBustNum(IspHalHandle& hal, u32 id, u32 burst) {
    ISP_GetWdmaBank(hal, id).Set(Clamped(kBurst, burst));
}

void ISP_WDMASetDummyConfig(IspHalHandle& hal, u32 id, u32 config) {
    ISP_GetWdmaBank(hal, id).Set(Clamped(kDummyConfig, config));
}

void ISP_WDMACheckLBFull(IspHalHandle& hal, u32 id, u8* full) {
    *full = ISP_GetWdmaBank(hal, id).Get(kLineBufferFull);
}

void ISP_WDMAStatusClear(IspHalHandle& hal, u32 id) {
    ISP_GetWdmaBank(hal, id).Set(kStatusClear, true);
}

void ISP_WdmaFifoConfig(IspHalHandle& hal, u32 mode) {
    // Only the first group's bank is written, and every mode but 0 selects the HDR arrangement.
    hal.dma_cfg[0].Set(kFifoArrangement, mode == 0 ? kFifoEach : kFifoForHdr);
}

s32 ISP_DmaFbcEnable(IspHalHandle& hal, u32 id, bool enable) {
    if (id >= kWriteDmaCount) {
        return -1;
    }
    GroupOf(hal, id).Set(Nth(kFirstCompress, 1, id % kGroupSize), enable);
    return 0;
}

s32 ISP_DmaFbcVsyncSelection(IspHalHandle& hal, u32 selection) {
    if (selection > kLastCompressVsync) {
        return -1;
    }
    // The selection takes no engine id: it goes to every bank in dma_cfg, so the groups stay
    // alike.
    for (const IspBank group : hal.dma_cfg) {
        group.Set(kCompressVsync, selection);
    }
    return 0;
}

void ISP_SenDataPrecision(IspHalHandle& hal, u32 id, u32 precision) {
    GroupOf(hal, id).Set(Nth(kSensorPrecision, kNibbles, id % kGroupSize), precision);
}

// For a bad id `*precision` keeps its old value and nothing reports it, so the caller needs a
// default in place first.
void ISP_GetSenDataPrecision(IspHalHandle& hal, u32 id, u32* precision) {
    if (id < kWriteDmaCount) {
        *precision = GroupOf(hal, id).Get(Nth(kSensorPrecision, kNibbles, id % kGroupSize));
    }
}

void ISP_4Pixel_Data_Pak_AtMsb_To_Wdma(IspHalHandle& hal, u32 id, bool on) {
    GroupOf(hal, id).Set(Nth(kFirstPackAtMsb, kNibbles, id % kGroupSize), on);
}

}  // namespace vemo::isp
