#include <vemo/sensor.h>

#include <algorithm>

#include "base/ioctl_number.h"
#include "base/nodes.h"
#include "base/user.h"
#include "sensorif/drv/commands.h"
#include "sensorif/drv/log.h"

namespace vemo::sensorif {
namespace {

// Every command has the same 84 bytes, which it reads in its own way.
union SensorIfIoctlArg {
    u8 bytes[84];
    struct {
        u32 target;  // a pad, or for gain and notification a VIF channel
        u32 value;
    } word;
    struct {
        u32 pad;
        VemoSnrInfo info;
    } pad;
    struct {
        u32 pad;
        u32 plane;
        VemoSnrPlaneInfo info;
    } plane;
    struct {
        u32 pad;
        u8 index;
        VemoSnrRes res;
    } resolution;
    struct {
        u32 pad;
        u8 mirror;
        alignas(u32) u8 flip;
    } orientation;
    struct {
        u16 master;
        u16 slave;
        u16 reg;
        u16 value;
        SensorI2cFormat format;
    } i2c;
};
VEMO_ASSERT_SIZE(SensorIfIoctlArg, 84);

using Arg = SensorIfIoctlArg;

// Every command has the same direction and size, so a command is this plus its own number.
constexpr u32 kFirstCommand = IoctlNumber(IoctlDirection::Write, 'S', 0, sizeof(Arg));
static_assert(kFirstCommand == 0x40545300);

template <int (*set)(u32, u32)>
int SetWord(Arg& arg) {
    return set(arg.word.target, arg.word.value);
}

template <int (*get)(u32, u32*)>
int GetWord(Arg& arg) {
    return get(arg.word.target, &arg.word.value);
}

int GetInfo(Arg& arg) {
    return Vemo_SNR_GetInfo(arg.pad.pad, &arg.pad.info);
}

int GetPlaneInfo(Arg& arg) {
    return Vemo_SNR_GetPlaneInfo(arg.plane.pad, arg.plane.plane, &arg.plane.info);
}

int Enable(Arg& arg) {
    return Vemo_SNR_SensorEnable(arg.word.target);
}

int ApplyGain(Arg& arg) {
    const int result = DrvSensorSetGain(arg.word.target, arg.word.value);
    return result != 0 ? result : DrvSensorAeNotify(arg.word.target, kSensorAeChanged);
}

int SetResolution(Arg& arg) {
    return Vemo_SNR_SetRes(arg.resolution.pad, arg.resolution.index);
}

int GetResolution(Arg& arg) {
    return Vemo_SNR_GetRes(arg.resolution.pad, arg.resolution.index, &arg.resolution.res);
}

int GetCurrentResolution(Arg& arg) {
    return Vemo_SNR_GetCurRes(arg.resolution.pad, &arg.resolution.index, &arg.resolution.res);
}

int SetOrientation(Arg& arg) {
    return Vemo_SNR_SetOrien(arg.orientation.pad, arg.orientation.mirror, arg.orientation.flip);
}

int TestLogarithm(Arg&) {
    return DrvSensorTest();
}

int WriteRegister(Arg& arg) {
    return WriteRegisterPair(arg.i2c.master, arg.i2c.slave, arg.i2c.reg, arg.i2c.value, arg.i2c.format);
}

int ReadRegister(Arg& arg) {
    return ReadRegisterPair(arg.i2c.master, arg.i2c.slave, arg.i2c.reg, &arg.i2c.value, arg.i2c.format);
}

enum Direction { kIn, kInAndOut };

struct Command {
    u32 number;
    const char* name;  // null for one that is not announced
    int (*run)(Arg& arg);
    Direction direction;
};

constexpr Command kCommands[] = {
    {0x01, "IOCTL_SENSOR_GET_INFO", GetInfo, kInAndOut},
    {0x02, "IOCTL_SENSOR_GET_PLANE_INFO", GetPlaneInfo, kInAndOut},
    {0x30, "IOCTL_SENSOR_SET_PLANE_MODE", SetWord<Vemo_SNR_SetPlaneMode>, kIn},
    {0x60, "IOCTL_SENSOR_RUN_INIT_SNRID", Enable, kIn},
    {0x70, nullptr, ApplyGain, kIn},
    {0x71, "IOCTL_SENSORT_NOTIFY", SetWord<DrvSensorAeNotify>, kIn},
    {0x72, "IOCTL_SENSOR_SET_FPS", SetWord<Vemo_SNR_SetFPS>, kIn},
    {0x73, "IOCTL_SENSOR_GET_FPS", GetWord<Vemo_SNR_GetFPS>, kInAndOut},
    {0x74, "IOCTL_SENSOR_GET_SENSOR_ID", GetWord<DrvSensorGetID>, kInAndOut},
    {0x75, "IOCTL_SENSOR_QUERY_RES_NUM", GetWord<Vemo_SNR_QueryResCount>, kInAndOut},
    {0x76, "IOCTL_SENSOR_SET_RES", SetResolution, kIn},
    {0x77, "IOCTL_SENSOR_GET_RES", GetResolution, kInAndOut},
    {0x78, "IOCTL_SENSOR_GET_CUR_RES", GetCurrentResolution, kInAndOut},
    {0x79, "IOCTL_SENSOR_SET_MIRROR_FLIP", SetOrientation, kIn},
    {0x90, nullptr, TestLogarithm, kIn},
    {0x91, nullptr, WriteRegister, kIn},
    {0x92, nullptr, ReadRegister, kInAndOut},
};

}  // namespace

long ServeIoctl(CamFile* /*file*/, u32 code, CamUserMemory* argument) {
    if (IoctlType(code) != 'S') {
        return -CAM_ENOTTY;
    }
    const Command* command = std::ranges::find(kCommands, code - kFirstCommand, &Command::number);
    if (command == std::end(kCommands)) {
        SNR_WARN("Invalid ioctl command\n");
        return 0;
    }
    if (command->name != nullptr) {
        SNR_WARN("%s\n", command->name);
    }

    Arg arg{};
    if (!CopyFromUser(arg, argument)) {
        return -CAM_EFAULT;
    }
    if (const int result = command->run(arg); result != 0) {
        return result == -1 ? -CAM_EFAULT : result;
    }
    return command->direction == kIn || CopyToUser(argument, arg) ? 0 : -CAM_EFAULT;
}

}  // namespace vemo::sensorif
