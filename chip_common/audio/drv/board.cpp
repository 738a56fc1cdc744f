/*
 * Reads the audio block's settings from the device tree and keeps what must outlast the read: the
 * interrupt number, the amplifiers' GPIOs and the clock. DrvAudApiDtsInit calls the readers in
 * turn; pad and port values go straight on to the register layer, through tables that pair a
 * property with its setter. A property that is missing leaves the default in place, and since init
 * returns nothing, the log is the only sign of it. The amplifier calls work on what init stored,
 * so they come after it, and ReleaseBoard gives back the GPIOs and the clock.
 */
#include "audio/drv/board.h"

#include <platform/board.h>

#include "audio/hal/analog.h"
#include "audio/hal/digital_mic.h"
#include "audio/hal/i2s.h"
#include "audio/hal/log.h"
#include "audio/hal/pads.h"
#include "base/clock.h"

namespace vemo::audio {
namespace {

// Marks an absent amplifier. It is the default, and the device tree may give it too, for a board
// with only one amplifier.
constexpr u32 kNoGpio = 0xFFFF;
constexpr u32 kAmplifierPadFunction = 0xF0000;
constexpr u32 kGpioPadMode = 0;

struct Amplifier {
    u32 gpio = kNoGpio;
    // Any nonzero value means that a high level switches the amplifier on.
    u32 activeLevel = 1;
    // True only while the GPIO is ours, so that ReleaseBoard frees nothing that was not requested.
    bool held = false;

    bool Exists() const { return gpio != kNoGpio; }
};

constinit u32 gIrqNumber = 0;
constinit Amplifier gAmplifiers[kAmplifierCount];
constinit Slot<Clock> gClock;

// A pad mode comes from the pad-mux service when that is active, and otherwise from the device tree.
struct PadSetting {
    const char* property;
    void (*set)(u32 mode);
    u32 serviceFunction;
    int firstServiceMode;  // which stands for mode 1
    int lastServiceMode;
};

constexpr PadSetting kPadSettings[] = {
    {"i2s-tx-padmux", HalAudPriSetPadMuxI2sTdmTx, 0x110004, 261, 270},
    {"i2s-rx-padmux", HalAudPriSetPadMuxI2sTdmRx, 0x110001, 250, 260},
    {"digmic-padmux", HalAudPriSetPadMuxDmic, 0x90002, 287, 296},
    {"i2smck-padmux", HalAudPriSetPadMuxMck, 0xF0001, 243, 249},
    {"i2s-trx-shared-padmux", HalAudPriSetPadMuxI2sMode, 0xA0001, 271, 277},
};

// A property of one cell, or of two.
struct PortSetting {
    const char* property;
    void (*save)(u32 value);
    // Set in place of save for a property of two cells; this pointer decides how many cells
    // ReadPortSettings asks for.
    void (*savePair)(u8 first, u8 second) = nullptr;
    bool reportsAbsence = true;
};

constexpr PortSetting kPortSettings[] = {
    {"keep-i2s-clk", HalAudI2sSetKeepClk},
    {"i2s-pcm", HalAudI2sSetPcmMode, nullptr, false},
    {"i2s-rx-tdm-ws-pgm", HalAudI2sSaveRxTdmWsPgm},
    {"i2s-rx-tdm-ws-width", HalAudI2sSaveRxTdmWsWidth},
    {"i2s-rx-tdm-ws-inv", HalAudI2sSaveRxTdmWsInv},
    {"i2s-rx-tdm-ch-swap", nullptr, HalAudI2sSaveRxTdmChSwap},
    {"i2s-tx-tdm-ws-pgm", HalAudI2sSaveTxTdmWsPgm},
    {"i2s-tx-tdm-ws-width", HalAudI2sSaveTxTdmWsWidth},
    {"i2s-tx-tdm-ws-inv", HalAudI2sSaveTxTdmWsInv},
    {"i2s-tx-tdm-ch-swap", nullptr, HalAudI2sSaveTxTdmChSwap},
    {"i2s-tx-tdm-active-slot", HalAudI2sSaveTxTdmActiveSlot},
};

// In the order of BitClockModes, which ReadBitClockModes fills by the same index.
constexpr const char* kBitClockProperties[] = {"dmic-bck-mode-8k", "dmic-bck-mode-16k", "dmic-bck-mode-32k",
                                               "dmic-bck-mode-48k"};

bool HasAmplifiers() {
    return gAmplifiers[0].Exists() || gAmplifiers[1].Exists();
}

void ReportMissingNode(const char* caller) {
    CamOsPrintf("[AUDIO ERROR]%s, Failed to find device node !\n", caller);
    CamOsPrintf("[AUDIO ERROR]IRQ ID will use default:%d !\n", gIrqNumber);
    for (u32 index = 0; index < kAmplifierCount; ++index) {
        const Amplifier& amplifier = gAmplifiers[index];
        CamOsPrintf(index == 0 ? "[AUDIO ERROR]amp-gpio chn0 will use default:%d %d !\n"
                               : "[AUDIO ERROR]amp-gpio chn1 will use default:%d %d !\n",
                    amplifier.gpio, amplifier.activeLevel);
    }
    CamOsPrintf("[AUDIO ERROR]All padmux will use default !\n");
}

// Only the first amplifier's pad is asked of the service. The second keeps the GPIO that the
// device tree gave.
void HalAudOsApiChangeAmpGpio(Amplifier& amplifier, u32 index) {
    if (index == 0) {
        amplifier.gpio = static_cast<u32>(kdrv_padmux_getpad(kAmplifierPadFunction));
    }
}

void ReadAmplifiers(DeviceNode node, const char* caller) {
    // Two cells for each amplifier, the GPIO and then its active level: 12, 1, 65535, 0 puts the
    // first on GPIO 12, active high, and leaves the second absent.
    u32 cells[2 * kAmplifierCount];
    const bool found = node.Read("amp-gpio", cells);
    if (!found) {
        CamOsPrintf("[AUDIO ERROR]%s, Failed to gpio_request amp-gpio !\n", caller);
    }
    for (u32 index = 0; index < kAmplifierCount; ++index) {
        Amplifier& amplifier = gAmplifiers[index];
        if (!found) {
            CamOsPrintf(index == 0 ? "[AUDIO ERROR]%s, amp-gpio chn0 will use default:%d %d !\n"
                                   : "[AUDIO ERROR]%s, amp-gpio chn1 will use default:%d %d !\n",
                        caller, amplifier.gpio, amplifier.activeLevel);
        }
        // A GPIO that is already held stays untouched when init runs again. Reading it anew would
        // overwrite the number that ReleaseBoard has to free, and would request the pin twice.
        if (!found || amplifier.held) {
            continue;
        }
        amplifier = {cells[2 * index], cells[2 * index + 1]};
        // The service's answer must be in place before the request below, which is for the final
        // pin.
        if (kdrv_padmux_active()) {
            HalAudOsApiChangeAmpGpio(amplifier, index);
        }
        amplifier.held = amplifier.Exists() && CamGpioRequest(amplifier.gpio, "amp-gpio") == 0;
        if (amplifier.Exists() && !amplifier.held) {
            CamOsPrintf(index == 0 ? "[AUDIO ERROR]%s, Failed to gpio_request amp-gpio chn0 !\n"
                                   : "[AUDIO ERROR]%s, Failed to gpio_request amp-gpio chn1 !\n",
                        caller);
        }
    }
}

void HalAudOsApiPreSetAllPadmux() {
    for (const PadSetting& pad : kPadSettings) {
        const int mode = kdrv_padmux_getmode(pad.serviceFunction);
        // The service numbers its modes in one range for each function, while the setters count
        // from 1 and take 0 for none. For i2s-tx-padmux, 261 becomes 1, 263 becomes 3 and 270
        // becomes 10; 260 or 271 lies outside and becomes 0.
        pad.set(mode >= pad.firstServiceMode && mode <= pad.lastServiceMode ? mode - pad.firstServiceMode + 1 : 0);
    }
}

void ReadPadModes(DeviceNode node, const char* caller) {
    for (const PadSetting& pad : kPadSettings) {
        if (const std::optional<u32> mode = node.U32(pad.property)) {
            pad.set(*mode);
        } else {
            CamOsPrintf("[AUDIO ERROR]%s, Failed to gpio_request %s !\n", caller, pad.property);
            CamOsPrintf("[AUDIO ERROR]%s, %s will use default !\n", caller, pad.property);
        }
    }
}

void ReportMissing(const char* property, const char* caller) {
    CamOsPrintf("[AUDIO ERROR]%s, Failed to get %s attr !\n", caller, property);
}

void ReadPortSettings(DeviceNode node, const char* caller) {
    for (const PortSetting& setting : kPortSettings) {
        u32 cells[2];
        if (!node.Read(setting.property, {cells, setting.savePair != nullptr ? 2u : 1u})) {
            if (setting.reportsAbsence) {
                ReportMissing(setting.property, caller);
            }
        } else if (setting.savePair != nullptr) {
            setting.savePair(static_cast<u8>(cells[0]), static_cast<u8>(cells[1]));
        } else {
            setting.save(cells[0]);
        }
    }
}

// The four modes are taken together or not at all.
void ReadBitClockModes(DeviceNode node, const char* caller) {
    BitClockModes modes;
    for (size_t index = 0; index < modes.size(); ++index) {
        const std::optional<u32> mode = node.U32(kBitClockProperties[index]);
        if (!mode) {
            ReportMissing(kBitClockProperties[index], caller);
            // The modes read so far are dropped with the local array, so the register layer never
            // sees a partial set.
            return;
        }
        modes[index] = static_cast<u8>(*mode);
    }
    HalAudDigMicBckMode(modes);
}

void StartClock(DeviceNode node) {
    // A repeated init must not replace a clock that is running.
    if (gClock && gClock->IsOn()) {
        return;
    }
    if (Clock& clock = gClock.Emplace(node, 0)) {
        clock.On();
    } else {
        CamOsPrintf("[AUDIO ERROR]Get audio clock fail!\n");
    }
}

}  // namespace

void DrvAudApiDtsInit() {
    const DeviceNode node = DeviceNode::Find("velq,audio");
    // Without the node nothing is read or taken: the defaults stay, and the clock is not started.
    if (!node) {
        ReportMissingNode(__func__);
        return;
    }
    gIrqNumber = node.IrqNumber();
    ReadAmplifiers(node, __func__);
    // The two sources are not mixed. While the service is active, the pad-mux properties are not
    // even read.
    if (kdrv_padmux_active()) {
        HalAudOsApiPreSetAllPadmux();
    } else {
        ReadPadModes(node, __func__);
    }
    ReadPortSettings(node, __func__);
    ReadBitClockModes(node, __func__);
    StartClock(node);
}

void ReleaseBoard() {
    for (Amplifier& amplifier : gAmplifiers) {
        // The flag is cleared as it is read, so a second call frees nothing twice, and a later
        // DrvAudApiDtsInit may request the GPIO again.
        if (std::exchange(amplifier.held, false)) {
            camdriver_gpio_free(amplifier.gpio);
        }
    }
    gClock.Reset();
}

// Zero until DrvAudApiDtsInit has found the device node.
u32 DmaIrqNumber() {
    return gIrqNumber;
}

void DrvAudApiAoAmpCtrlInit() {
    for (const Amplifier& amplifier : gAmplifiers) {
        // While the pad-mux service is active the pads are left to it.
        if (amplifier.Exists() && !kdrv_padmux_active()) {
            KDrv_GPIO_PadVal_Set(static_cast<u8>(amplifier.gpio), kGpioPadMode);
        }
    }
}

bool DrvAudApiAoAmpEnable(u32 enable, u32 index) {
    if (index >= kAmplifierCount) {
        // A board without amplifiers gets the same false, but no message.
        if (HasAmplifiers()) {
            CamOsPrintf("[AUDIO ERROR]AmpGpio channel error, in %s\n", __func__);
        }
        return false;
    }
    if (const Amplifier& amplifier = gAmplifiers[index]; amplifier.Exists()) {
        // The level is high when the request and the polarity agree. With activeLevel 0, enable 1
        // drives the pin low and enable 0 drives it high; with activeLevel 1 it is the reverse.
        camdriver_gpio_direction_output(amplifier.gpio, (enable == 1) == (amplifier.activeLevel != 0));
    }
    // An absent amplifier with an index in range counts as success, so callers need not know what
    // the board carries.
    return true;
}

}  // namespace vemo::audio
