#include "ispmid/drv/device/ttl_output.h"

#include "ispmid/hal/bring_up.h"

namespace vemo::ispmid {
namespace {

// Only the module parameter can give this; the sysfs file stores 0 or 1.
constexpr u32 kArmed = 0x77;

constinit u32 g_nIspMid_Scl2Ttl_1920x1080_800x480_En = 0;

}  // namespace

void CameraSetSCL2TTL(u32 value) {
    g_nIspMid_Scl2Ttl_1920x1080_800x480_En = value;
}

u32 CameraGetSCL2TTL() {
    return g_nIspMid_Scl2Ttl_1920x1080_800x480_En;
}

s32 CameraSCL2TTL_Init(const CameraOpenAttr* attr) {
    if (attr == nullptr) {
        return 1;
    }
    if (CameraGetSCL2TTL() == kArmed) {
        CameraConfig_VIF_Pattern_Gen_Interface(true, attr->width, attr->height);
    }
    return 0;
}

}  // namespace vemo::ispmid
