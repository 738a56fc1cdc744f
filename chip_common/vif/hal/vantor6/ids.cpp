#include "vif/hal/ids.h"

#include <array>

#include "isrcb/isrcb.h"
#include "vif/hal/log.h"

namespace vemo::vif {
namespace {

// Pads 1 and 2 are crossed over, so the one table serves both directions.
constexpr std::array<u8, kVifPadCount> kPadGroupSwap = {0, 2, 1, 3};

int NoSuch(const char* function, const char* what, u32 number) {
    VIF_DEBUG("[%s] Error, No such %s %d\n", function, what, number);
    return -1;
}

int Answer(u32* output, u32 value) {
    if (output == nullptr) {
        return -1;
    }
    *output = value;
    return 0;
}

}  // namespace

int HalVif_ChnID2PhyChn(u32 channel, u32* physical) {
    return channel < kChannelCount ? Answer(physical, channel) : NoSuch(__func__, "chn", channel);
}

int HalVif_PhyChn2ChnID(u32 physical, u32* channel) {
    return physical < kChannelCount ? Answer(channel, physical) : NoSuch(__func__, "chn", physical);
}

int HalVif_ChnID2DevID(u32 channel, u32* device) {
    return channel < kChannelCount ? Answer(device, channel) : NoSuch(__func__, "dev", channel);
}

int HalVif_DevID2ChnID(u32 device, u32* channel) {
    return device < kVifDeviceCount ? Answer(channel, device) : NoSuch(__func__, "VifDev", device);
}

extern "C" int HalVif_DevID2GroupID(u32 device, u32* group) {
    return device < kVifDeviceCount ? Answer(group, GroupOf(device)) : NoSuch(__func__, "VifDev", device);
}

int HalVif_GroupID2DevID(u32 group, u32* device) {
    return group < kVifGroupCount ? Answer(device, FirstChannelOf(group)) : NoSuch(__func__, "VifDev", group);
}

int HalVif_GetChnBySNRPadID(u32 pad, u32* channel) {
    return pad < kVifPadCount ? Answer(channel, FirstChannelOf(kPadGroupSwap[pad]))
                              : NoSuch(__func__, "sensor pad", pad);
}

int HalVif_GetDevIDBySNRPadID(u32 pad, u32* device) {
    return pad < kVifPadCount ? Answer(device, FirstChannelOf(kPadGroupSwap[pad]))
                              : NoSuch(__func__, "sensor pad", pad);
}

int HalVif_GetSNRPadIDByGroupID(u32 group, u32* pad) {
    return group < kVifGroupCount ? Answer(pad, kPadGroupSwap[group]) : NoSuch(__func__, "group", group);
}

int HalVif_GetPipePort2ISRCBID(u32 pipe, u32 port, u32* source) {
    if (pipe >= kVifPipeCount) {
        return NoSuch(__func__, "vif pipe", pipe);
    }
    return port < kVifPortCount ? Answer(source, isrcb::WdmaDone(RingOf(pipe, port))) : -1;
}

u32 HalVif_GetDefaultCHIDByPIPEID(u32 /*pipe*/) {
    return 0;
}

}  // namespace vemo::vif
