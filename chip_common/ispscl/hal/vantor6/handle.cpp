// The handle, the power-on state and the YUV real-time pipe.
#include "ispscl/hal/vantor6/handle.h"

#include <algorithm>

namespace vemo::ispscl {
namespace {

constexpr IspSclHalHandle kHandle;

// In isp0_cfg.
constexpr Flag kIspToScaler{At(0x06), Bit(1)};
constexpr Flag kYuvInterfaceClock{At(0x0A), Bit(2)};
constexpr Flag kYuvInterfaceRunning{At(0x12), Bit(2)};
constexpr Flag kAsynchronousInput{At(0x2C), Bit(4)};
constexpr Field<> kOutputInterruptLine{At(0x3C), {0, 12}};  // and a second one in the next register
constexpr Setting kPowerOnMarkers[] = {{At(0xEC), 0x5757}, {At(0xEE), 0x7A7A}};

// In isp1_cfg.
constexpr Field<> kYuvLastPixel{At(0x48), {0, 12}};
constexpr Field<> kYuvLastLine{At(0x4A), {0, 12}};

}  // namespace

const IspSclHalHandle* HalIspScl_Init() {
    return &kHandle;
}

void HalIspScl_InitReg(Hal hal) {
    for (u32 id = 0; id < kIspSclConverterCount; ++id) {
        HalIspScl_Yuv2Bayer_DownSampleSwapYC(hal, id, false);
        HalIspScl_Yuv2BayerDownSampleEnable(hal, id, false);
        HalIspScl_Yuv2BayerEnable(hal, id, false);
    }
    for (u32 id = kIspSclConverterCount; id < kIspSclUnitCount; ++id) {
        HalIspScl_IspSclSetCSC(hal, id);
        HalIspScl_IspSclEnable(hal, id, false);
    }
    hal.isp0_cfg.Play(kPowerOnMarkers);
}

void HalIspScl_YuvPipe_InputImageResolution(Hal hal, u32 width, u32 height) {
    hal.isp1_cfg.Set(kYuvLastPixel, width - 1);
    hal.isp1_cfg.Set(kYuvLastLine, height - 1);
}

void HalIspScl_YuvPipe_SetIspOutputLineCountInt(Hal hal, u32 line) {
    const u32 counted = std::min<u32>(line, kOutputInterruptLine.Mask()) - 1;
    hal.isp0_cfg.Set(kOutputInterruptLine, counted);
    hal.isp0_cfg.Set(kOutputInterruptLine.Next(), counted);
}

void HalIspScl_YuvPipe_ICPASync(Hal hal, bool on) {
    hal.isp0_cfg.Set(kAsynchronousInput, on);
}

void HalIspScl_YuvPipe_Isp2SclEnable(Hal hal, bool on) {
    hal.isp0_cfg.Set(kIspToScaler, on);
}

void HalIspScl_YuvPipe_InterfaceClkEnable(Hal hal, bool on) {
    hal.isp0_cfg.Set(kYuvInterfaceClock, on);
}

void HalIspScl_YuvPipe_IrqResetSwIf(Hal hal, bool inReset) {
    hal.isp0_cfg.Set(kYuvInterfaceRunning, !inReset);
}

}  // namespace vemo::ispscl
