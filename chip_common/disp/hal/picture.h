// From the user's percentages, and from the picture data of a PQ bin, to the colour matrices and the peaking filter.
// A bin says what 50 percent stands for, and brings its own gains and matrix.
#pragma once

#include "disp/hal/color.h"
#include "disp/hal/picture_curves.h"

namespace vemo::disp {

struct HalDispPicturePqConfig {
    Rgb gain;
    PictureValues values;
    ColorMatrix matrix;
};

// The conversion that a VemoDispCscMatrix asks for, if the hardware has it.
std::optional<YuvToRgb> YuvToRgbFor(u32 cscMatrix);

// Reports a device id that has no curves.
bool CheckPictureDevice(u32 deviceId);

std::optional<PictureValues> HalDispPictureIfTransNonLinear(const Ctx& ctx, const VemoDispCsc& csc, u32 sharpness);

// All but the sharpness.
void ApplyColorValues(const PictureValues& values, const Ctx& ctx);
void HalDispPictureIfSetConfig(u32 cscMatrix, const PictureValues& values, const Ctx& ctx);

// The picture data of the current PQ source, if it has any.
std::optional<HalDispPicturePqConfig> __HalDispIfGetPictureDataFromPq();

// Keeps the configuration and centres the device's curves on it. Writes no register.
void HalDispPictureIfSetPqConfig(u32 deviceId, const HalDispPicturePqConfig& config);
bool HalDispPictureIfIsPqUpdate(u32 deviceId);
// Does nothing for a device that has been given none.
void HalDispPictureIfApplyPqConfig(const Ctx& ctx);

}  // namespace vemo::disp
