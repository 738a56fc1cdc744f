/*
 * Turns pad numbers into receivers and programs their D-PHY, controller and clocks through the
 * HAL. Drv_CSISetLane brings a receiver up in one sequence: it powers the PHY, puts the controller
 * at its defaults, wires the lanes idle and then starts as many as asked. A setter whose setting
 * is among those defaults must therefore be called after it. The lane tables and g_MipiMode are
 * shared state that Drv_CSISetLane reads afresh on each call.
 */
#include "csi/receiver.h"

#include "csi/drv/driver.h"
#include "csi/hal/log.h"
#include "csi/hal/mac.h"

namespace vemo::csi {
namespace {

constexpr u32 kDataLanes = kMostLanes - 1;
constexpr u32 kVirtualChannels = 4;
constexpr u32 kDefaultHsyncMode = 3;
constexpr u8 kDefaultHsSkip = 19;
constexpr u32 kOwnClockLane = 2;

// In this pin mode, two lanes of pad 0 lie on the middle three analog lanes.
constexpr u32 kMiddleLanesMipiMode = 2;
// Only the first three entries are routed, logical lanes 0 to 2 to analog lanes 2, 1 and 3. The
// two 0's fill up the table that HalCsiAna_LpAttribute takes.
constexpr LaneTable kMiddleLanes = {2, 1, 3, 0, 0};
// Indexed by analog lane, unlike kMiddleLanes.
constexpr std::array<bool, kMostLanes> kIdleBesideMiddleLanes = {true, false, false, false, true};

// A pad above 3 is skipped and still reports 0; kNoReceiver is for a pad in range that lacks a
// bank.
template <typename Action>
int OnReceiver(u32 pad, Action action) {
    if (pad >= kPadCount) {
        return 0;
    }
    const std::optional<Receiver> receiver = ReceiverOf(pad);
    if (!receiver) {
        return kNoReceiver;
    }
    action(*receiver);
    return 0;
}

void GateOwnClocks(const Receiver& receiver, bool gated) {
    HalCsiMac_CkgMac(receiver, 0, gated, false);
    HalCsiMac_CkgMacLptx(receiver, 0, gated, false);
    HalCsiMac_CkgNs(receiver, 0, gated, false);
}

void PowerUpPhy(const Receiver& receiver) {
    HalCsiDig_SoftwareReset(receiver, true);
    HalCsiAna_SoftwareReset(receiver, true);
    HalCsiAna_PowerDown_LPTX_VREG(receiver, false);
    HalCsiAna_DynGatingClkNsEnable(receiver, false);
    HalCsiAna_PdHsMode(receiver, false);
    HalCsiAna_PdWholeDphyAnalog(receiver, false);
    HalCsiAna_HsRxTxAttribute(receiver, 0, 0, 0);
    HalCsiAna_LpAttribute(receiver, {});
    HalCsiAna_TestModeEnable(receiver, true);
}

void SetUpController(const Receiver& receiver) {
    // Lifts a gate that Drv_CSISetClk set inside the receiver, but not the one in the clock
    // generator.
    GateOwnClocks(receiver, false);
    HalCsiMac_DontCareDt(receiver, false);
    // Modes from an earlier Drv_CSISetVC0HSMode are overwritten here, as are the counts from
    // Drv_CSISetClkDataSkip below.
    for (u32 channel = 0; channel < kVirtualChannels; ++channel) {
        HalCsiMac_VirtualChannelHsyncMode(receiver, channel, kDefaultHsyncMode);
    }
    HalCsiAna_SkipHsInHSRXMode(receiver, kDefaultHsSkip, kDefaultHsSkip);
}

void SelectLanes(const Receiver& receiver, std::span<const u32> analogLanes) {
    for (u32 lane = 0; lane < analogLanes.size(); ++lane) {
        HalCsiAna_SetLaneSelect(receiver, lane, 0, 0, analogLanes[lane], 0);
    }
}

// An idle lane has both of its receivers forced off.
void SetIdle(const Receiver& receiver, std::span<const u32> analogLanes, bool idle) {
    // The value is 0 and `idle` is its override: true pins a receiver off, false hands it back to
    // the lane's state machine.
    for (const LaneControl* laneReceiver : {&HalCsiAna_SetLP_RXEnable, &HalCsiAna_SetHsRxData}) {
        for (const u32 lane : analogLanes) {
            (*laneReceiver)(receiver, lane, 0, idle);
        }
    }
}

void WireLanesIdle(const Receiver& receiver) {
    const LaneTable& analogLanes = g_CSILaneSelect[receiver.pad];
    for (u32 lane = 0; lane < kMostLanes; ++lane) {
        HalCsiAna_SetHsTxPolarity(receiver, lane, g_CSILanePNSwap[receiver.pad][lane]);
    }
    SelectLanes(receiver, analogLanes);
    for (u32 lane = 0; lane < kDataLanes; ++lane) {
        HalCsiMac_DataLaneEnable(receiver, lane, false);
    }
    HalCsiAna_LpAttribute(receiver, analogLanes);
    SetIdle(receiver, analogLanes, true);
}

void StartLanes(const Receiver& receiver, u32 dataLanes) {
    // A four-lane receiver ignores both of these controls, so the kind need not be asked.
    if (dataLanes < kDataLanes) {
        HalCsiMipi_MipiRx22Sel(receiver, true);
        HalCsiMipi_SelRxClk(receiver, kOwnClockLane);
    }
    // One lane more than the data lanes, for the clock. With pad 0's default table and two data
    // lanes, analog lanes 2, 4 and 3 are released while 1 and 0 stay off.
    SetIdle(receiver, std::span(g_CSILaneSelect[receiver.pad]).first(dataLanes + 1), false);
    for (u32 lane = 0; lane < dataLanes; ++lane) {
        HalCsiMac_DataLaneEnable(receiver, lane, true);
    }
}

// Revises what StartLanes chose, so it must run after it: with the default table, analog lane 1 is
// now released and lane 4 forced off.
void MoveToMiddleLanes(const Receiver& receiver) {
    HalCsiAna_LpAttribute(receiver, kMiddleLanes);
    SelectLanes(receiver, std::span(kMiddleLanes).first<3>());
    for (const LaneControl* laneReceiver : {&HalCsiAna_SetLP_RXEnable, &HalCsiAna_SetHsRxData}) {
        for (u32 lane = 0; lane < kMostLanes; ++lane) {
            (*laneReceiver)(receiver, lane, 0, kIdleBesideMiddleLanes[lane]);
        }
    }
}

}  // namespace

// Pads without a row start with 0's: pads 2 and 3 here, pads 1 to 3 in the swap table.
constinit std::array<LaneTable, kPadCount> g_CSILaneSelect = {{{2, 4, 3, 1, 0}, {2, 0, 1, 3, 4}}};
constinit std::array<LaneTable, kPadCount> g_CSILanePNSwap = {{{1, 1, 1, 1, 1}}};
constinit u32 g_MipiMode = 0;

int Drv_CSISetClk(u32 pad, u32 rateKhz) {
    s32 source = kClockOff;
    if (HalCsiConvertCsiClk(rateKhz, &source) != 0) {
        CSI_ERROR("[%s] Not supported CSI CLK %d\n", __func__, rateKhz);
        return -2;
    }
    // Source 0 runs the clocks and kClockOff gates them. A source above 0 is refused before any
    // register is touched.
    if (source > 0) {
        CSI_ERROR("[%s] Not implemented CSI CLK %d\n", __func__, source);
        return -2;
    }
    const bool gated = source == kClockOff;
    // A missing receiver already shows in this first result, so the next two calls go unchecked.
    if (const int result = Drv_CSISetClkDiv_Mac(pad, 0, gated, false); result != 0) {
        return result;
    }
    Drv_CSISetClkDiv_Lptx(pad, 0, gated, false);
    Drv_CSISetClkDiv_Ns(pad, 0, gated, false);
    return Drv_CSISelectFreq(pad, 0, gated, false);
}

int Drv_CSISetClkDiv_Mac(u32 pad, u32 select, bool gate, bool invert) {
    return OnReceiver(pad, [&](const Receiver& receiver) { HalCsiMac_CkgMac(receiver, select, gate, invert); });
}

int Drv_CSISetClkDiv_Lptx(u32 pad, u32 select, bool gate, bool invert) {
    return OnReceiver(pad, [&](const Receiver& receiver) { HalCsiMac_CkgMacLptx(receiver, select, gate, invert); });
}

int Drv_CSISetClkDiv_Ns(u32 pad, u32 select, bool gate, bool invert) {
    return OnReceiver(pad, [&](const Receiver& receiver) { HalCsiMac_CkgNs(receiver, select, gate, invert); });
}

int Drv_CSISelectFreq(u32 pad, u32 select, bool gate, bool invert) {
    return OnReceiver(pad, [&](const Receiver& receiver) {
        HalClkGen_SelectMacLptxFreq(receiver, select, gate, invert);
        HalClkGen_SelectMacFreq(receiver, select, gate, invert);
        HalClkGen_SelectNsFreq(receiver, select, gate, invert);
    });
}

int Drv_CSISetLane(u32 pad, u32 lanes, u32 /*unused*/) {
    return OnReceiver(pad, [&](const Receiver& receiver) {
        PowerUpPhy(receiver);
        SetUpController(receiver);
        WireLanesIdle(receiver);
        // Other counts, such as 0 or 3, leave the receiver powered with its lanes idle, and are
        // not reported as errors.
        if (lanes == 1 || lanes == 2 || lanes == 4) {
            StartLanes(receiver, lanes);
        }
        if (pad == 0 && lanes == 2 && g_MipiMode == kMiddleLanesMipiMode) {
            MoveToMiddleLanes(receiver);
        }
    });
}

int Drv_CSISetVC0HSMode(u32 pad, u32 virtualChannel, u32 mode) {
    return OnReceiver(
        pad, [&](const Receiver& receiver) { HalCsiMac_VirtualChannelHsyncMode(receiver, virtualChannel, mode); });
}

int Drv_CSISetLongPacket(u32 pad, u16 mask0, u16 mask1, u16 mask2) {
    return OnReceiver(pad, [&](const Receiver& receiver) { HalCsiMac_DtEnable(receiver, mask0, mask1, mask2); });
}

int Drv_CSISetClkDataSkip(u32 pad, u8 skip0, u8 skip1) {
    return OnReceiver(pad, [&](const Receiver& receiver) { HalCsiAna_SkipHsInHSRXMode(receiver, skip0, skip1); });
}

int Drv_CSISetHDRMode(u32 pad, u32 type, u32 enable) {
    return OnReceiver(pad, [&](const Receiver& receiver) { HalCsiMac_HDRType(receiver, type, enable); });
}

int Drv_CSISetYUVOrderSwap(u32 pad, u32 swap) {
    return OnReceiver(pad, [&](const Receiver& receiver) { HalCsiMac_YUV422_8bitOutMode(receiver, swap); });
}

// Reads the board's count and needs no receiver, so it also answers for a pad without banks.
// `lanes` must not be null.
int Drv_CSIQueryLaneNum(u32 pad, u8* lanes) {
    *lanes = HalCsiGetLaneNum(pad);
    return 0;
}

}  // namespace vemo::csi
