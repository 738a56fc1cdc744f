/*
 * Turns picture settings into values for the colour unit and the sharpness registers, keeping a
 * set of curves and an optional PQ configuration for each device. User controls pass through the
 * curves in HalDispPictureIfTransNonLinear, which yields the values that HalDispPictureIfSetConfig
 * takes. PQ data is decoded by __HalDispIfGetPictureDataFromPq, stored by
 * HalDispPictureIfSetPqConfig, which also hands it to the curves, and sent to the hardware by
 * HalDispPictureIfApplyPqConfig. Once a configuration is stored, HalDispPictureIfSetConfig no
 * longer selects a conversion matrix but still applies its values.
 */
#include "disp/hal/picture.h"

#include "base/byte_reader.h"
#include "disp/debug.h"
#include "disp/hal/kace.h"
#include "disp/hal/pq_display.h"
#include "disp/hal/pq_registers.h"

namespace vemo::disp {
namespace {

// Picture data has two sharpness values or all eight.
constexpr size_t kShortPictureBytes = 29;
// Three gains, three brightnesses, hue, saturation and contrast make 9 bytes, and nine 16-bit
// coefficients make 18. Eight sharpness values bring that to 35, two to 29.
constexpr size_t kLongPictureBytes = 35;
constexpr u32 kShortSharpnessCount = 2;

// One initialiser for each device: if kDeviceCount grows, the new device needs its own
// kStartCurves here.
constinit std::array<PictureCurves, kDeviceCount> stPictureNonLinearSetting{kStartCurves, kStartCurves};
// An empty entry means that the device has had no PQ data. Nothing here empties an entry again; a
// later configuration replaces it.
constinit std::array<std::optional<HalDispPicturePqConfig>, kDeviceCount> gstPicturePqCfg;

PictureCurves* _HalDispIfGetPictureNonLinearCurve(u32 deviceId) {
    return deviceId < kDeviceCount ? &stPictureNonLinearSetting[deviceId] : nullptr;
}

// Names each curve that a device without curves would have needed.
void ReportMissingCurves(u32 deviceId) {
    DISP_ERROR("%s %d:: DevId:%d, Contrast NonLinearCurve NULL\n", deviceId);
    DISP_ERROR("%s %d:: DevId:%d, Hue NonLinearCurve NULL\n", deviceId);
    DISP_ERROR("%s %d:: DevId:%d, Saturation NonLinearCurve NULL\n", deviceId);
    DISP_ERROR("%s %d:: DevId:%d, Bri_R NonLinearCurve NULL\n", deviceId);
    DISP_ERROR("%s %d:: DevId:%d, Bri_G NonLinearCurve NULL\n", deviceId);
    DISP_ERROR("%s %d:: DevId:%d, Bri_B NonLinearCurve NULL\n", deviceId);
    for (u32 index = 0; index < kSharpnessCount; ++index) {
        DISP_ERROR("%s %d:: DevId:%d, Sharpness_%d NonLinearCurve NULL\n", deviceId, index);
    }
}

void ApplyValues(const PictureValues& values, const Ctx& ctx) {
    ApplyColorValues(values, ctx);
    // Device 1 takes all eight sharpness values. The other path has two coefficients, so the
    // remaining six have no effect there.
    if (ctx.DeviceId() == 1) {
        HalDispHpqSetPeakingCoef(ctx, values.sharpness);
    } else {
        SetKacePeakingBands(values.sharpness[0], values.sharpness[1], ctx);
    }
}

// The reads must follow the byte order of the data, as each one advances the reader.
HalDispPicturePqConfig DecodePictureData(ByteReader data, u32 sharpnessCount) {
    HalDispPicturePqConfig config{};
    PictureValues& values = config.values;
    data.Read(config.gain);
    for (u16& brightness : values.brightness) {
        brightness = data.U8();
    }
    values.hue = data.U8();
    values.saturation = data.U8();
    values.contrast = data.U8();
    for (u32 index = 0; index < kSharpnessCount; ++index) {
        // With two values the pair repeats: index 2 copies 0, index 3 copies 1, index 4 copies 2,
        // and so on up to 7. This relies on filling the array in ascending order.
        values.sharpness[index] = index < sharpnessCount ? data.U8() : values.sharpness[index - sharpnessCount];
    }
    for (auto& row : config.matrix) {
        for (s16& coefficient : row) {
            // The data holds sign and magnitude, not two's complement: the word 0x1223 is -547.
            coefficient = FromSignMagnitude(data.Le16());
        }
    }
    return config;
}

}  // namespace

// No value means that the selected conversion should stay as it is, which differs from Bypass. The
// conversions that do not end in PC RGB, and unknown numbers, end up there.
std::optional<YuvToRgb> YuvToRgbFor(u32 cscMatrix) {
    switch (cscMatrix) {
    case VEMO_DISP_CSC_BYPASS:
        return YuvToRgb::Bypass;
    case VEMO_DISP_CSC_BT601_TO_RGB_PC:
        return YuvToRgb::Sdtv;
    case VEMO_DISP_CSC_BT709_TO_RGB_PC:
        return YuvToRgb::Hdtv;
    default:
        return std::nullopt;
    }
}

bool CheckPictureDevice(u32 deviceId) {
    if (deviceId >= kDeviceCount) {
        DISP_ERROR("%s %d, Dev Id(%d) out of rage\n", deviceId);
    }
    return deviceId < kDeviceCount;
}

// Only computes, and writes nothing to the hardware. The single luma control runs through three
// curves, one for each colour channel, and the single sharpness through eight, since PQ data can
// give each of them a different value.
std::optional<PictureValues> HalDispPictureIfTransNonLinear(const Ctx& ctx, const VemoDispCsc& csc, u32 sharpness) {
    const PictureCurves* curves = _HalDispIfGetPictureNonLinearCurve(ctx.DeviceId());
    if (curves == nullptr) {
        ReportMissingCurves(ctx.DeviceId());
        return std::nullopt;
    }
    PictureValues values{};
    values.hue = _HalDispPictureIfCalculateNonLInear(curves->hue, csc.hue);
    values.saturation = _HalDispPictureIfCalculateNonLInear(curves->saturation, csc.saturation);
    values.contrast = _HalDispPictureIfCalculateNonLInear(curves->contrast, csc.contrast);
    for (size_t channel = 0; channel < values.brightness.size(); ++channel) {
        values.brightness[channel] = _HalDispPictureIfCalculateNonLInear(curves->brightness[channel], csc.luma);
    }
    DISP_TRACE(kTraceColor, "%s %d, Con:%d, Bri:(%d %d %d) Hue:%d Sat:%d\n", values.contrast, values.brightness[0],
               values.brightness[1], values.brightness[2], values.hue, values.saturation);
    for (u32 index = 0; index < kSharpnessCount; ++index) {
        values.sharpness[index] = _HalDispPictureIfCalculateNonLInear(curves->sharpness[index], sharpness);
        DISP_TRACE(kTraceColor, "%s %d, Sharpness_i:%d\n", values.sharpness[index]);
    }
    return values;
}

void ApplyColorValues(const PictureValues& values, const Ctx& ctx) {
    // The curves work in u16 while the colour unit takes u8. The cast keeps the low 8 bits, so a
    // value has to be within 0 to 255 to arrive unchanged.
    const auto byte = [](u16 value) { return static_cast<u8>(value); };
    const u32 colorId = ColorIdOf(ctx.DeviceId());
    const auto& [red, green, blue] = values.brightness;
    HalDispColorAdjustHCS(colorId, byte(values.hue), byte(values.saturation), byte(values.contrast), ctx);
    HalDispColorAdjustBrightness(colorId, {byte(red), byte(green), byte(blue)}, ctx);
}

void HalDispPictureIfSetConfig(u32 cscMatrix, const PictureValues& values, const Ctx& ctx) {
    const std::optional<YuvToRgb> conversion = YuvToRgbFor(cscMatrix);
    // With PQ data in force the unit uses the matrix from that data, and selecting a standard
    // conversion would displace it.
    if (conversion && !HalDispPictureIfIsPqUpdate(ctx.DeviceId())) {
        // Has to come before ApplyValues, because the selection writes no register and shows only
        // with the next adjustment.
        HalDispColorSeletYuvToRgbMatrix(ColorIdOf(ctx.DeviceId()), *conversion, nullptr, ctx);
    }
    ApplyValues(values, ctx);
}

// A table too long for the short form leaves the gains 0, as no real picture has them.
std::optional<HalDispPicturePqConfig> __HalDispIfGetPictureDataFromPq() {
    // Must start as zeros: the test of the gains below tells a failed short load from a good one
    // by them.
    std::array<u8, kLongPictureBytes> data{};
    HalDispHpqLoadData(std::span(data).first(kShortPictureBytes));
    if (data[0] != 0 || data[1] != 0 || data[2] != 0) {
        // The reader spans all 35 bytes, but the short form consumes just the 29 that were asked
        // for.
        return DecodePictureData(ByteReader(data), kShortSharpnessCount);
    }
    if (HalDispHpqLoadData(data)) {
        return DecodePictureData(ByteReader(data), kSharpnessCount);
    }
    return std::nullopt;
}

void HalDispPictureIfSetPqConfig(u32 deviceId, const HalDispPicturePqConfig& config) {
    if (!CheckPictureDevice(deviceId)) {
        return;
    }
    // Cannot be null here, as the check above uses the same bound as the lookup.
    PictureCurves* curves = _HalDispIfGetPictureNonLinearCurve(deviceId);
    // Stored whole, because the gains and the matrix have no curve and are needed again by
    // HalDispPictureIfApplyPqConfig.
    gstPicturePqCfg[deviceId] = config;

    // Binds by position, so these names must stay in the order in which PictureValues declares its
    // members.
    const auto& [hue, saturation, contrast, brightness, sharpness] = config.values;
    _HalDispPictureIfUpdateNoneLinearCurveOsd50(curves->contrast, contrast);
    for (size_t channel = 0; channel < brightness.size(); ++channel) {
        _HalDispPictureIfUpdateNoneLinearCurveOsd50(curves->brightness[channel], brightness[channel]);
    }
    _HalDispPictureIfUpdateNoneLinearCurveOsd50(curves->saturation, saturation);
    _HalDispPictureIfUpdateNoneLinearCurveOsd50(curves->hue, hue);
    for (size_t index = 0; index < sharpness.size(); ++index) {
        _HalDispPictureIfUpdateNoneLinearCurveOsd50(curves->sharpness[index], sharpness[index]);
    }

    const auto& [red, green, blue] = config.matrix;
    DISP_TRACE(kTraceColor,
               "%s %d, DeviceId:%d, Gain(0x%02x 0x%02x 0x%02x) Bri(0x%02x 0x%02x 0x%02x), Hue:0x%02x, Sat:0x%02x, "
               "Contrast:0x%02x, Sharp(0x%02x 0x%02x, 0x%02x 0x%02x, 0x%02x 0x%02x, 0x%02x 0x%02x), "
               "Coef(0x%04x, 0x%04x, 0x%04x, 0x%04x, 0x%04x, 0x%04x, 0x%04x, 0x%04x, 0x%04x)\n",
               deviceId, config.gain.red, config.gain.green, config.gain.blue, brightness[0], brightness[1],
               brightness[2], hue, saturation, contrast, sharpness[0], sharpness[1], sharpness[2], sharpness[3],
               sharpness[4], sharpness[5], sharpness[6], sharpness[7], red[0], red[1], red[2], green[0], green[1],
               green[2], blue[0], blue[1], blue[2]);
}

bool HalDispPictureIfIsPqUpdate(u32 deviceId) {
    // An id out of range is logged and counts as having no PQ data; the check comes first so that
    // the array is not indexed with it.
    return CheckPictureDevice(deviceId) && gstPicturePqCfg[deviceId].has_value();
}

void HalDispPictureIfApplyPqConfig(const Ctx& ctx) {
    if (!HalDispPictureIfIsPqUpdate(ctx.DeviceId())) {
        return;
    }
    const HalDispPicturePqConfig& config = *gstPicturePqCfg[ctx.DeviceId()];
    const u32 colorId = ColorIdOf(ctx.DeviceId());
    // The matrix goes first for the same reason as in HalDispPictureIfSetConfig: the adjustments
    // that follow carry it to the registers.
    HalDispColorSeletYuvToRgbMatrix(colorId, YuvToRgb::User, &config.matrix, ctx);
    // The unit accumulates its settings, so these gains still count when ApplyValues sets hue,
    // saturation and contrast next.
    HalDispColorAdjustVideoRGB(colorId, config.gain, ctx);
    ApplyValues(config.values, ctx);
}

}  // namespace vemo::disp
