/*
 * Turns picture settings into the coefficients of a colour-matrix unit, from a software copy kept
 * for each device and colour id. An adjustment finds that copy through ConfigOf, changes its own
 * value and rebuilds the product from the whole copy, so the other settings survive. Video and PC
 * pictures have gains and contrasts of their own but share the YUV conversion, and both write the
 * same nine coefficients, so the latest write is in force. Correction, conversion, hue range and
 * the PC switches change the copy alone and reach the registers with a later adjustment.
 * HalDispColorInitVar belongs before all of them, because its first call for a device resets the
 * copies.
 */
#include "disp/hal/color.h"

#include "disp/debug.h"
#include "disp/hal/names.h"
#include "disp/hal/vantor6/color_regs.h"

namespace vemo::disp {
namespace {

// Values of kMatrixControl.
constexpr u32 kVideoBypass = 0x1;
constexpr u32 kVideoConvert = 0xB;
constexpr u32 kPcPlain = 0x0;
constexpr u32 kPcConvert = 0x5;

constexpr Rgb kNeutralRgb{kGainOne, kGainOne, kGainOne};

// What has been asked of one colour unit. The defaults are neutral, so a control that nobody has
// set adds nothing of its own to the product.
struct HalDispColorCfg {
    YuvToRgb conversionType = YuvToRgb::Bypass;
    ColorMatrix conversion = kIdentityMatrix;
    Rgb brightness = kNeutralRgb;

    Chroma chroma;
    HueRange hueRange = HueRange::Steps101;
    Rgb gain = kNeutralRgb;
    u8 contrast = kGainOne;
    // Kept as built, so that a new hue range waits for the next change of hue or saturation.
    ColorMatrix saturationHue = kIdentityMatrix;
    std::optional<ColorMatrix> correction;  // until there is one, no video coefficient is written

    // Apart from the video gain and contrast above, so that adjusting one kind of picture leaves
    // the other's settings alone.
    Rgb pcGain = kNeutralRgb;
    u8 pcContrast = kGainOne;
    bool pcConverts = false;
    bool pcUsesSrgb = false;
    const ColorMatrix* srgb = nullptr;
};

constinit std::array<std::array<HalDispColorCfg, kColorIdCount>, kDeviceCount> g_tColorCfg;
constinit std::array<bool, kDeviceCount> gStarted{};

// Returns the verdict as well as logging it; the caller is passed on so that the message can name
// the function that was given the wrong handle.
bool CheckDevice(const Ctx& ctx, Caller caller) {
    if (ctx.type != ObjectType::Device) {
        VEMO_ERROR_AS(caller, "%s %d, CtxType is not Device, %s\n", NameOf(ctx.type));
    }
    return ctx.type == ObjectType::Device;
}

// The order of the tests matters: DeviceId() is read only once the handle is known to be a device.
// A colour id out of range gives null without a message, and the public functions turn null into
// false.
HalDispColorCfg* ConfigOf(u32 colorId, const Ctx& ctx, Caller caller = {}) {
    return CheckDevice(ctx, caller) && colorId < kColorIdCount ? &g_tColorCfg[ctx.DeviceId()][colorId] : nullptr;
}

// Row 0 goes first, so matrix[1][0] lands in the fourth coefficient register. The values are
// converted on the way, because the registers do not take the two's complement pattern of an s16.
void _HalDispColorWriteColorMatrix(const StreamBank& unit, const ColorMatrix& matrix) {
    Reg reg = kFirstCoefficient;
    for (const auto& row : matrix) {
        for (const s16 coefficient : row) {
            unit.Write(reg, ToSignMagnitude(coefficient));
            reg = reg.Next();
        }
    }
}

// Nests the product as correction, then contrast and gain, then conversion, then saturation and
// hue. Matrix products do not commute, so exchanging two operands changes the picture. Without a
// correction the unit keeps the coefficients it has, and only the mode below is written.
void _HalDispColorSetVideoColorMatrix(const HalDispColorCfg& config, u32 colorId, const Ctx& ctx) {
    const StreamBank unit = ColorUnitRegs(colorId, ctx);
    if (config.correction) {
        const ColorMatrix toRgb = _HalDispColorArrayMultiply(config.conversion, config.saturationHue);
        const ColorMatrix contrasted = _HalDispColorArrayMultiply(ContrastMatrix(config.gain, config.contrast), toRgb);
        _HalDispColorWriteColorMatrix(unit, _HalDispColorArrayMultiply(*config.correction, contrasted));
    }
    // The mode follows the selected type, not the contents of the matrix: a caller's own matrix
    // that equals the identity still selects kVideoConvert.
    unit.Set(kMatrixControl, config.conversionType == YuvToRgb::Bypass ? kVideoBypass : kVideoConvert);
}

// For changes of hue, saturation or Cb/Cr gain. Contrast and RGB gain go straight to
// _HalDispColorSetVideoColorMatrix and reuse the stored saturationHue.
void ApplyChroma(HalDispColorCfg& config, u32 colorId, const Ctx& ctx) {
    config.saturationHue = SaturationHueMatrix(config.chroma, config.hueRange);
    _HalDispColorSetVideoColorMatrix(config, colorId, ctx);
}

// Starts from contrast and gain and adds the optional stages around them: the conversion as the
// right operand, sRGB as the left. The video correction, saturation and hue have no part in it.
void _HalDispColorSetPCColorMatrix(const HalDispColorCfg& config, u32 colorId, const Ctx& ctx) {
    ColorMatrix matrix = ContrastMatrix(config.pcGain, config.pcContrast);
    if (config.pcConverts) {
        matrix = _HalDispColorArrayMultiply(matrix, config.conversion);
    }
    // The switch alone is not enough; with no matrix to point to, the stage is left out.
    if (config.pcUsesSrgb && config.srgb != nullptr) {
        matrix = _HalDispColorArrayMultiply(*config.srgb, matrix);
    }
    const StreamBank unit = ColorUnitRegs(colorId, ctx);
    _HalDispColorWriteColorMatrix(unit, matrix);
    unit.Set(kMatrixControl, config.pcConverts ? kPcConvert : kPcPlain);
}

// Takes both values although its callers change one: each passes the stored value for the other.
// They are stored first because the matrix is built from config.
void _HalDispColorAdjustPCContrastRGB(HalDispColorCfg& config, u32 colorId, u8 contrast, Rgb gain, const Ctx& ctx) {
    config.pcContrast = contrast;
    config.pcGain = gain;
    DISP_TRACE(kTraceColor, "%s %d: DevId:%d, Id:%d, R=%d G=%d B=%d\n", ctx.DeviceId(), colorId, gain.red, gain.green,
               gain.blue);
    _HalDispColorSetPCColorMatrix(config, colorId, ctx);
}

void _HalDispColorSetBrightnessEn(const StreamBank& unit) {
    unit.Set(kBrightnessEnable, true);
}

void _HalDispColorSetBrightness(const StreamBank& unit, Rgb brightness) {
    // Red and green are the two bytes of one register; blue is the low byte of the next.
    unit.Set(kBrightnessRed, brightness.red);
    unit.Set(kBrightnessGreen, brightness.green);
    unit.Set(kBrightnessBlue, brightness.blue);
}

// Lets the switches below pass on the result of ConfigOf untested: null stores nothing and becomes
// false. T is deduced from the member and from the value, so the two types have to agree exactly.
template <typename T>
bool Store(HalDispColorCfg* config, T HalDispColorCfg::*member, T value) {
    if (config != nullptr) {
        config->*member = value;
    }
    return config != nullptr;
}

}  // namespace

bool HalDispColorInitVar(const Ctx& ctx) {
    if (!CheckDevice(ctx, {})) {
        return false;
    }
    // The exchange sets the flag and yields its old value, so the fill happens on the first call
    // for a device. Later calls keep the settings and still return true; a setting made before the
    // first call is lost.
    if (!std::exchange(gStarted[ctx.DeviceId()], true)) {
        g_tColorCfg[ctx.DeviceId()].fill({});
    }
    return true;
}

// The result tells only whether the device and colour id are valid. A null matrix is accepted and
// keeps the present correction.
bool HalDispColorSetColorCorrectMatrix(u32 colorId, const ColorMatrix* matrix, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config != nullptr && matrix != nullptr) {
        config->correction = *matrix;
        const auto& [red, green, blue] = *matrix;
        DISP_TRACE(kTraceColor, "%s %d: DevId:%d Id:%d, \n %d %d %d \n %d %d %d \n %d %d %d \n", ctx.DeviceId(),
                   colorId, red[0], red[1], red[2], green[0], green[1], green[2], blue[0], blue[1], blue[2]);
    }
    return config != nullptr;
}

// Selects the matrix for later writes and touches no register itself.
bool HalDispColorSeletYuvToRgbMatrix(u32 colorId, YuvToRgb type, const ColorMatrix* user, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config == nullptr) {
        return false;
    }
    // Indexed by the numeric value of YuvToRgb, so the order here has to follow the enumeration.
    // Index 3 is the caller's matrix; 4 and above are refused below.
    const std::array matrices{&tByPassYuv2rgb, &tHDTVYuv2rgb, &tSDTVYuv2rgb, user};
    const auto index = static_cast<u32>(type);
    if (index >= matrices.size()) {
        DISP_ERROR("%s %d, MatrixType(%d) is not correct\n", index);
        return false;
    }
    // Only the caller's entry can be null. Selecting it without a matrix keeps the previous
    // conversion and type, and still succeeds.
    if (matrices[index] != nullptr) {
        // A copy, so the caller's matrix need not outlive the call.
        config->conversion = *matrices[index];
        config->conversionType = type;
        const auto& [red, green, blue] = config->conversion;
        DISP_TRACE(kTraceColor, "%s %d: DevId:%d Id:%d, \n %04x %04x %04x \n %04x %04x %04x \n %04x %04x %04x \n",
                   ctx.DeviceId(), colorId, red[0], red[1], red[2], green[0], green[1], green[2], blue[0], blue[1],
                   blue[2]);
    }
    return true;
}

// Takes effect when the PC matrix is next written, by a change of PC contrast or gain.
bool HalDispColorSetYUV2RGBCtrl(u32 colorId, bool enable, const Ctx& ctx) {
    return Store(ConfigOf(colorId, ctx), &HalDispColorCfg::pcConverts, enable);
}

bool HalDispColorSetPCsRGBCtrl(u32 colorId, bool enable, const Ctx& ctx) {
    return Store(ConfigOf(colorId, ctx), &HalDispColorCfg::pcUsesSrgb, enable);
}

bool HalDispColorSetHue256StepCtrl(u32 colorId, bool enable, const Ctx& ctx) {
    return Store(ConfigOf(colorId, ctx), &HalDispColorCfg::hueRange, enable ? HueRange::Steps257 : HueRange::Steps101);
}

// Brightness is not part of the matrix: it has registers of its own, and is written at once
// without rebuilding any coefficient.
bool HalDispColorAdjustBrightness(u32 colorId, Rgb brightness, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config == nullptr) {
        return false;
    }
    DISP_TRACE(kTraceColor, "%s %d: DevId:%d, Id:%d, Brightness=%d %d %d\n", ctx.DeviceId(), colorId, brightness.red,
               brightness.green, brightness.blue);
    config->brightness = brightness;
    const StreamBank unit = ColorUnitRegs(colorId, ctx);
    _HalDispColorSetBrightnessEn(unit);
    _HalDispColorSetBrightness(unit, config->brightness);
    return true;
}

// Stores all three values before a single rebuild, where the separate setters would write the nine
// coefficients three times and show the steps between.
bool HalDispColorAdjustHCS(u32 colorId, u8 hue, u8 saturation, u8 contrast, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config == nullptr) {
        return false;
    }
    DISP_TRACE(kTraceColor, "%s %d: DevId:%d, Id:%d, Hue=%d, Sat=%d, Con=%d\n", ctx.DeviceId(), colorId, hue,
               saturation, contrast);
    config->chroma.hue = hue;
    config->chroma.saturation = saturation;
    config->contrast = contrast;
    ApplyChroma(*config, colorId, ctx);
    return true;
}

// Contrast is not part of saturationHue, so that matrix is reused; a hue range still waiting stays
// waiting.
bool HalDispColorAdjustVideoContrast(u32 colorId, u8 contrast, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config == nullptr) {
        return false;
    }
    DISP_TRACE(kTraceColor, "%s %d: DevId:%d, Id:%d, Con=%d\n", ctx.DeviceId(), colorId, contrast);
    config->contrast = contrast;
    _HalDispColorSetVideoColorMatrix(*config, colorId, ctx);
    return true;
}

bool HalDispColorAdjustVideoSaturation(u32 colorId, u8 saturation, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config == nullptr) {
        return false;
    }
    DISP_TRACE(kTraceColor, "%s %d: DevId:%d Id:%d, Sat=%d\n", ctx.DeviceId(), colorId, saturation);
    config->chroma.saturation = saturation;
    ApplyChroma(*config, colorId, ctx);
    return true;
}

bool HalDispColorAdjustVideoCbCr(u32 colorId, u8 cbGain, u8 crGain, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config == nullptr) {
        return false;
    }
    DISP_TRACE(kTraceColor, "%s %d: DevId:%d, Id:%d, Cb=%d, Cr=%d\n", ctx.DeviceId(), colorId, cbGain, crGain);
    config->chroma.cbGain = cbGain;
    config->chroma.crGain = crGain;
    ApplyChroma(*config, colorId, ctx);
    return true;
}

bool HalDispColorAdjustVideoHue(u32 colorId, u8 hue, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config == nullptr) {
        return false;
    }
    DISP_TRACE(kTraceColor, "%s %d: DevId:%d, Id:%d, Hue=%d\n", ctx.DeviceId(), colorId, hue);
    config->chroma.hue = hue;
    ApplyChroma(*config, colorId, ctx);
    return true;
}

bool HalDispColorAdjustVideoRGB(u32 colorId, Rgb gain, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config == nullptr) {
        return false;
    }
    DISP_TRACE(kTraceColor, "%s %d: DevId:%d Id:%d, R=%d G=%d B=%d\n", ctx.DeviceId(), colorId, gain.red, gain.green,
               gain.blue);
    config->gain = gain;
    _HalDispColorSetVideoColorMatrix(*config, colorId, ctx);
    return true;
}

// Passes the stored gain back unchanged, since the helper stores both values.
bool HalDispColorAdjustPCContrast(u32 colorId, u8 contrast, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config == nullptr) {
        return false;
    }
    DISP_TRACE(kTraceColor, "%s %d: DevId:%d, Id:%d Con=%d\n", ctx.DeviceId(), colorId, contrast);
    _HalDispColorAdjustPCContrastRGB(*config, colorId, contrast, config->pcGain, ctx);
    return true;
}

bool HalDispColorAdjustPCRGB(u32 colorId, Rgb gain, const Ctx& ctx) {
    HalDispColorCfg* config = ConfigOf(colorId, ctx);
    if (config == nullptr) {
        return false;
    }
    DISP_TRACE(kTraceColor, "%s %d: DevId:%d, Id:%d R=%d G=%d B=%d\n", ctx.DeviceId(), colorId, gain.red, gain.green,
               gain.blue);
    _HalDispColorAdjustPCContrastRGB(*config, colorId, config->pcContrast, gain, ctx);
    return true;
}

}  // namespace vemo::disp
