// The platform driver of the codec family.
#include "base/device_tree.h"
#include "vcodec/family.h"

namespace vemo::vcodec {
namespace {

constinit PlatformDriver gRegistration;

int codec_probe(CamPlatformDevice* device) {
    return jpe_probe != nullptr ? jpe_probe(device) : -CAM_ENODEV;
}

int codec_remove(CamPlatformDevice* device) {
    return jpe_remove != nullptr ? jpe_remove(device) : -CAM_ENODEV;
}

constexpr const char* kCompatibles[] = {"velq,fenwyk-jpe", nullptr};
constexpr CamPlatformDriver venc_drv{"venc", kCompatibles, codec_probe, codec_remove};

}  // namespace
}  // namespace vemo::vcodec

int drv_venc_init() {
    vemo::vcodec::gRegistration.Register(vemo::vcodec::venc_drv);
    return 0;
}

void drv_venc_exit() {
    vemo::vcodec::gRegistration.Unregister();
}
