// The two colour-matrix units of each device. Settings accumulate; every adjustment rewrites the unit from all of them.
//
// The functions take the unit's colour id first and a device last, and fail on any other object.
#pragma once

#include <optional>

#include "disp/hal/color_math.h"
#include "disp/hal/objects.h"

namespace vemo::disp {

constexpr u32 kColorIdCount = 2;

enum class YuvToRgb : u32 { Bypass, Hdtv, Sdtv, User };

// The unit that a device's picture controls use.
u32 ColorIdOf(u32 deviceId);

// Gives both units of the device their start values, the first time only.
bool HalDispColorInitVar(const Ctx& ctx);

// These write no register; they show with the next adjustment. A null matrix changes nothing.
bool HalDispColorSetColorCorrectMatrix(u32 colorId, const ColorMatrix* matrix, const Ctx& ctx);
bool HalDispColorSeletYuvToRgbMatrix(u32 colorId, YuvToRgb type, const ColorMatrix* user, const Ctx& ctx);
bool HalDispColorSetYUV2RGBCtrl(u32 colorId, bool enable, const Ctx& ctx);
bool HalDispColorSetPCsRGBCtrl(u32 colorId, bool enable, const Ctx& ctx);
bool HalDispColorSetHue256StepCtrl(u32 colorId, bool enable, const Ctx& ctx);

// 128 adds nothing.
bool HalDispColorAdjustBrightness(u32 colorId, Rgb brightness, const Ctx& ctx);

// The video path, for YCbCr input: correction x contrast x conversion x saturation and hue.
bool HalDispColorAdjustHCS(u32 colorId, u8 hue, u8 saturation, u8 contrast, const Ctx& ctx);
bool HalDispColorAdjustVideoContrast(u32 colorId, u8 contrast, const Ctx& ctx);
bool HalDispColorAdjustVideoSaturation(u32 colorId, u8 saturation, const Ctx& ctx);
bool HalDispColorAdjustVideoCbCr(u32 colorId, u8 cbGain, u8 crGain, const Ctx& ctx);
bool HalDispColorAdjustVideoHue(u32 colorId, u8 hue, const Ctx& ctx);
bool HalDispColorAdjustVideoRGB(u32 colorId, Rgb gain, const Ctx& ctx);

// The PC path, for RGB input: sRGB x contrast x conversion, of which the first and last can be left out.
bool HalDispColorAdjustPCContrast(u32 colorId, u8 contrast, const Ctx& ctx);
bool HalDispColorAdjustPCRGB(u32 colorId, Rgb gain, const Ctx& ctx);

}  // namespace vemo::disp
