// The register bits behind these switches are active low.
#include "vif/sensor_pins.h"

#include "vif/drv/configure.h"
#include "vif/drv/context.h"
#include "vif/hal/input_fields.h"
#include "vif/hal/log.h"
#include "vif/hal/pads.h"

namespace vemo::vif {
namespace {

int DrivePin(const InputField& pin, u32 pad, u32 on) {
    u32 channel = 0;
    // The pin fields are addressed by channel, so the pad has to be translated first.
    if (!IsProbed() || HalVif_GetChnBySNRPadID(pad, &channel) != 0) {
        return -1;
    }
    // Inverted for the active-low bits: an `on` of 1 writes 0, which holds the sensor in reset.
    pin(channel, on == 0);
    return 0;
}

}  // namespace

int DrvVif_SensorReset(u32 pad, u32 on) {
    return DrivePin(HalVif_SensorReset, pad, on);
}

int DrvVif_SensorPdwn(u32 pad, u32 on) {
    return DrivePin(HalVif_SensorPowerDown, pad, on);
}

int DrvVif_SetMclk(u32 pad, u32 on, u32 rateKhz) {
    if (!IsProbed()) {
        return -1;
    }
    // Switching off gates the clock, whatever rate was passed.
    if (on == 0) {
        HalVif_SetMCLK(pad, true, 0);
        return 0;
    }
    return HalVif_SetMCLK(pad, false, rateKhz);
}

int DrvVif_QueryMCLK(u32 pad, u32 rateKhz) {
    return HalVif_QueryMCLK(pad, rateKhz);
}

int DrvVif_SetMclk_Ext(u32 /*group*/, u32 setting) {
    // The setting is only checked for the log: 5 passes silently, 6 warns, and both return 0.
    if (setting > kLastExternalMclkSetting) {
        VIF_WARN("[VIF] Invalid MCLK Setting for channel for BT656");
    }
    return 0;
}

extern "C" int DrvVif_SetIOPad(u32 pad, u32 busType, u32 padMode) {
    if (pad >= kVifPadCount) {
        return -2;
    }
    // A bad pad gives -2 even before probing, and a good one gives -1 until then.
    if (!IsProbed()) {
        return -1;
    }
    HalVifSetAllPadIn(pad, false);
    return HalVif_SetIOPad(pad, busType, padMode);
}

}  // namespace vemo::vif
