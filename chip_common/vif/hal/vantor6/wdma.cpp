#include "vif/hal/wdma.h"

#include <platform/board.h>

#include <algorithm>
#include <array>
#include <optional>

#include "isp/line_layout.h"
#include "vif/hal/log.h"
#include "vif/hal/vantor6/banks.h"

namespace vemo::vif {
namespace {

constexpr std::array<u16, kDmaCount / kDmasPerGroup> kGroupBanks = {0x1308, 0x130B, 0x1348, 0x1349};
constexpr u32 kRegistersPerEngine = 0x20;

constexpr ByteBank GroupBank(u32 dma) {
    return ByteBank::Number(kGroupBanks[dma % kDmaCount / kDmasPerGroup]);
}

constexpr u32 PositionOf(u32 dma) {
    return dma % kDmasPerGroup;
}

// Registers shared by a group's engines have a nibble for each.
constexpr u32 NibbleOf(u32 dma) {
    constexpr u32 kBitsPerEngine = 4;
    return kBitsPerEngine * PositionOf(dma);
}

constexpr ByteBank Engine(u32 dma) {
    return GroupBank(dma).From(At(kRegistersPerEngine * PositionOf(dma)));
}

// In each engine's window.
constexpr Flag kEnable{At(0x00), Bit(0)};
constexpr Flag kAutomatic{At(0x00), Bit(4)};
constexpr Flag kHighPriority{At(0x00), Bit(7)};
constexpr Field<DmaPrecision> kPrecision{At(0x00), {8, 11}};
constexpr Field<> kMemoryUnit{At(0x00), {12, 13}};
constexpr Field<> kPitch{At(0x01), {0, 12}};
constexpr Field<> kFrameIndex{At(0x03), Bit(0)};
constexpr Field<> kFrameIndexMode{At(0x03), {4, 5}};
constexpr Field<> kStartLineThreshold{At(0x03), {8, 9}};
constexpr Flag kFieldMode{At(0x03), Bit(11)};
constexpr Flag kPushReady{At(0x03), Bit(12)};
constexpr Flag kPopReady{At(0x03), Bit(13)};
constexpr Field<> kLastUnit{At(0x04)};
constexpr Field<> kLastLine{At(0x05), {0, 12}};
constexpr Flag kLineLimitOn{At(0x05), Bit(15)};
constexpr WideField kAddressLimit{At(0x06), 28};
constexpr Flag kAddressLimitOn{At(0x07), Bit(15)};
constexpr WideField kBase0{At(0x08)};
constexpr Field<> kVsyncLineForReadDma{At(0x0A)};
constexpr Field<> kRequestThreshold{At(0x0C), kLowByte};
constexpr Field<> kHighPriorityThreshold{At(0x0C), {8, 13}};
constexpr Field<> kBurstLength{At(0x0D), kLowByte};
constexpr WideField kBase1{At(0x0E)};
constexpr Flag kTrigger{At(0x10), Bit(0)};
constexpr Flag kTriggerBySoftware{At(0x10), Bit(1)};
constexpr Field<> kFirstFieldMode{At(0x10), {10, 11}};
constexpr Field<> kSecondFieldMode{At(0x10), {12, 13}};
constexpr Flag kStatusHold{At(0x12), Bit(15)};
constexpr WideField kDoneBase{At(0x14), 28};
constexpr Flag kStatusClear{At(0x16), Bit(15)};

// From the window of a group's first engine, for all four. A fence reads back in the register after its own.
constexpr std::array<Reg, kDmasPerGroup> kFences = {At(0x18), At(0x38), At(0x1A), At(0x3A)};
constexpr Field<> kCompressedLastPixel{At(0x58), {0, 12}};
constexpr WideField kDoneBaseOfLast{At(0x5E), 28};
constexpr Reg kCompression = At(0x78);
constexpr Reg kSampleFormats = At(0x79);  // in each engine's nibble: the precision, then "packed at the top"
constexpr u32 kSamplePrecisionBits = 2;
constexpr u32 kPackedAtMsbBit = 2;

// In the ISP's top bank and the routing bank.
constexpr Reg kIspInputs = At(0x05);
constexpr Reg kFifoRestart = At(0x18);
constexpr Flag kDma7FromIspOutput{At(0x01), Bit(0)};

constexpr Flag DmaGroupRunning(u32 group) {
    return {At(0x09), Bit(3 + group)};
}

constexpr Flag RawStoreOn(u32 dma) {
    constexpr u32 kFirstScalerDma = 8;
    if (dma >= kFirstScalerDma) {
        return {At(0x13), Bit(dma - kFirstScalerDma)};
    }
    return {At(dma < kDmasPerGroup ? 0x10 : 0x12), Bit(NibbleOf(dma))};
}

// What the two base addresses hold when there is no buffer: the top bit makes the engine drop the data.
constexpr u32 kDiscardBase0 = 0x80000000;
constexpr u32 kDiscardBase1 = 0x800000FF;

struct BusRequest {
    u8 threshold;
    u8 burst;
};

BusRequest BusRequestFor(u32 width, DmaPrecision precision) {
    constexpr std::array<u32, 2> kNarrowBusPackages = {0x02, 0x30};
    constexpr u32 kWidthOf720p = 1280;
    if (std::ranges::find(kNarrowBusPackages, Chip_Get_Package_Type()) != kNarrowBusPackages.end()) {
        return {.threshold = 17, .burst = 62};
    }
    if (width == kWidthOf720p && precision == DmaPrecision::Compressed) {
        return {.threshold = 20, .burst = 48};
    }
    return {.threshold = 30, .burst = 64};
}

u32 BaseValue(BusAddr address, u32 withoutBuffer) {
    return Raw(address) < isp::kDmaUnitBytes ? withoutBuffer : Raw(address) / isp::kDmaUnitBytes;
}

// For values that saturate instead of being cut.
void SetAtMost(u32 dma, Field<> field, u32 value, u32 most) {
    Engine(dma).Set(field, std::min(value, most));
}

}  // namespace

int VifIsp_WDMASetPitch(u32 dma, u32 width, u32 height, DmaPrecision precision) {
    constexpr u32 kMostPitch = 4095;
    const std::optional<isp::LineLayout> layout = isp::LayOutLine(width, Raw(precision));
    if (!layout) {
        return -1;
    }
    SetAtMost(dma, kPitch, layout->pitch, kMostPitch);
    VifIsp_WDMADataPrecision(dma, precision);
    Engine(dma).Set(kLastUnit, layout->units - 1);
    Engine(dma).Set(kLastLine, height - 1);
    Engine(dma).Set(kLineLimitOn, true);
    return 0;
}

// To the engine itself, compressed data is plain 16-bit data.
void VifIsp_WDMADataPrecision(u32 dma, DmaPrecision precision) {
    if (precision == DmaPrecision::Compressed) {
        Engine(dma).Set(kPrecision, DmaPrecision::Bits16By4);
    } else if (precision <= DmaPrecision::Bits12By4) {
        Engine(dma).Set(kPrecision, precision);
    }
}

void VifIsp_SenDataPrecision(u32 dma, u32 precision) {
    if (dma < kDmaCount) {
        const u8 low = NibbleOf(dma);
        GroupBank(dma).Set(Field<>{kSampleFormats, {low, static_cast<u8>(low + kSamplePrecisionBits - 1)}}, precision);
    }
}

void VifIsp_4Pixel_Data_Pak_AtMsb_To_Wdma(u32 dma, bool on) {
    if (dma < kDmaCount) {
        GroupBank(dma).Set(Flag{kSampleFormats, Bit(NibbleOf(dma) + kPackedAtMsbBit)}, on);
    }
}

void VifIsp_RAW_Store_Mode(u32 dma, u32 mode, bool on) {
    constexpr u32 kDmaSharedWithIspOutput = 7;
    if (mode != 0 || dma >= kDmaCount) {
        return;
    }
    kIspTopBank.Set(RawStoreOn(dma), on);
    if (dma == kDmaSharedWithIspOutput) {
        kRoutingBank.Set(kDma7FromIspOutput, false);
    }
}

void VifIsp_WdmaEnable(u32 dma, bool on) {
    Engine(dma).Set(kEnable, on);
}

void VifIsp_WDMAAuto(u32 dma, bool on) {
    Engine(dma).Set(kAutomatic, on);
}

void VifIsp_WDMASwTrig(u32 dma) {
    Engine(dma).Set(kTriggerBySoftware, true);
    Engine(dma).Set(kTrigger, true);
}

void VifIsp_WDMABaseAddr(u32 dma, BusAddr address) {
    Engine(dma).Set(kBase0, BaseValue(address, kDiscardBase0));
}

void VifIsp_WDMABase1Addr(u32 dma, BusAddr address) {
    Engine(dma).Set(kBase1, BaseValue(address, kDiscardBase1));
}

void VifIsp_WDMAMiuSel(u32 dma, u32 unit) {
    constexpr u32 kLastMemoryUnit = 3;
    SetAtMost(dma, kMemoryUnit, unit, kLastMemoryUnit);
}

void VifIsp_RawStorePipeUpdatePitch(u32 dma, u32 pitchIn16Bytes) {
    Engine(dma).Set(kPitch, pitchIn16Bytes);
}

void VifIsp_RawStorePipeUpdateLimit(u32 dma, u32 limit) {
    constexpr u32 kUnitsInFlight = 2;
    Engine(dma).Set(kAddressLimitOn, false);
    if (limit != 0) {
        Engine(dma).Set(kAddressLimit, limit / isp::kDmaUnitBytes - kUnitsInFlight);
        Engine(dma).Set(kAddressLimitOn, true);
    }
}

void VifIsp_DmaSetFenceId(u32 firstDma, u32 position, u32 id) {
    if (position < kFences.size()) {
        Engine(firstDma).Write(kFences[position], id);
    }
}

u32 VifIsp_DmaGetFenceId(u32 firstDma, u32 position) {
    return position < kFences.size() ? Engine(firstDma).Read(kFences[position].Next()) : 0;
}

u32 VifIsp_DmaGetDoneBase(u32 dma) {
    return Engine(dma).Get(kDoneBase);
}

u32 VifIsp_DmaGetDoneBase_1(u32 firstDma) {
    return Engine(firstDma).Get(kDoneBaseOfLast);
}

void VifIsp_WDMASetCurrentFrameIndex(u32 dma, u32 index) {
    Engine(dma).Set(kFrameIndex, index < 3 ? index : 1);
}

void VifIsp_WDMASetFrameIndexMode(u32 dma, u32 mode) {
    Engine(dma).Set(kFrameIndexMode, mode);
}

void VifIsp_DmaFieldModeConfig(u32 dma, u32 first, u32 second) {
    Engine(dma).Set(kFieldMode, true);
    Engine(dma).Set(kFirstFieldMode(first) | kSecondFieldMode(second));
}

void VifIsp_WDMAStartLineCntThreshold(u32 dma, u32 lines) {
    SetAtMost(dma, kStartLineThreshold, lines, 3);
}

void VifIsp_WDMASetVSyncLine2RDMA(u32 dma, u32 line) {
    Engine(dma).Set(kVsyncLineForReadDma, line);
}

void VifIsp_WDMASetHighPri(u32 dma, bool on) {
    Engine(dma).Set(kHighPriority, on);
}

void VifIsp_WDMAReqThd(u32 dma, u32 width, DmaPrecision precision) {
    Engine(dma).Set(kRequestThreshold, BusRequestFor(width, precision).threshold);
}

void VifIsp_WDMAReqBustNum(u32 dma, u32 width, DmaPrecision precision) {
    Engine(dma).Set(kBurstLength, BusRequestFor(width, precision).burst);
}

void VifIsp_WDMAReqHighPriThd(u32 dma, u32 threshold) {
    SetAtMost(dma, kHighPriorityThreshold, threshold, 31);
}

int VifIsp_DmaFbcEnable(u32 dma, bool on) {
    if (dma >= kDmaCount) {
        return -1;
    }
    GroupBank(dma).Set(Flag{kCompression, Bit(4 + PositionOf(dma))}, on);
    return 0;
}

int VifIsp_DmaFbcWidth(u32 dma, u32 width) {
    if (dma >= kDmaCount) {
        return -1;
    }
    GroupBank(dma).Set(kCompressedLastPixel.Next(PositionOf(dma)), width - 1);
    return 0;
}

void VifIsp_WDMAStatusClear(u32 dma) {
    Engine(dma).Set(kStatusClear, true);
    Engine(dma).Set(kStatusHold, false);
}

bool VifIsp_DmaGetPushRdy(u32 dma) {
    return Engine(dma).Get(kPushReady);
}

bool VifIsp_DmaGetPopRdy(u32 dma) {
    return Engine(dma).Get(kPopReady);
}

void HalVifIsp_GetDmaInfo(u32 dma, u32 (&info)[2]) {
    info[0] = Engine(dma).Get(kLastUnit);
    info[1] = Engine(dma).Get(kLastLine);
}

void HalVifIsp_GetSubDmaInfo(u32 /*dma*/, u32 (&info)[2]) {
    std::ranges::fill(info, 0);
}

void VifIsp_EnableISP(u32 input, bool on) {
    constexpr u32 kRealTimeInputs = 3;
    if (input < kRealTimeInputs) {
        kIspTopBank.Set(Flag{kIspInputs, Bit(input)}, on);
    }
}

void VifIsp_AffReset(u32 fifo) {
    VIF_WARN("rst affo%d~\n", fifo);
    if (fifo < kVifGroupCount) {
        PulseReset(kIspTopBank, FifoRunning(fifo));
        kIspTopBank.Set(Flag{kFifoRestart, Bit(fifo)}, true);
    }
}

void VifIsp_WDMAReset(u32 dma) {
    constexpr u32 kFirstRevision = 1;
    VIF_WARN("rst dma%d~\n", dma);
    if (dma >= kDmaCount) {
        return;
    }
    const u32 group = dma / kDmasPerGroup;
    PulseReset(kIspTopBank, DmaGroupRunning(group));

    // On the first silicon, resetting group 0 upsets the other three.
    if (group == 0 && CamOsChipRevision() == kFirstRevision) {
        const auto others = [](bool running) {
            return DmaGroupRunning(1)(running) | DmaGroupRunning(2)(running) | DmaGroupRunning(3)(running);
        };
        kIspTopBank.Set(others(false));
        kIspTopBank.Set(others(true));
    }
    if (dma >= RingOf(0, 1)) {
        ResetScalerPath(PipeOf(dma));
    }
}

}  // namespace vemo::vif
