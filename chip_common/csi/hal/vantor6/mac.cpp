/*
 * Programs the receiver's controller, the clock controls inside it, and the pad's clocks in the
 * chip's clock generator. Settings with a fixed place are table rows called through Control; those
 * whose place depends on a lane, virtual channel, pad or HDR type are worked out by helpers first.
 * Several of both sorts share register 0x00 of the MAC, so a run of bits there must not spill into
 * its neighbours.
 */
#include "csi/hal/mac.h"

#include <array>

#include "csi/hal/vantor6/numbering.h"

namespace vemo::csi {
namespace {

constexpr auto kMac = &Receiver::mac;

constexpr u32 kVirtualChannels = 4;
constexpr u8 kFirstDataLaneBit = 2;
constexpr u8 kFirstVirtualChannelBit = 9;
// Four channels of three bits fill bits 0 to 11. In the vsync register, bit 12 belongs to
// HalCsiMac_DebugEnable.
constexpr Reg kHsyncModes = At(0x01);
constexpr Reg kVsyncModes = At(0x02);

constexpr Reg kDataTypeEnables = At(0x1D);  // three registers
constexpr u16 kEmbeddedDataType = 1 << 2;
constexpr Flag kPassEmbeddedData{At(0x3D), Bit(1)};
constexpr Flag kWidenUserData{At(0x3D), Bit(0)};

constexpr Reg kHdrModes = At(0x4D);
constexpr Field<> kFirstExposureId{At(0x1A), {0, 3}};
constexpr Field<> kSecondExposureId{At(0x1A), {4, 7}};

// By pad, in the clock generator.
using PadClocks = std::array<Field<>, kPadCount>;
constexpr PadClocks kLptxClocks = {{{At(0x58), {0, 4}}, {At(0x5B), {0, 4}}, {At(0x59), {8, 12}}, {At(0x5D), {0, 4}}}};
constexpr PadClocks kMacClocks = {{{At(0x58), {8, 12}}, {At(0x5B), {8, 12}}, {At(0x5A), {0, 4}}, {At(0x5D), {8, 12}}}};
constexpr PadClocks kNsClocks = {{{At(0x59), {0, 4}}, {At(0x5C), {0, 4}}, {At(0x5A), {8, 12}}, {At(0x5E), {0, 4}}}};

void SelectClock(const Receiver& receiver, const PadClocks& clocks, u32 select, bool gate, bool invert) {
    constexpr Bits kGate = Bit(0);
    constexpr Bits kInvert = Bit(1);
    constexpr Bits kSelect{2, 4};
    // Gate and invert lie below the source: source 3, not gated but inverted, gives 12 + 2 = 14.
    // The pad must be below kPadCount, which ReceiverOf ensures.
    receiver.clockGenerator.Set(clocks[receiver.pad], kSelect.Put(select) | kGate.Put(gate) | kInvert.Put(invert));
}

// A number beyond the run stands for the first.
void SetOneOfFour(const Receiver& receiver, u8 firstBit, u32 number, bool on) {
    constexpr u32 kRunLength = 4;
    // Unbounded, data lane 4 would land on bit 6, which is HalCsiMac_RemoveErroneousSOT. Instead
    // it acts on bit 2, that of lane 0.
    receiver.mac.Set(Flag{At(0x00), Bit(firstBit + (number < kRunLength ? number : 0))}, on);
}

void SetSyncMode(const Receiver& receiver, Reg modes, u32 virtualChannel, u32 mode) {
    constexpr u32 kModeBits = 3;
    if (virtualChannel < kVirtualChannels) {
        // Channel 2 starts at bit 6 and takes bits 6 to 8.
        const u8 low = kModeBits * virtualChannel;
        receiver.mac.Set(Field<>{modes, {low, static_cast<u8>(low + kModeBits - 1)}}, mode);
    }
}

// The two-lane kind leaves a bit free after the first.
Flag HdrFlag(const Receiver& receiver, u32 type) {
    // This type lies in another register and shares its bit with HalCsiMac_UD1_8TO16BitOutputMode,
    // so the later of the two calls wins.
    if (type == kHdrEmbedded16) {
        return kWidenUserData;
    }
    // Type n goes to bit n - 1, but on a two-lane receiver the types other than line overlap go to
    // bit n.
    return {kHdrModes, Bit(type == kHdrLineOverlap || receiver.hasFourLanes ? type - 1 : type)};
}

}  // namespace

constexpr Control HalCsiMac_SoftwareReset{kMac, {{At(0x20), Bit(0)}}};
constexpr Control HalCsiMac_MacEnable{kMac, {{At(0x20), Bit(1)}}};
constexpr Control HalCsiMac_MACFuncMode{kMac, {{At(0x00), {7, 8}}}};
constexpr Control HalCsiMac_ECCOff{kMac, {{At(0x00), Bit(1)}}};
constexpr Control HalCsiMac_RemoveErroneousSOT{kMac, {{At(0x00), Bit(6)}}};
constexpr Control HalCsiMac_RemoveErroneousFS{kMac, {{At(0x00), Bit(13)}}};
constexpr Control HalCsiMac_DontCareDt{kMac, {{At(0x20), Bit(2)}}};
constexpr Control HalCsiMac_YUV422_8bitOutMode{kMac, {{At(0x00), Bit(14)}}};
constexpr Control HalCsiMac_UD1_8TO16BitOutputMode{kMac, {{kWidenUserData.reg, kWidenUserData.bits}}};
constexpr Control HalCsiMac_ReportFrameNum{kMac, {{At(0x21), Bit(4)}}};
constexpr Control HalCsiMac_ReportLineNum{kMac, {{At(0x21), Bit(5)}}};
constexpr Control HalCsiMac_DebugEnable{kMac, {{At(0x02), Bit(12)}}};
constexpr Control HalCsiMac_SOT_EOT_Sel{kMac, {{At(0x21), {0, 1}}, {At(0x21), Bit(2)}, {At(0x21), Bit(3)}}};

// The source is listed first, though it lies above the flags, to match the callers' order of
// select, gate and invert.
constexpr Control HalCsiMac_CkgMac{kMac, {{At(0x18), {2, 5}}, {At(0x18), Bit(0)}, {At(0x18), Bit(1)}}};
constexpr Control HalCsiMac_CkgMacLptx{kMac, {{At(0x18), {10, 12}}, {At(0x18), Bit(8)}, {At(0x18), Bit(9)}}};
constexpr Control HalCsiMac_CkgNs{kMac, {{At(0x19), {2, 4}}, {At(0x19), Bit(0)}, {At(0x19), Bit(1)}}};

// Four-lane receivers have no routing bank; the empty list keeps a call for one of them from
// reaching it.
constexpr Control HalCsiMipi_MipiRx22Sel{&Receiver::routing, {{At(0x0E), Bit(0)}}, {}};
constexpr Control HalCsiMipi_SelRxClk{&Receiver::routing, {{At(0x11), {0, 1}}}, {}};

void HalClkGen_SelectMacLptxFreq(const Receiver& receiver, u32 select, bool gate, bool invert) {
    SelectClock(receiver, kLptxClocks, select, gate, invert);
}

void HalClkGen_SelectMacFreq(const Receiver& receiver, u32 select, bool gate, bool invert) {
    SelectClock(receiver, kMacClocks, select, gate, invert);
}

void HalClkGen_SelectNsFreq(const Receiver& receiver, u32 select, bool gate, bool invert) {
    SelectClock(receiver, kNsClocks, select, gate, invert);
}

void HalCsiMac_DataLaneEnable(const Receiver& receiver, u32 lane, bool on) {
    SetOneOfFour(receiver, kFirstDataLaneBit, lane, on);
}

void HalCsiMac_VirtualChannelEnable(const Receiver& receiver, u32 virtualChannel, bool on) {
    SetOneOfFour(receiver, kFirstVirtualChannelBit, virtualChannel, on);
}

void HalCsiMac_VirtualChannelHsyncMode(const Receiver& receiver, u32 virtualChannel, u32 mode) {
    SetSyncMode(receiver, kHsyncModes, virtualChannel, mode);
}

void HalCsiMac_VirtualChannelVsyncMode(const Receiver& receiver, u32 virtualChannel, u32 mode) {
    SetSyncMode(receiver, kVsyncModes, virtualChannel, mode);
}

void HalCsiMac_DtEnable(const Receiver& receiver, u16 mask0, u16 mask1, u16 mask2) {
    receiver.mac.Write(kDataTypeEnables, mask0);
    receiver.mac.Write(kDataTypeEnables.Next(), mask1);
    receiver.mac.Write(kDataTypeEnables.Next(2), mask2);
    // A mask0 of 0x0005 contains bit 2 and so sets the flag as well. A mask without that bit
    // leaves the flag as it was.
    if ((mask0 & kEmbeddedDataType) != 0) {
        receiver.mac.Set(kPassEmbeddedData, true);
    }
}

void HalCsiMac_HDRType(const Receiver& receiver, u32 type, u32 enable) {
    if (type < kHdrLineOverlap || type > kHdrEmbedded16) {
        return;
    }
    // Overlapping exposures are told apart by an id in each line.
    constexpr u32 kFirstLineId = 1;
    constexpr u32 kSecondLineId = 2;
    const bool linesCarryIds = type == kHdrLineOverlap && enable != 0;
    // Only this type's flag changes. A mode enabled earlier stays on until a call with its own
    // type and an enable of 0.
    receiver.mac.Set(HdrFlag(receiver, type), (enable & 1) != 0);
    // The ids share a register: turning line overlap on with 1 gives 1 + 2 * 16 = 0x21. Turning it
    // off, or setting another accepted type, returns both to 0.
    receiver.mac.Set(kFirstExposureId(linesCarryIds ? kFirstLineId : 0) |
                     kSecondExposureId(linesCarryIds ? kSecondLineId : 0));
}

}  // namespace vemo::csi
