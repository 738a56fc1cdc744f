/*
 * Applies the settings of the I2S interfaces, the digital microphone and the converter through the
 * HAL. Configuring an interface also records whether it is the clock master, and enabling it reads
 * that record, so the configuration has to come first. Interface ids and sample rates are checked
 * before any register is touched.
 */
#include "audio/drv/ports.h"

#include <algorithm>

#include "audio/hal/digital_mic.h"
#include "audio/hal/log.h"

namespace vemo::audio {
namespace {

// Indexed by interface id. ResetI2sInterfaces sets all entries to true, so an interface that is
// enabled without having been configured since is treated as a master.
constinit bool gDrivesClock[kI2sInterfaceCount] = {};

// The default argument is evaluated where the function is called, so the message names the calling
// function.
const I2sInterface* InterfaceOf(I2sInterfaceId id, const char* caller = __builtin_FUNCTION()) {
    if (id >= kI2sInterfaceCount) {
        CamOsPrintf("[AUDIO ERROR]In function %s, I2S If Id = %d, Error !\n", caller, id);
        return nullptr;
    }
    return &card.i2sInterfaces[id];
}

std::optional<Rate> CheckedBaseRate(u32 hz, const char* caller = __builtin_FUNCTION()) {
    const std::optional<Rate> rate = BaseRateOf(hz);
    if (!rate) {
        CamOsPrintf("[AUDIO ERROR]%s eSampleRate unknown !\n", caller);
    }
    return rate;
}

}  // namespace

void ResetI2sInterfaces() {
    std::ranges::fill(gDrivesClock, true);
}

bool DrvAudConfigI2s(I2sInterfaceId id, const PortConfig& config) {
    const I2sInterface* interface = InterfaceOf(id);
    if (interface == nullptr) {
        return false;
    }
    const I2sPort port = interface->port;
    bool ok = HalAudI2sSetWireMode(port, config.ownClockWires);
    ok &= HalAudI2sSetFmt(port, config.format);
    ok &= HalAudI2sSetTdmMode(port, config.tdm);
    ok &= HalAudI2sSetMsMode(port, config.role);
    ok &= HalAudI2sSetWidth(port, config.width);
    // Kept apart from the other results because the rate below is only set if the port took the
    // channel count.
    const bool hasChannels = HalAudI2sSetChannel(port, config.channels);
    ok &= HalAudI2sSetMck(port, config.masterClock);
    ok &= HalAudI2sSetTdmDetails(port);
    if (interface->configurePrivate != nullptr && config.privateConfig != nullptr) {
        ok &= interface->configurePrivate(*config.privateConfig);
    }

    // Recorded even if a step above failed. A slave gets no rate, as its clock comes from the
    // other side.
    gDrivesClock[id] = config.role == ClockRole::Master;
    if (gDrivesClock[id] && hasChannels) {
        ok &= HalAudI2sSetRate(port, config.rate);
    }
    return ok && hasChannels;
}

bool DrvAudEnableI2s(I2sInterfaceId id, bool on) {
    const I2sInterface* interface = InterfaceOf(id);
    if (interface == nullptr) {
        return false;
    }
    bool ok = HalAudSetPadMux(interface->pads, on);
    ok &= HalAudI2sEnableMck(interface->port, on);
    // For a slave, only the pads and the master clock are switched.
    if (gDrivesClock[id]) {
        ok &= HalAudI2sEnable(interface->port, on);
    }
    return ok;
}

bool DrvAudConfigDigMicParam(u16 channels, u32 rateHz) {
    const std::optional<Rate> rate = CheckedBaseRate(rateHz);
    if (!rate) {
        return false;
    }
    const bool rateIsSet = HalAudDigMicSetRate(*rate);
    return HalAudDigMicSetChannel(channels) && rateIsSet;
}

bool DrvAudDigMicEnable(bool on) {
    const bool padsAreSet = HalAudSetPadMux(card.digitalMicPads, on);
    return HalAudDigMicEnable(on) && padsAreSet;
}

bool DrvAudConfigAecParam(u32 rateHz) {
    const std::optional<Rate> rate = CheckedBaseRate(rateHz);
    return rate && HalAudSrcSetRate(*rate);
}

}  // namespace vemo::audio
