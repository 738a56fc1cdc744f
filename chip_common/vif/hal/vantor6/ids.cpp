/*
 * Translates between channel, device, group, pad, pipe and interrupt-source numbers, and keeps no
 * state. The translations that return a status check the range of their input and then leave the
 * null check to Answer, so the output is written only when the result is 0. Channels, physical
 * channels and devices all share one numbering.
 */
#include "vif/hal/ids.h"

#include "isrcb/isrcb.h"
#include "vif/hal/log.h"

namespace vemo::vif {
namespace {

int Answer(u32* output, u32 value) {
    if (output == nullptr) {
        return -1;
    }
    *output = value;
    return 0;
}

}  // namespace

int HalVif_ChnID2PhyChn(u32 channel, u32* physical) {
    if (channel >= kChannelCount) {
        VIF_DEBUG("[%s] Error, No such chn %d\n", __func__, channel);
        return -1;
    }
    return Answer(physical, channel);
}

int HalVif_PhyChn2ChnID(u32 physical, u32* channel) {
    if (physical >= kChannelCount) {
        VIF_DEBUG("[%s] Error, No such chn %d\n", __func__, physical);
        return -1;
    }
    return Answer(channel, physical);
}

int HalVif_ChnID2DevID(u32 channel, u32* device) {
    if (channel >= kChannelCount) {
        VIF_DEBUG("[%s] Error, No such dev %d\n", __func__, channel);
        return -1;
    }
    return Answer(device, channel);
}

int HalVif_DevID2ChnID(u32 device, u32* channel) {
    if (device >= kVifDeviceCount) {
        VIF_DEBUG("[%s] Error, No such VifDev %d\n", __func__, device);
        return -1;
    }
    return Answer(channel, device);
}

extern "C" int HalVif_DevID2GroupID(u32 device, u32* group) {
    if (device >= kVifDeviceCount) {
        VIF_DEBUG("[%s] Error, No such VifDev %d\n", __func__, device);
        return -1;
    }
    return Answer(group, GroupOf(device));
}

int HalVif_GroupID2DevID(u32 group, u32* device) {
    if (group >= kVifGroupCount) {
        VIF_DEBUG("[%s] Error, No such VifDev %d\n", __func__, group);
        return -1;
    }
    // The group's first channel number serves as its first device number too: group 2 gives 8.
    return Answer(device, FirstChannelOf(group));
}

int HalVif_GetChnBySNRPadID(u32 pad, u32* channel) {
    if (pad >= kVifPadCount) {
        VIF_DEBUG("[%s] Error, No such sensor pad %d\n", __func__, pad);
        return -1;
    }
    return Answer(channel, FirstChannelOf(CrossPadAndGroup(pad)));
}

int HalVif_GetDevIDBySNRPadID(u32 pad, u32* device) {
    if (pad >= kVifPadCount) {
        VIF_DEBUG("[%s] Error, No such sensor pad %d\n", __func__, pad);
        return -1;
    }
    return Answer(device, FirstChannelOf(CrossPadAndGroup(pad)));
}

int HalVif_GetSNRPadIDByGroupID(u32 group, u32* pad) {
    if (group >= kVifGroupCount) {
        VIF_DEBUG("[%s] Error, No such group %d\n", __func__, group);
        return -1;
    }
    // The same function turns pads into groups above and groups into pads here, so it must remain
    // its own inverse for the lookups to agree.
    return Answer(pad, CrossPadAndGroup(group));
}

int HalVif_GetPipePort2ISRCBID(u32 pipe, u32 port, u32* source) {
    if (pipe >= kVifPipeCount) {
        VIF_DEBUG("[%s] Error, No such vif pipe %d\n", __func__, pipe);
        return -1;
    }
    // A port out of range fails without a log line. The source is that of the ring belonging to
    // this pipe and port.
    return port < kVifPortCount ? Answer(source, isrcb::WdmaDone(RingOf(pipe, port))) : -1;
}

// Every pipe gets channel 0, and the argument is not checked.
u32 HalVif_GetDefaultCHIDByPIPEID(u32 /*pipe*/) {
    return 0;
}

}  // namespace vemo::vif
