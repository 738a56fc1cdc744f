// Image quality: blocks of a register image, white balance, digital gains and the defaults.
#pragma once

#include <vemo/isp_shadow.h>

#include "isp/hal/handle.h"

namespace vemo::isp {

// A block whose image is null is skipped.
struct ApplySource {
    const IspRegisterImage* registers;
    const IspObcImage* obc;
};

// Copies one block's fields from the image into its banks.
using BlockWriter = void(IspHalHandle& hal, const ApplySource& source);

BlockWriter HalIsp_ApplyOBC, HalIsp_ApplyOBC_b, HalIsp_ApplyOBCP1, HalIsp_ApplyDECOMP, HalIsp_ApplyDPC, HalIsp_ApplySDC,
    HalIsp_ApplySpikeNR, HalIsp_ApplyANTICT, HalIsp_ApplyRGBIR, HalIsp_ApplyLSC, HalIsp_ApplyALSC, HalIsp_ApplyHDR,
    HalIsp_ApplyWDR_LOC, HalIsp_ApplyDM, HalIsp_ApplyBNR, HalIsp_ApplyPFC, HalIsp_ApplyGNR, HalIsp_ApplyXNR,
    HalIsp_ApplyUVM, HalIsp_ApplyYEE, HalIsp_ApplySIIR, HalIsp_ApplyCCM, HalIsp_ApplyHSV, HalIsp_ApplyGammaC2A,
    HalIsp_ApplyR2Y, HalIsp_ApplyADJ_UV, HalIsp_ApplyMXNR, HalIsp_ApplyYUV_GAMA, HalIsp_ApplyYCUVM10,
    HalIsp_ApplyCOLOR_TRANS, HalIsp_ApplyGAMA16to12;

// Fails for any engine but the first.
s32 HalIsp_Apply3DNR(IspHalHandle& hal, const ApplySource& source, u32 engine);

// The blocks that this chip lacks.
inline void ApplyNothing(IspHalHandle&, const ApplySource&) {}
inline constexpr BlockWriter* HalIsp_ApplyBSNR = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyGE = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyFalseColor = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyFPN = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyFPNP1 = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyGAMA16to16ISP = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyGAMAC2C_P1 = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyLSCP1 = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyALSCP1 = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyHDR16to12 = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyNM = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyPostDN = ApplyNothing;
inline constexpr BlockWriter* HalIsp_ApplyWDRTbl = ApplyNothing;
inline constexpr BlockWriter* HalIsp_Apply3DNR_NE = ApplyNothing;

enum class ApplyMode : u32 { PerFrame, Full };
// A fixed list of blocks in one call.
void HalISP_ApplyShadow(IspHalHandle& hal, const ApplySource& source, ApplyMode mode);

// Gains are in 1/1024.
void ISP_IQ_WBG_Cfg(IspHalHandle& hal, const IspWhiteBalance& gains);
void ISP_AE_SetDgain(IspHalHandle& hal, bool enable, u32 gain);
void ISP_AE_SetDgain_P1(IspHalHandle& hal, bool enable, u32 gain);
void ISP_AE_SetDgain_Post(IspHalHandle& hal, bool enable, u32 gain);

void HalIsp_ApplyIspBypassMode(IspHalHandle& hal);
void ISP_IQ_Init_Cfg(IspHalHandle& hal);

}  // namespace vemo::isp
