#include "sensorif/drv/services.h"

#include <array>
#include <optional>

#include "csi/receiver.h"
#include "sensorif/drv/early_init.h"
#include "sensorif/drv/log.h"
#include "sensorif/drv/skip_frames.h"
#include "vif/sensor_pins.h"

namespace vemo::sensorif {
namespace {

// By SensorMclk and by SensorCsiClock.
constexpr std::array<u32, 13> kMclkKhz = {27000, 21600, 12000, 5400,  36000, 54000, 43200,
                                          61700, 72000, 48000, 24000, 37125, 37125};
constexpr std::array<u32, 10> kCsiClockKhz = {108000, 86000, 144000, 172000, 216000,
                                              288000, 40000, 24000,  12000,  123000};

// A sensor that the boot firmware has started would lose its set-up through either pin.
int DrvSensorPdwn(u32 pad, u32 level) {
    if (DrvSensorIsEarlyInitEnabled(pad)) {
        SNR_DEBUG("[%s] skip pdwn\n", __func__);
        return -1;
    }
    return vif::DrvVif_SensorPdwn(pad, level);
}

int DrvSensorReset(u32 pad, u32 level) {
    if (DrvSensorIsEarlyInitEnabled(pad)) {
        SNR_DEBUG("[%s] skip reset\n", __func__);
        return -1;
    }
    return vif::DrvVif_SensorReset(pad, level);
}

std::optional<u32> DrvSensorConvertMCLK(SensorMclk clock) {
    if (clock >= kMclkKhz.size()) {
        SNR_WARN("[%s] sensor set mclk error!\n", __func__);
        return std::nullopt;
    }
    return kMclkKhz[clock];
}

int DrvSensorSetMCLK(u32 pad, u32 enable, SensorMclk clock) {
    const std::optional<u32> rateKhz = enable != 0 ? DrvSensorConvertMCLK(clock) : 0;
    return rateKhz ? vif::DrvVif_SetMclk(pad, enable, *rateKhz) : -1;
}

int DrvSensorQueryMCLK(u32 pad, SensorMclk clock) {
    const std::optional<u32> rateKhz = DrvSensorConvertMCLK(clock);
    return rateKhz ? vif::DrvVif_QueryMCLK(pad, *rateKhz) : -1;
}

int DrvSensorQueryLaneNum(u32 pad, u8* lanes) {
    return csi::Drv_CSIQueryLaneNum(pad, lanes);
}

int DrvSensorSetCsiClk(u32 pad, SensorCsiClock clock) {
    if (clock == kSensorCsiClockOff) {
        return csi::Drv_CSISetClk(pad, 0);
    }
    if (static_cast<u32>(clock) >= kCsiClockKhz.size()) {
        return SNR_FAIL("[%s] CSI Clock not defined!\n", __func__);
    }
    return csi::Drv_CSISetClk(pad, kCsiClockKhz[clock]);
}

std::optional<csi::HdrType> ReceiverHdrType(SensorHdrMode mode) {
    switch (mode) {
    case kSensorHdrOff:
        return csi::kHdrNone;
    case kSensorHdrLineOverlap:
        return csi::kHdrLineOverlap;
    case kSensorHdrEmbedded8:
        return csi::kHdrEmbedded8;
    case kSensorHdrEmbedded10:
        return csi::kHdrEmbedded10;
    case kSensorHdrEmbedded12:
        return csi::kHdrEmbedded12;
    case kSensorHdrEmbedded16:
        return csi::kHdrEmbedded16;
    default:
        return std::nullopt;
    }
}

int DrvSensorSetHDRMode(u32 pad, SensorHdrMode mode) {
    if (mode == kSensorHdrVirtualChannel) {
        return 0;
    }
    const std::optional<csi::HdrType> type = ReceiverHdrType(mode);
    if (!type) {
        SNR_WARN("[%s] HDR Mode not defined!\n", __func__);
        return -2;
    }
    return csi::Drv_CSISetHDRMode(pad, *type, 1);
}

}  // namespace

constexpr ISensorIfAPI kSensorServices{
    .powerDown = DrvSensorPdwn,
    .reset = DrvSensorReset,
    .setMclk = DrvSensorSetMCLK,
    .queryMclk = DrvSensorQueryMCLK,
    .queryLaneCount = DrvSensorQueryLaneNum,
    .setIoPad = DrvVif_SetIOPad,
    .setCsiClock = DrvSensorSetCsiClk,
    .setCsiLanes = csi::Drv_CSISetLane,
    .setCsiLongPackets = csi::Drv_CSISetLongPacket,
    .setCsiClockDataSkip = csi::Drv_CSISetClkDataSkip,
    .setHdrMode = DrvSensorSetHDRMode,
    .setYuvOrderSwap = csi::Drv_CSISetYUVOrderSwap,
    .skipFrames = DrvSensorSetSkipFrame,
};

}  // namespace vemo::sensorif
