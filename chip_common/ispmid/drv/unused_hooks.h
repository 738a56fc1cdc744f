// Hooks of the camera core that have nothing to do on this chip and board, and no caller.
#pragma once

#include "ispmid/drv/modes.h"

namespace vemo::ispmid {

// There is no FPGA to load registers into.
constexpr u32 CameraIspFPGA_LoadRegister(u32 argument) {
    return argument;
}

// A command buffer is handed over when it is finished.
constexpr s32 CameraIspCmdqBuffer_Process() {
    return kOk;
}

// Early-init parameters come with the open attribute, and API bins through the tuning library.
constexpr u32 CameraIspAlgo_SnrEarlyInitParam(u32 argument) {
    return argument;
}

constexpr u32 CameraIspAlgo_3A_IQ_LoadApiBin(u32 argument) {
    return argument;
}

}  // namespace vemo::ispmid
