// /dev/sensor_earlyinit, whose one command is "trigger FPS-X1000 SHUTTER-US GAIN-X1024".
#include "base/device_tree.h"
#include "base/memory.h"
#include "base/nodes.h"
#include "base/text_command.h"
#include "base/time.h"
#include "sensorif/drv/early_init.h"

namespace vemo::sensorif {
namespace {

constinit PlatformDriver gDriver;
constinit Slot<MiscDevice> gDevice;

void DrvEarlyInitUt(const char* line) {
    constexpr u32 kCommandBytes = 32768;
    // Root may write any line as often as it likes.
    VEMO_PRINT_LIMITED("[%s] , arg=%s\n", __func__, line);
    const Words<4> words(line);
    if (words[0] != "trigger") {
        return;
    }
    CamOsPrintf("EarlyInit sensor, fpsX1000=%d, Shutter_us=%d, GainX1024=%d\n", words.Number(1), words.Number(2),
                words.Number(3));
    const DirectMemory commands("EarlyInit", kCommandBytes);
    if (!commands) {
        return;
    }

    const u32 startMs = ToMs(TimeOfDay());
    qvx_sensor_early_init_ex2({
        .shutterUs = words.Number(2),
        .gain = words.Number(3),
        .fpsX1000 = static_cast<u16>(words.Number(1)),
        .commands = commands.data(),
        .commandsBus = commands.Bus(),
        .commandsSize = commands.size(),
    });
    while (DrvEarlyInitGetStatusEx() == 0) {
    }
    CamOsPrintf("********** CMDQ takes %u ms ***********\n", ToMs(TimeOfDay()) - startMs);
}

long vq_sensor_earlyinit_fwrite(CamFile*, const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return ServeTextCommand<DrvEarlyInitUt>(__func__, printer, true, buffer, size);
}

constexpr CamFileOps kFileOps{
    .read = ReadNothing,
    .write = vq_sensor_earlyinit_fwrite,
    .ioctl = [](CamFile*, u32, CamUserMemory*) { return 0L; },
};

int vq_sensor_earlyinit_probe(CamPlatformDevice*) {
    return gDevice.Emplace().Register("sensor_earlyinit", kFileOps) ? 0 : -CAM_ENOMEM;
}

int vq_sensor_earlyinit_remove(CamPlatformDevice*) {
    gDevice.Reset();
    return 0;
}

constexpr const char* kCompatibles[] = {"velq,sensor_earlyinit", nullptr};
constexpr CamPlatformDriver kDriver{"velq,sensor_earlyinit", kCompatibles, vq_sensor_earlyinit_probe,
                                    vq_sensor_earlyinit_remove};

}  // namespace

int vq_sensor_earlyinit_init_driver() {
    return gDriver.Register(kDriver);
}

void vq_sensor_earlyinit_exit_driver() {
    gDriver.Unregister();
}

}  // namespace vemo::sensorif
