// The plain fields of a group's input block. Each is called like a function: HalVif_SensorRgbIn(channel, 1).
#pragma once

#include "base/registers.h"

namespace vemo::vif {

struct InputField {
    /// Most fields belong to the whole group, and only its first channel reaches them.
    enum Scope { kFirstChannel, kAnyChannel };

    void operator()(u32 channel, u32 value) const;
    /// 0 for a channel that does not reach the field.
    u32 operator()(u32 channel) const;

    Field<> field;
    Scope scope = kFirstChannel;
};

/// A selector of the debug counters, which only group 0 has.
struct DebugSelector {
    void operator()(u32 value) const;

    Field<> field;
};

/// A control of other chips of the family. It only says in the log that this one lacks it, and answers 0.
struct AbsentControl {
    u32 operator()(u32 channel, u32 value = 0) const;

    const char* name;
    bool isInterrupt = false;
};

// The group and its sensor's pins. The two resets hold while their bit is 0.
extern const InputField HalVif_SensorSWReset, HalVif_IFStatusReset, HalVif_SensorReset, HalVif_SensorPowerDown,
    HalVif_SensorChannelEnable, HalVif_CaptureEn;

// The format on the bus.
extern const InputField HalVif_LiModeEn, HalVif_LiCh, HalVif_IfDeMode, HalVif_SensorBitSwap, HalVif_SensorRgbIn,
    HalVif_SensorYc16Bit, HalVif_SensorVsDly, HalVif_SensorHsDly;

// The flash strobe.
extern const InputField HalVif_EnSWStrobe, HalVif_SWStrobe, HalVif_StrobePolarity, HalVif_StrobeStart, HalVif_StrobeRef,
    HalVif_StrobeEnd, HalVif_EnHWStrobe, HalVif_HWStrobeCNT, HalVif_HWLongStrobeEndRef, HalVif_HWStrobeMode;

// The pattern generator.
extern const InputField HalVif_PatTgenEn, HalVif_PatDgenEn, HalVif_PatHsgenEn, HalVif_PatDgenRst, HalVif_PatSensorArray,
    HalVif_PatDeRate, HalVif_PatImgWidthM1, HalVif_PatImgHeightM1, HalVif_PatVsLine, HalVif_PatHsPxl, HalVif_PatHblank,
    HalVif_PatVblank, HalVif_PatBlkWidthM1, HalVif_PatBlkHeightM1, HalVif_PatColorInitIdx, HalVif_PatColorPercent,
    HalVif_PatFrmChgRate, HalVif_PatFrmChgX, HalVif_PatFrmChgY, HalVif_InputHsCnt, HalVif_InputDeCnt;

// BT656 and BT1120.
extern const InputField HalVif_BT656InputSelect, HalVif_BT656ChannelDetectEnable, HalVif_BT656ChannelDetectSelect,
    HalVif_BT656BitSwap, HalVif_Bt656Yc16bitMode, HalVif_Bt1120Yc16bitMode, HalVif_Bt656Chanel, HalVif_BT656VSDelay,
    HalVif_BT656HsyncInvert, HalVif_BT656VsyncInvert, HalVif_BT656ClampEnable, HalVif_BT656VerticalCropSize,
    HalVif_BT656HorizontalCropSize, HalVif_ITU_TDM_UVSwap, HalVif_ITU_TDM_YCOutSwap;

// Fields to read.
extern const InputField HalVif_Bt656Field, HalVif_Bt656DetStatus0, HalVif_Bt656DetStatus1, HalVif_ITU_TDM_GetYCOutSwap,
    HalVif_TotalPixelCount, HalVif_TotalLineCount;

extern const DebugSelector HalVIF_Crop_Cnt0DbgSelc, HalVIF_Crop_Cnt1DbgSelc, HalVIF_total_Cnt0DbgSelc,
    HalVIF_total_Cnt1DbgSelc, HalVIFLogDbgSel;

extern const AbsentControl HalVif_Ccir8BitDataPadConfig, HalVif_Ccir16BitDataPadConfig, HalVif_CcirCtrlPadConfig,
    HalVif_CcirPclkPadConfig, HalVif_ChannelAlignment, HalVif_HDRen, HalVif_HDRSelect, HalVif_LiSt, HalVif_LiEnd,
    HalVif_FrameStartIrqMask, HalVif_FrameStartIrqClr, HalVif_FrameStartIrqFinalStatus;

}  // namespace vemo::vif
