/*
 * Carries out a request on a logical device by calling the parts its descriptor names: DMA
 * channel, analog path, I2S port, digital microphone, converter and gain stages. Configuring or
 * switching a part the descriptor lacks counts as success, but setting a gain on a device without
 * the stage is refused. Settings are checked before the first hardware call; after that,
 * configuring, opening and closing run all their steps even past a failed one and combine the
 * results. The status record follows along: a configuration that worked fills in the format, and
 * Start, Stop and Close set the enabled flag.
 */
#include "audio/drv/device.h"

#include <algorithm>

#include "audio/drv/controls.h"
#include "audio/drv/pcm.h"
#include "audio/drv/ports.h"
#include "audio/hal/log.h"
#include "base/sync.h"

namespace vemo::audio {
namespace {

// Each analog level as a level of the ADC and one of the microphone amplifier before it.
struct AnalogGain {
    u8 adc;
    u8 micAmp;
};
// The index is the level that SetAnalogGain takes, 0 to 21. The ADC level does not rise
// throughout: level 9 is {9, 0}, level 10 steps back to ADC 8 with the amplifier at 1, and level
// 12 is {2, 4}. Entries have to stay within 0 to 9 for the ADC and 0 to 5 for the amplifier.
constexpr AnalogGain kAnalogGains[] = {
    {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {8, 1},
    {9, 1}, {2, 4}, {3, 4}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5},
};

// Capture and playback share the analog power and the master clock. One that is still being powered up does not count
// as a user yet, so the other must not look meanwhile.
constinit Mutex gPathLock;

bool SetRoutes(std::span<const AudMuxSetting> routes) {
    bool ok = true;
    for (const AudMuxSetting& route : routes) {
        // The compound assignment does not short-circuit, so a route that fails does not keep the
        // later ones from being set.
        ok &= DrvAudSetMux(route.mux, route.value);
    }
    return ok;
}

bool IsTdm(u32 mode) {
    return mode == AUD_TDM_MASTER || mode == AUD_TDM_SLAVE;
}

bool CheckMasterClock(const Device& device, const AudI2sConfig& config) {
    if (config.masterClock > kLastMasterClock) {
        CamOsPrintf("[AUDIO ERROR]in %s, I2S Mck %d  error\n", device.caller, config.masterClock);
        return false;
    }
    return true;
}

// In the order of the messages; an input's master clock comes before its rate.
bool CheckI2sConfig(const Device& device, const AudI2sConfig& config) {
    const char* caller = device.caller;
    if (config.width > AUD_WIDTH_32) {
        CamOsPrintf("[AUDIO ERROR]in %s, bitwidth %d  error\n", caller, config.width);
        return false;
    }
    if (config.format > 1) {
        CamOsPrintf("[AUDIO ERROR]in %s, I2S format %d  error\n", caller, config.format);
        return false;
    }
    if (config.wireMode > 1) {
        CamOsPrintf("[AUDIO ERROR]in %s, I2S wire mode %d  error\n", caller, config.wireMode);
        return false;
    }
    if (device.IsInput() && !CheckMasterClock(device, config)) {
        return false;
    }
    if (!BaseRateOf(config.sampleRate)) {
        CamOsPrintf("[AUDIO ERROR]in %s, I2S Sample Rate %d  error\n", caller, config.sampleRate);
        return false;
    }
    // A mode beyond the last known one is refused without a message. Past this point ConfigureI2s
    // can take whatever is neither of the two master modes as a slave.
    if (config.mode > AUD_TDM_SLAVE) {
        return false;
    }
    // TDM takes exactly 4 or 8 channels, so 2 and 6 are refused here although they would pass the
    // test for an even count below.
    if (IsTdm(config.mode) && config.channels != 4 && config.channels != 8) {
        CamOsPrintf("[AUDIO ERROR]in %s, channel %u  error\n", caller, config.channels);
        return false;
    }
    if (config.channels % 2 != 0) {
        CamOsPrintf("[AUDIO ERROR]in %s, pstI2sConfig->u16Channels = %d  error\n", caller, config.channels);
        return false;
    }
    return device.IsInput() || CheckMasterClock(device, config);
}

bool CheckCaptureFormat(const Device& device, const AudPcmConfig& config) {
    constexpr u16 kChannelCounts[] = {1, 2, 4, 8};
    if (std::ranges::count(kChannelCounts, config.channels) == 0) {
        CamOsPrintf("[AUDIO ERROR]In function %s, Device Id = %d, Channel not support !\n", device.caller, device.id);
        return false;
    }
    // Capture is 16 bits only; the wider samples that ConfigurePcm can set up are for playback.
    if (config.width != AUD_WIDTH_16) {
        CamOsPrintf("[AUDIO ERROR]In function %s, Device Id = %d, BitWidth not support !\n", device.caller, device.id);
        return false;
    }
    return true;
}

// The analog path, the I2S port and the HDMI path, as far as the device has them.
bool SwitchPaths(const AudDevDesc& desc, bool on) {
    const Guard guard(gPathLock);
    bool ok = true;
    if (desc.analog) {
        ok &= DrvAudEnableAtop(*desc.analog, on);
    }
    if (desc.i2s) {
        ok &= DrvAudEnableI2s(*desc.i2s, on);
    }
    if (desc.feedsHdmi) {
        ok &= DrvAudEnableHdmi(on);
    }
    return ok;
}

bool SwitchDigitalMic(const AudDevDesc& desc, bool on) {
    return !desc.digitalMic || DrvAudDigMicEnable(on);
}

bool RefuseGain(const Device& device) {
    CamOsPrintf("[AUDIO ERROR]In function %s, Device Id = %d, DPGA not support !\n", device.caller, device.id);
    return false;
}

}  // namespace

bool Device::ConfigureI2s(const AudI2sConfig& config) const {
    const std::optional<Rate> rate = BaseRateOf(config.sampleRate);
    // The order decides what is logged: a device without a port is refused silently, and
    // CheckI2sConfig reports an unknown rate itself. The last test only makes sure that the rate
    // can be dereferenced below.
    if (!desc.i2s || !CheckI2sConfig(*this, config) || !rate) {
        return false;
    }
    // The width can be cast because CheckI2sConfig has refused anything above AUD_WIDTH_32. Wire
    // mode 0 is the one in which the port has clock wires of its own.
    const PortConfig port{
        .tdm = IsTdm(config.mode),
        .role = config.mode == AUD_I2S_MASTER || config.mode == AUD_TDM_MASTER ? ClockRole::Master : ClockRole::Slave,
        .format = config.format,
        .width = SlotWidth{config.width},
        .masterClock = config.masterClock,
        .channels = config.channels,
        .rate = *rate,
        .ownClockWires = config.wireMode == 0,
        .privateConfig = desc.i2sPrivate,
    };
    const bool routed = SetRoutes(desc.i2sRoutes);
    // The port call stands left of the &&, so the port is configured even if a route failed, and
    // the failure still shows in the result.
    return DrvAudConfigI2s(*desc.i2s, port) && routed;
}

bool Device::ConfigurePcm(const AudPcmConfig& config) const {
    // Every width but AUD_WIDTH_32 becomes 16 bits here. That is why the test below looks at the
    // width in the config: in the parameters, one out of range could no longer be told from 16.
    const DmaParam param{
        .ring = static_cast<u8*>(config.ring),
        .ringAddress = config.ringAddress,
        .ringBytes = config.ringBytes,
        .channels = config.channels,
        .sampleBits = config.width == AUD_WIDTH_32 ? u16{32} : u16{16},
        .rateHz = config.sampleRate,
        .periodBytes = config.periodBytes,
        .interleaved = config.interleaved != 0,
        .binding = desc.binding,
    };
    // The channel may be another device's and running, so nothing is written for a call that it would refuse.
    if (config.width > AUD_WIDTH_32 || (IsInput() && !CheckCaptureFormat(*this, config)) ||
        !AcceptsDmaParam(desc.dma, param)) {
        return false;
    }

    bool ok = !desc.adc || DrvAudAdcSetMux(*desc.adc);
    ok &= DrvAudMonoEnable(desc.dma, config.channels == 1);
    ok &= SetRoutes(desc.routes);
    ok &= !desc.digitalMic || DrvAudConfigDigMicParam(config.channels, config.sampleRate);
    ok &= !desc.usesConverter || DrvAudConfigAecParam(config.sampleRate);
    ok &= DrvAudConfigDmaParam(desc.dma, param);
    // After a partial failure the status keeps the format of the last configuration that worked
    // completely.
    if (ok) {
        status.channels = param.channels;
        status.sampleBits = param.sampleBits;
    }
    return ok;
}

bool Device::Open() const {
    // Opening ends with the channel prepared, so Start can follow directly. A failed step neither
    // stops the later ones nor undoes the earlier ones; as Close also runs all its steps, it can
    // take down a device that opened only in part.
    bool ok = SwitchDigitalMic(desc, true);
    ok &= DrvAudOpenDma(desc.dma);
    ok &= SwitchPaths(desc, true);
    ok &= DrvAudPrepareDma(desc.dma);
    return ok;
}

bool Device::Close() const {
    bool ok = DrvAudCloseDma(desc.dma);
    // Cleared whatever the DMA channel answered, unlike in Stop, where a failure leaves the flag
    // as it was.
    status.enabled = false;
    ok &= SwitchDigitalMic(desc, false);
    ok &= SwitchPaths(desc, false);
    return ok;
}

bool Device::Start() const {
    if (!DrvAudStartDma(desc.dma)) {
        return false;
    }
    status.enabled = true;
    return true;
}

bool Device::Stop() const {
    if (!DrvAudStopDma(desc.dma)) {
        return false;
    }
    status.enabled = false;
    return true;
}

bool Device::PrepareToRestart() const {
    // Stopping takes the channel back to the state from which it can be prepared. Preparing is
    // tried even if the stop failed, but the result is then false. The enabled flag is not
    // touched, so the device still shows as enabled meanwhile.
    const bool stopped = DrvAudStopDma(desc.dma);
    return DrvAudPrepareDma(desc.dma) && stopped;
}

bool Device::SetGain(s8 gain, u32 channel, std::optional<u8> fading) const {
    // Needed because all_of is true for an empty range: without it, a device that has no stages
    // would report success.
    if (desc.gains.empty()) {
        return RefuseGain(*this);
    }
    const auto setFading = [&](Dpga dpga) { return !fading || DrvAudDpgaSetGainFading(dpga, *fading, channel); };
    const auto setGain = [&](Dpga dpga) { return DrvAudDpgaSetGain(dpga, gain, channel); };
    // All stages get their fading before the first one gets its gain. Here the first failure ends
    // the work: if a fading is refused, no gain is set, and if a gain is refused, the stages after
    // it keep theirs.
    return std::ranges::all_of(desc.gains, setFading) && std::ranges::all_of(desc.gains, setGain);
}

bool Device::SetConverterGain(s8 gain, u32 channel) const {
    return desc.converterGain ? DrvAudDpgaSetGain(*desc.converterGain, gain, channel) : RefuseGain(*this);
}

bool Device::SetAnalogGain(u32 level, u32 channel) const {
    if (level >= std::size(kAnalogGains)) {
        CamOsPrintf("[AUDIO ERROR]%s unsupported Gain (0~21)\n", caller);
        return false;
    }
    // Line-in does not pass through the microphone amplifier, so only the ADC column counts for
    // it: level 12 sets ADC level 2 and leaves the amplifier alone. A device without an ADC is
    // refused without a message.
    return desc.adc && DrvAudSetAdcGain(*desc.adc, kAnalogGains[level].adc, channel) &&
           (*desc.adc == kLineIn || DrvAudSetMicAmpGain(*desc.adc, kAnalogGains[level].micAmp, channel));
}

}  // namespace vemo::audio
