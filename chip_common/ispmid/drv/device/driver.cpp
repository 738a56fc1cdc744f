// The middleware's start-up and shutdown, and the platform driver that makes its device files.
#include <platform/link.h>

#include "base/device_tree.h"
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "ispmid/drv/debug.h"
#include "ispmid/drv/device/event_device.h"
#include "ispmid/drv/device/mailbox_device.h"
#include "ispmid/drv/device/test_capture.h"
#include "ispmid/drv/device/test_queue.h"
#include "ispmid/drv/device/test_report.h"
#include "ispmid/drv/device/tool_device.h"
#include "ispmid/drv/device/ttl_output.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/tuning_file.h"
#include "module/steps.h"

extern "C" {
int ispsclttl = 0;
}

namespace vemo::ispmid {

constinit Mutex gToolLock;

namespace {

constexpr std::string_view kDefaultIspRoot = "/config/iqfile";
constexpr const char* kClassDeviceName = "ispmid0";

struct Nodes {
    ClassDevice classDevice{kClassDeviceName};
    Handle<CamLink, CamLinkRemove> link;
    MiscDevice tool;
    MiscDevice events;
    MiscDevice mailbox;
};

constinit Slot<Nodes> gNodes;
constinit PlatformDriver gDriver;

void ispmid_info_show(PageWriter& page) {
    const CoreLock lock;
    CameraDebugShowInfo(page);
}

void ispmid_sclen_show(PageWriter& page) {
    page.Printf("ispsclttl = %d\n", ispsclttl);
}

int ispmid_sclen_store(std::string_view text) {
    ispsclttl = ParseLeadingNumber(text).value_or(0) != 0 ? 1 : 0;
    CameraSetSCL2TTL(ispsclttl);
    ISP_LOG_LIMITED(kIspLogInfo, "[ispmid_sclen_store] ispsclttl = %d\n", ispsclttl);
    return 0;
}

void isproot_show(PageWriter& page) {
    const CoreLock lock;
    page.Append(_GetIspRootPath());
}

int isproot_store(std::string_view text) {
    const CoreLock lock;
    SetIspRootPath({text.data(), std::min(text.find_first_of("\r\n"), text.size())});
    ISP_LOG_LIMITED(kIspLogInfo, "set isp root: %s\n", _GetIspRootPath());
    return 0;
}

constexpr Attribute kAttributes[] = {
    {"ispmid_info", kReadOnly, ispmid_info_show},
    {"ispmid_sclen", kReadWrite, ispmid_sclen_show, ispmid_sclen_store},
    {"isproot", kReadWrite, isproot_show, isproot_store},
};

long ispmid_fread(CamFile*, CamUserMemory*, size_t) {
    return 0;
}

constexpr CamFileOps kToolOperations{
    .open = nullptr,
    .release = nullptr,
    .read = ispmid_fread,
    .write = ispmid_fwrite,
    .ioctl = ispmid_ioctl,
    .poll = nullptr,
};

// Cameras work without these files, so one that cannot be made does not fail the probe.
int korva_ispmid_probe(CamPlatformDevice* device) {
    Nodes& nodes = gNodes.Emplace();
    nodes.tool.Register("ispmid", kToolOperations);
    AddFeNode(nodes.events);
    AddCusApiNode(nodes.mailbox);

    if (!nodes.classDevice.ReserveNumber()) {
        ISP_ERROR("ispmid major number allocation is failed\n");
    }
    if (nodes.classDevice.Create(kAttributes)) {
        nodes.link.Reset(CamPlatformDeviceLink(device, nodes.classDevice.Device(), kClassDeviceName));
    }

    ISP_INFO("ispsclttl:%d\n", ispsclttl);
    CameraSetSCL2TTL(ispsclttl);
    return 0;
}

int korva_ispmid_remove(CamPlatformDevice*) {
    gNodes.Reset();
    return 0;
}

int ispmid_suspend(CamPlatformDevice* device) {
    return device != nullptr ? 0 : -CAM_EINVAL;
}

int ispmid_resume(CamPlatformDevice* device) {
    return device != nullptr ? 0 : -CAM_EINVAL;
}

constexpr const char* kCompatibles[] = {"velq,ispmid", nullptr};
constexpr CamPlatformDriver kDriver{"velq-ispmid",       kCompatibles,   korva_ispmid_probe,
                                    korva_ispmid_remove, ispmid_suspend, ispmid_resume};

}  // namespace
}  // namespace vemo::ispmid

using namespace vemo::ispmid;

int IspMid_Driver_Init() {
    ISP_INFO("[%s]\n", __func__);
    IspMidEarlyInit();
    SetIspRootPath(kDefaultIspRoot);

    const int result = gDriver.Register(kDriver);
    if (result != 0) {
        ISP_ERROR("[%s] Driver register fail !!!\n", __func__);
    }
    return result;
}

// The files go first, since they lead into the core; what a tool left goes last, when no channel can use it any more.
void IspMid_Driver_Exit() {
    gDriver.Unregister();
    CameraFinalRelease();
    ReleaseCaptureBuffer();
    ReleaseTestQueue();
    CloseReport();
    ISP_INFO("[%s]\n", __func__);
}
