#include "sensorif/drv/commands.h"

#include <vemo/sensor.h>

#include <algorithm>

#include "base/log.h"
#include "base/tokeniser.h"

namespace vemo::sensorif {
namespace {

// Word 0 is the keyword, and word 1 the pad or the VIF channel. A number that is left out reads as 0.
using Arguments = Words<7>;

constexpr u32 kBitsPerByte = 8;

void SetPlaneMode(u32 pad, const Arguments& arguments) {
    Vemo_SNR_SetPlaneMode(pad, arguments.Number(2));
}

template <int (*change)(u32 pad)>
void SwitchSensor(u32 pad, const Arguments&) {
    CamOsPrintf("SensorID=%u\n", pad);
    change(pad);
}

void SetResolution(u32 pad, const Arguments& arguments) {
    CamOsPrintf("SensorID=%u Resolution=%u\n", pad, arguments.Number(2));
    Vemo_SNR_SetRes(pad, static_cast<u8>(arguments.Number(2)));
}

void SetFrameRate(u32 pad, const Arguments& arguments) {
    CamOsPrintf("SensorID=%u, FpsX1000=%d\n", pad, arguments.Number(2));
    Vemo_SNR_SetFPS(pad, arguments.Number(2));
}

void ShowEarlyInit(u32 pad, const Arguments&) {
    VemoSnrEarlyInitInfo info{};
    Vemo_SNR_GetEarlyInitSnrInfo(pad, &info);
    CamOsPrintf("ImgW=%u, ImgH=%u, Fps=%u, Shutter=%u, Gain=%u \n", info.width, info.height, info.fps, info.shutterUs,
                info.gain);
    CamOsPrintf("\n");
}

void SetShutter(u32 channel, const Arguments& arguments) {
    CamOsPrintf("nCh=%u, ShutterUs=%d\n", channel, arguments.Number(2));
    DrvSensorSetUs(channel, arguments.Number(2));
}

void SetGain(u32 channel, const Arguments& arguments) {
    CamOsPrintf("nCh=%u, GainX1024=%d\n", channel, arguments.Number(2));
    DrvSensorSetGain(channel, arguments.Number(2));
}

void Notify(u32 channel, const Arguments& arguments) {
    CamOsPrintf("nCh=%u, Stage=%u\n", channel, arguments.Number(2));
    DrvSensorAeNotify(channel, arguments.Number(2));
}

SensorI2cReq I2cRequestOf(const Arguments& arguments) {
    constexpr u32 kSpeedHz = 200000;
    return {
        .slave = arguments.Number(2, Radix::Hex),
        .registerBytes = arguments.Number(3),
        .dataBytes = arguments.Number(4),
        .speedHz = kSpeedHz,
        .reg = arguments.Number(5, Radix::Hex),
        .data = arguments.Number(6, Radix::Hex),
    };
}

void ReadRegister(u32 pad, const Arguments& arguments) {
    SensorI2cReq request = I2cRequestOf(arguments);
    CamOsPrintf("I2C Read: PAD=%u, SlaveAddr=0x%X, Fmt=A%uD%u, Reg=0x%X,\n", pad, request.slave,
                request.registerBytes * kBitsPerByte, request.dataBytes * kBitsPerByte, request.reg);
    DrvSensorI2cRead(pad, &request);
    CamOsPrintf("Data=0x%X", request.data);
}

void WriteRegister(u32 pad, const Arguments& arguments) {
    const SensorI2cReq request = I2cRequestOf(arguments);
    CamOsPrintf("I2C Read: PAD=%u, SlaveAddr=0x%X, Fmt=A%uD%u, Reg=0x%X, Data=0x%X\n", pad, request.slave,
                request.registerBytes * kBitsPerByte, request.dataBytes * kBitsPerByte, request.reg, request.data);
    DrvSensorI2cWrite(pad, &request);
}

void SetOrientation(u32 pad, const Arguments& arguments) {
    Vemo_SNR_SetOrien(pad, static_cast<u8>(arguments.Number(2)), static_cast<u8>(arguments.Number(3)));
}

void MoveLens(u32 channel, const Arguments& arguments) {
    CamOsPrintf("nCh=%u, nPos=%u\n", channel, arguments.Number(2));
    DrvVcmSetPos(channel, arguments.Number(2));
}

void ShowLensPosition(u32 channel, const Arguments&) {
    u32 position = 0;
    DrvVcmGetCurPos(channel, &position);
    CamOsPrintf("nCh=%u, CurPos=%u\n", channel, position);
}

void ShowLensRange(u32 channel, const Arguments&) {
    u32 min = 0;
    u32 max = 0;
    DrvVcmGetMinMaxPos(channel, &min, &max);
    CamOsPrintf("nCh=%u, min Pos=%u, max Pos=%u\n", channel, min, max);
}

struct Command {
    std::string_view keyword;
    void (*run)(u32 padOrChannel, const Arguments& arguments);
};

constexpr Command kCommands[] = {
    {"planemode", SetPlaneMode},                        // PAD ON
    {"enable", SwitchSensor<Vemo_SNR_SensorEnable>},    // PAD
    {"disable", SwitchSensor<Vemo_SNR_SensorDisable>},  // PAD
    {"set_res", SetResolution},                         // PAD INDEX
    {"fps", SetFrameRate},                              // PAD FPS
    {"early_info", ShowEarlyInit},                      // PAD
    {"shutter", SetShutter},                            // CHANNEL US
    {"gain", SetGain},                                  // CHANNEL GAIN-X1024
    {"notify", Notify},                                 // CHANNEL STAGE
    {"i2c_read", ReadRegister},                         // PAD HEX-SLAVE REGISTER-BYTES DATA-BYTES HEX-REGISTER
    {"i2c_write", WriteRegister},                       // the same, and HEX-DATA
    {"mf", SetOrientation},                             // PAD MIRROR FLIP
    {"setpos", MoveLens},                               // CHANNEL POSITION
    {"getcurpos", ShowLensPosition},                    // CHANNEL
    {"getposrange", ShowLensRange},                     // CHANNEL
};

}  // namespace

void DrvSensorIfUt(const char* line) {
    // Root may write any line as often as it likes.
    VEMO_PRINT_LIMITED("[%s] , arg=%s\n", __func__, line);
    const Arguments arguments(line);
    const Command* command = std::ranges::find(kCommands, arguments[0], &Command::keyword);
    if (command != std::end(kCommands)) {
        command->run(arguments.Number(1), arguments);
    }
}

}  // namespace vemo::sensorif
