// The platform driver, and the nodes that it makes.
#include "base/device_tree.h"
#include "base/nodes.h"
#include "base/text_command.h"
#include "module/steps.h"
#include "sensorif/drv/commands.h"
#include "sensorif/drv/info.h"
#include "sensorif/drv/pad.h"
#include "sensorif/drv/work_queue.h"
#include "sensorif/hal/board.h"

namespace vemo::sensorif {
namespace {

struct Nodes {
    MiscDevice misc;
    ClassDevice classDevice{"sensorif0"};
};

constinit PlatformDriver gDriver;
constinit Slot<Nodes> gNodes;

long sensorif_fwrite(CamFile*, const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return ServeTextCommand<DrvSensorIfUt>(__func__, printer, (SNRIFLogGetEn() & kLogInfo) != 0, buffer, size);
}

// Any user may read the report as often as they like.
void ShowReport(PageWriter& page) {
    ShowPads(page, Printer::kLimited);
}

constexpr CamFileOps kFileOps{.read = ReadNothing, .write = sensorif_fwrite, .ioctl = ServeIoctl};
constexpr Attribute kAttributes[] = {{"info", kReadWrite, ShowReport, [](std::string_view) { return 0; }}};

void ReadI2cMasters(DeviceNode node) {
    for (u32 pad = 0; pad < kSensorPadCount; ++pad) {
        char name[24];
        CamOsSnprintf(name, sizeof name, "sensorif_grp%d_i2c", pad);
        if (const std::optional<u32> master = node.U32(name)) {
            SNR_DEBUG("%s:%d\n", name, *master);
            HalSensorSetI2CMaster(pad, *master);
        }
    }
}

bool DrvSensorifInitCommon() {
    DrvSensorCtxInit();
    return SensorIfThreadWqInit(gSensorIfWorkPool);
}

void DrvSensorifDeinitCommon() {
    for (u32 pad = 0; pad < kSensorPadCount; ++pad) {
        StopServing(pad);
    }
    SensorIfThreadWqDeinit(gSensorIfWorkPool);
}

int korva_sensorif_remove(CamPlatformDevice*) {
    gNodes.Reset();
    DrvSensorifDeinitCommon();
    return 0;
}

int korva_sensorif_probe(CamPlatformDevice* device) {
    SNR_DEBUG("sensorif probe\n");
    ReadI2cMasters(DeviceNode(device));
    Nodes& nodes = gNodes.Emplace();
    if (!DrvSensorifInitCommon() || !nodes.misc.Register("sensorif", kFileOps)) {
        korva_sensorif_remove(device);
        return -CAM_ENOMEM;
    }
    if (nodes.classDevice.ReserveNumber()) {
        nodes.classDevice.Create(kAttributes);
    }
    return 0;
}

constexpr const char* kCompatibles[] = {"velq,sensorif", nullptr};
constexpr CamPlatformDriver kDriver{"velq,sensorif", kCompatibles, korva_sensorif_probe, korva_sensorif_remove};

}  // namespace

extern "C" int korva_sensorif_init_driver() {
    return gDriver.Register(kDriver);
}

// Sensors can be registered and started even when no node was probed, so their timers are stopped in any case.
extern "C" void korva_sensorif_exit_driver() {
    gDriver.Unregister();
    DrvSensorifDeinitCommon();
}

}  // namespace vemo::sensorif
