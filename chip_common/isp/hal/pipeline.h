// The pipes: their inputs, block enables, clocks and resets. Results are 0, or -1 for a value out of range.
#pragma once

#include <vemo/isp_config.h>

#include "base/log.h"
#include "isp/hal/handle.h"

namespace vemo::isp {

constexpr u32 kPipe0 = 0;
constexpr u32 kPipe1 = 1;  // the second exposure of an HDR pair
constexpr u32 kYuvPipe = 2;
constexpr u32 kPipeCount = 3;
constexpr u32 kPipeMuxEntries = 8;
constexpr u32 kSoftwareInterfaces = 3;

// Power-on state.
void HalIsp_InitReg(IspHalHandle& hal);
void HalIsp_InitSwIfWdma(IspHalHandle& hal);
void HalIsp_DeinitSwIfWdma(IspHalHandle& hal);

// Routing and input format. Only pipe 0 has a format of its own.
void ISP_ConfigIspPipeSrcMux(IspHalHandle& hal, u32 entry, s32 source, u32 mode);
void ISP_WMUXSrc(IspHalHandle& hal, u32 output, u32 source);
void ISP_InputImageResolution(IspHalHandle& hal, u32 pipe, u32 lastColumn, u32 lastLine);
void ISP_SenDataType(IspHalHandle& hal, u32 pipe, u32 type);
void ISP_GetSenDataType(IspHalHandle& hal, u32 pipe, u32* type);
s32 ISP_SenFmtConv(IspHalHandle& hal, u32 format);
s32 ISP_SenBayerFmt(IspHalHandle& hal, u32 pipe, u32 order);
s32 ISP_SenRGBIRFmt(IspHalHandle& hal, u32 format);
s32 ISP_SenYCOrder(IspHalHandle& hal, u32 pipe, u32 order);
void ISP_ICPASync(IspHalHandle& hal, u32 pipe, bool on);
bool HalIsp_IsFrameMode(IspHalHandle& hal);

// Input masks. The first two answer whether the hardware reports the mask as in force.
u32 HalIspInputMask(IspHalHandle& hal, u32 pipe, bool masked);
u32 HalIspGetInputMask(IspHalHandle& hal, u32 pipe);
void HalIspInputMask_RegShadow(IspHalHandle& hal, u32 pipe, bool shadowed);
u32 HalIspVif_GetHdrChOffset();
u32 HalIspVif_GetSensorMask();
u8 HalIspVif_SensorMask(u32 channel, u16 value);

// The double buffer, which holds register writes back until the next frame.
void ISP_EnableDblBuf(IspHalHandle& hal, u32 setting, bool enable);
void ISP_TriggerDblBuf(IspHalHandle& hal);
void ISP_LatchMode(IspHalHandle& hal, bool on);

// The blocks of ISP_IQEnable. The numbers between them belong to blocks that this chip lacks.
enum IqBlock : u32 {
    kIqBlackLevel = 0,
    kIqGammaPipe1 = 1,
    kIqGammaPipe0 = 2,
    kIqGammaPipe1Alone = 3,
    kIqLensShading = 4,
    kIqStatistics = 6,
    kIqDefectPixels = 7,
    kIqSpikeNoise = 8,
    kIqColorMatrix = 17,
    kIqRgbToYuv = 18,
    kIqAdaptiveShading = 22,
};

// Enables.
s32 ISP_IQEnable(IspHalHandle& hal, u32 block, bool enable);
void ISP_Gamma16to12_Enable(IspHalHandle& hal, bool enable);
s32 ISP_EnableISP(IspHalHandle& hal, u32 pipe, bool enable);
void ISP_EnableISP_HDR(IspHalHandle& hal, bool enable);
void ISP_Isp2SclEnable(IspHalHandle& hal, bool on);
void ISP_BypassISP();

// The lines at which the line-count interrupts fire.
void ISP_SetIspOutputLineCountInt(IspHalHandle& hal, u32 pipe, u32 line);
void ISP_SetLineCountInt0(IspHalHandle& hal, u32 line);
void ISP_SetLineCountInt1(IspHalHandle& hal, u32 line);
void ISP_SetLineCountInt2(IspHalHandle& hal, u32 line);
void ISP_SetHDRBufLineCountY(IspHalHandle& hal, u32 line);
void ISP_SetHDRCoreLineCountY(IspHalHandle& hal, u32 line);

// Clocks.
void ISP_BayerTopClkEnable(IspHalHandle& hal, bool on);
void ISP_PixelTopClkEnable(IspHalHandle& hal, bool on);
void ISP_DpcClkEnable(IspHalHandle& hal, bool on);
void ISP_WdrClkEnable(IspHalHandle& hal, bool on);
s32 ISP_InterfaceClkEnable(IspHalHandle& hal, u32 interface, bool on);

// Resets, held while `hold` is set.
void ISP_SWReset(IspHalHandle& hal, u32 pipe, bool hold);
void ISP_RotationSWReset(IspHalHandle& hal, bool hold);
void ISP_RdmaSwReset(IspHalHandle& hal, bool hold);
void ISP_Dma420SwReset(IspHalHandle& hal, bool hold);
void ISP_MloadSwReset(IspHalHandle& hal, bool hold);
void ISP_RiuSwReset(IspHalHandle& hal, bool hold);
void ISP_WdmaSwReset(IspHalHandle& hal, bool hold);
void ISP_IrqResetSwIf(IspHalHandle& hal, u32 interface, bool hold);

// The reset sequence for IspResetFlags. It never goes through the command queue, and works in any context. Its lines go
// through `printer`.
void ISP_IrqResetIp(u32 flags, Printer printer = Printer::kPlain);

}  // namespace vemo::isp
