/*
 * Maps the D-PHY's controls onto the registers of both kinds of receiver, mostly as table rows
 * that WriteFields walks. A row with one field list serves both kinds; a second list is the
 * four-lane kind's own, and an empty list makes that kind ignore the call. Values go to the fields
 * in the row's order, not in the order of their bits. Lane rows count registers from the start of
 * the lane, which LaneControl::LaneRegisters finds.
 */
#include "csi/hal/dphy.h"

#include "csi/hal/vantor6/numbering.h"

namespace vemo::csi {
namespace {

constexpr auto kAnalog = &Receiver::analog;
constexpr auto kDigital = &Receiver::digital;

// Where each analog lane's three registers begin.
constexpr std::array<u8, kMostLanes> kLaneRegisters = {0x04, 0x08, 0x0C, 0x20, 0x23};
constexpr u32 kLanesOfTwoLaneKind = 3;

constexpr Flag kTestMode{At(0x14), Bit(14)};
constexpr Control kHsSkip{kAnalog, {{At(0x16), kLowByte}, {At(0x16), kHighByte}}};
constexpr Control kFirstSkewDelay{kAnalog, {{At(0x17), {0, 2}}, {At(0x17), Bit(3)}}, {}};
constexpr Control kSecondSkewDelay{kAnalog, {{At(0x17), {4, 6}}, {At(0x17), Bit(7)}}, {}};

// Each field holds the lane above two mode bits.
constexpr u32 kLowPowerModeBits = 2;
// Analog lane 4 becomes 16 above the mode bits, which is why the four-lane fields have a fifth
// bit. The two-lane kind has three fields, so the values for logical lanes 3 and 4 are dropped.
constexpr Control kLowPowerSources{
    kAnalog,
    {{At(0x19), {0, 3}}, {At(0x19), {4, 7}}, {At(0x19), {8, 11}}},
    {{At(0x19), {0, 4}}, {At(0x19), {8, 12}}, {At(0x1A), {0, 4}}, {At(0x1A), {8, 12}}, {At(0x1B), {0, 4}}},
};

constexpr Control kDigitalRunning{kDigital, {{At(0x00), Bit(0)}}, {{At(0x40), Bit(0)}}};

}  // namespace

constexpr Control HalCsiAna_SoftwareReset{kAnalog, {{At(0x00), Bit(0)}}};
constexpr Control HalCsiAna_DynGatingClkNsEnable{kAnalog, {{At(0x00), Bit(1)}}};
constexpr Control HalCsiAna_ClockDivide4Dot5XEnable{kAnalog, {{At(0x00), Bit(2)}}, {}};
constexpr Control HalCsiAna_LPTX_VREG_TSET_EN{kAnalog, {{At(0x00), Bit(3)}}, {}};
constexpr Control HalCsiAna_LPTX_VREG_select{kAnalog, {{At(0x00), {4, 5}}}, {}};
constexpr Control HalCsiAna_PowerDown_LPTX_VREG{kAnalog, {{At(0x00), Bit(6)}}};
constexpr Control HalCsiAna_Sw_LPCD_Enable{kAnalog, {{At(0x00), {8, 10}}}, {{At(0x00), {8, 12}}}};
constexpr Control HalCsiAna_PdHsMode{kAnalog, {{At(0x01), Bit(0)}}};
constexpr Control HalCsiAna_PdWholeDphyAnalog{kAnalog, {{At(0x01), Bit(1)}}};
constexpr Control HalCsiAna_HsrxPreTest{kAnalog, {{At(0x01), {2, 3}}}, {}};
constexpr Control HalCsiAna_LprefTest{kAnalog, {{At(0x01), {8, 9}}}};
constexpr Control HalCsiAna_TrimBit{kAnalog, {{At(0x01), {10, 11}}}, {}};
constexpr Control HalCsiAna_SpacedOneHotDecodeErrorClear{kAnalog, {{At(0x1D), Bit(2)}}};

// The first value goes to bit 7, the second to bits 4 to 6.
constexpr Control HalCsiAna_HSRXClockSkew{kAnalog, {{At(0x01), Bit(7)}, {At(0x01), {4, 6}}}};
constexpr Control HalCsiAna_HSRXSetting{kAnalog, {{At(0x1D), Bit(0)}, {At(0x1D), Bit(1)}}};
constexpr Control HalCsiAna_DmuxClear{
    kAnalog,
    {{At(0x1E), Bit(0)}, {At(0x1E), Bit(1)}},
    {{At(0x26), Bit(0)}, {At(0x26), Bit(1)}},
};
constexpr Control HalCsiAna_HsRxTxAttribute{kAnalog, {{At(0x18), {0, 3}}, {At(0x18), {4, 7}}, {At(0x18), {8, 11}}}};
constexpr Control HalCsiAna_LpBistSetting{kAnalog, {{At(0x1D), Bit(6)}, {At(0x1D), Bit(7)}, {At(0x1D), kHighByte}}};
constexpr Control HalCsiAna_UlpsSetting{
    kAnalog,
    {{At(0x01), Bit(12)}, {At(0x01), Bit(13)}, {At(0x01), Bit(14)}, {At(0x01), Bit(15)}},
};
// The fourth field starts two bits lower on the four-lane kind: a value of 1 sets bit 4 on a
// two-lane receiver, but bit 2 on a four-lane one.
constexpr Control HalCsiAna_ClockLaneSetting{
    kAnalog,
    {{At(0x03), Bit(0)}, {At(0x03), Bit(1)}, {At(0x03), kHighByte}, {At(0x03), {4, 6}}, {At(0x03), Bit(7)}},
    {{At(0x03), Bit(0)}, {At(0x03), Bit(1)}, {At(0x03), kHighByte}, {At(0x03), {2, 6}}, {At(0x03), Bit(7)}},
};

constexpr LaneControl HalCsiAna_SetLP_TXp{{{At(0), Bit(0)}, {At(0), Bit(1)}}};
constexpr LaneControl HalCsiAna_SetLP_TXn{{{At(0), Bit(2)}, {At(0), Bit(3)}}};
constexpr LaneControl HalCsiAna_SetLP_TXEnable{{{At(0), Bit(4)}, {At(0), Bit(5)}}};
// Bit 7 makes bit 6 count. The driver's SetIdle writes 0 and 1 to force the receiver off, and 0
// and 0 to release it.
constexpr LaneControl HalCsiAna_SetLP_RXEnable{{{At(0), Bit(6)}, {At(0), Bit(7)}}};
constexpr LaneControl HalCsiAna_SetOutconf{{{At(0), {8, 9}}, {At(0), Bit(11)}}};
constexpr LaneControl HalCsiAna_SetHsTxData{{{At(1), kLowByte}, {At(1), Bit(8)}}};
constexpr LaneControl HalCsiAna_SetHsRxData{{{At(1), Bit(10)}, {At(1), Bit(11)}}};
// For lane 3 this is register 0x22, two past that lane's first, 0x20.
constexpr LaneControl HalCsiAna_SetHsTxPolarity{{{At(2), Bit(0)}}};
// Naming analog lane 4 takes a third bit, bit 14, which the two-lane kind does without because its
// lanes end at 2.
constexpr LaneControl HalCsiAna_SetLaneSelect{
    {{At(2), Bit(1)}, {At(2), {2, 3}}, {At(2), {12, 13}}, {At(2), Bit(15)}},
    {{At(2), Bit(1)}, {At(2), {2, 4}}, {At(2), {12, 14}}, {At(2), Bit(15)}},
};

constexpr Control HalCsiDig_Enable8b9bDecode{kDigital, {}, {{At(0x40), Bit(1)}}};
constexpr Control HalCsiDig_HsDataParallelToSerialMsb_LsbSwap{kDigital, {}, {{At(0x40), Bit(2)}}};
constexpr Control HalCsiDig_HsRxDelayForRetiming{kDigital, {}, {{At(0x40), {4, 5}}}};
constexpr Control HalCsiDig_ClearDataLaneSyncSkew{kDigital, {}, {{At(0x40), Bit(7)}}};
constexpr Control HalCsiDig_EnableSyncPatternWith1BitError{kDigital, {}, {{At(0x40), Bit(8)}}};
constexpr Control HalCsiDig_LpRxDelayForRetiming{kDigital, {}, {{At(0x40), {9, 10}}}};
constexpr Control HalCsiDig_EnableEscapeMode{kDigital, {}, {{At(0x40), Bit(11)}}};
constexpr Control HalCsiDig_ClearSkewOverFlag{kDigital, {}, {{At(0x46), Bit(12)}}};
constexpr Control HalCsiDig_SampleSkewIndexOnce{kDigital, {}, {{At(0x46), Bit(13)}}};
constexpr Control HalCsiDig_EnableReportRuntimeSkewIndex{kDigital, {}, {{At(0x46), Bit(14)}}};
constexpr Control HalCsiDig_EnableDataChannelDeskew{kDigital, {}, {{At(0x46), Bit(15)}}};

// The bound depends on the kind and also keeps the index inside kLaneRegisters. Callers may thus
// loop over kMostLanes on either kind: on a two-lane receiver, lanes 3 and 4 yield nothing and
// their writes are dropped.
std::optional<ByteBank> LaneControl::LaneRegisters(const Receiver& receiver, u32 lane) {
    if (lane >= (receiver.hasFourLanes ? kMostLanes : kLanesOfTwoLaneKind)) {
        return std::nullopt;
    }
    return receiver.analog.From(At(kLaneRegisters[lane]));
}

void HalCsiAna_LpAttribute(const Receiver& receiver, const LaneTable& analogLanes) {
    // The mode bits are written as 0, so analog lane 3 becomes 12.
    const auto source = [&](u32 lane) { return analogLanes[lane] << kLowPowerModeBits; };
    kLowPowerSources(receiver, source(0), source(1), source(2), source(3), source(4));
}

void HalCsiAna_TestModeEnable(const Receiver& receiver, bool on) {
    receiver.analog.Store(kTestMode(on));
}

void HalCsiAna_SkipHsInHSRXMode(const Receiver& receiver, u8 skip0, u8 skip1) {
    kHsSkip(receiver, skip0, receiver.hasFourLanes ? skip0 : skip1);
}

void HalCsiAna_SkewDelay(const Receiver& receiver, u32 which, u32 delay, bool flag) {
    if (which <= 1) {
        (which == 0 ? kFirstSkewDelay : kSecondSkewDelay)(receiver, delay, flag);
    }
}

// `on` is the state in which the block is left, not the reset itself: true stops it and starts it
// again, as PowerUpPhy does, while false leaves it stopped.
void HalCsiDig_SoftwareReset(const Receiver& receiver, bool on) {
    kDigitalRunning(receiver, false);
    kDigitalRunning(receiver, on);
}

}  // namespace vemo::csi
