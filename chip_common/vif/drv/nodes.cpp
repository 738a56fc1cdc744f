/*
 * Connects the driver to user space. A misc device takes text commands by write and a sensor reset
 * by ioctl, and two read-only attributes print interrupt counts and input state for the enabled
 * channels. The constructor of Nodes registers both parts, and if one fails it logs this and still
 * tries the other.
 */
#include "vif/drv/nodes.h"

#include "base/ioctl_number.h"
#include "base/text_command.h"
#include "base/user.h"
#include "vif/drv/commands.h"
#include "vif/drv/context.h"
#include "vif/drv/interrupt.h"
#include "vif/hal/input.h"
#include "vif/hal/log.h"
#include "vif/sensor_pins.h"

namespace vemo::vif {
namespace {

struct ResetSensorArgument {
    u32 pad;
    u32 polarity;
    u32 mclk;
    u32 reserved[21];
};
// The size is part of the ioctl number, so the structure must stay at 24 words: three fields and
// 21 reserved ones.
VEMO_ASSERT_SIZE(ResetSensorArgument, 96);

constexpr u32 kIoctlResetSensor = IoctlNumber(IoctlDirection::Read, 'V', 0x42, sizeof(ResetSensorArgument));
// Pins the number that user programs pass: 0x60 is the size of 96 bytes, 0x56 is 'V' and 0x42 is
// the command.
static_assert(kIoctlResetSensor == 0x80605642);

long vif_fwrite(CamFile*, const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return ServeTextCommand<DrvVifUt>(__func__, printer, (VIFLogGetEn() & kLogInfo) != 0, buffer, size);
}

long vif_ioctl(CamFile*, u32 command, CamUserMemory* argument) {
    if (IoctlType(command) != 'V') {
        return -CAM_ENOTTY;
    }
    // An unknown command of type 'V' is logged and answered with 0, while a different type gets
    // -CAM_ENOTTY above.
    if (command != kIoctlResetSensor) {
        VIF_DEBUG("Invalid ioctl command\n");
        return 0;
    }
    ResetSensorArgument reset;
    // The argument is copied into kernel memory before a field is read, and a failed copy ends the
    // call before the sensor is touched.
    if (!CopyFromUser(reset, argument)) {
        return -CAM_EFAULT;
    }
    VIF_DEBUG("Ch %d Reset Polarity=%d, mclk=%d\n", reset.pad, reset.polarity, reset.mclk);
    DrvVif_SensorReset(reset.pad, reset.polarity);
    return 0;
}

constexpr CamFileOps vif_fops{.read = ReadNothing, .write = vif_fwrite, .ioctl = vif_ioctl};

// The loop and heading that both attributes share. Disabled channels are left out, so the page is
// empty when none runs.
void ShowEnabledChannels(PageWriter& page, void (*show)(u32 channel, PageWriter& page)) {
    for (u32 channel = 0; channel < kChannelCount; ++channel) {
        if (DrvVif_GetPhyChnStatus(channel)) {
            page.Printf("== VIF CH-%d ==\n", channel);
            show(channel, page);
            page.Append("\n");
        }
    }
}

void DrvVif_ShowInfo(u32 channel, PageWriter& page) {
    page.Printf("INTF_MODE = %d\n", DrvVif_GetIntfMode(GroupOf(channel)));
    HalVif_ShowInfo(channel, page);
}

void vif_ints_show(PageWriter& page) {
    ShowEnabledChannels(page, DrvVif_IntShow);
}

void vif_info_show(PageWriter& page) {
    ShowEnabledChannels(page, DrvVif_ShowInfo);
}

constexpr Attribute kAttributes[] = {{"vif_ints", kReadOnly, vif_ints_show}, {"vif_info", kReadOnly, vif_info_show}};

}  // namespace

Nodes::Nodes() {
    if (!_misc.Register("vif", vif_fops)) {
        VIF_DEBUG("[VIF] failed to register the misc device\n");
    }
    // The attributes need a device number, so without one they are not created.
    if (_classDevice.ReserveNumber()) {
        _classDevice.Create(kAttributes);
    } else {
        VIF_WARN("[%s]Failed to allocate device number\n", __func__);
    }
}

}  // namespace vemo::vif
