/*
 * Works out how a blit is scaled and writes it to the registers, along with rotation, pixel mode
 * and the trimming of the destination. GE_SetBltScaleRatio is the main way in: it checks the
 * reduction, has GE_CalcBltScaleRatio derive a ratio and a phase for each axis, and writes both.
 * The phase coefficient is held once for the whole program, so a change affects all contexts.
 */
#include "ge/hal/geometry.h"

#include "ge/hal/fixed_point.h"

namespace vemo::ge {
namespace {

// Half of (ratio - 1) centres the samples.
constexpr u16 kCentringPerMille = 500;
// All ones, so the 17 ratio bits that reach the registers hold their largest value.
constexpr u32 kRatioOutOfRange = 0xFFFFFFFF;
constexpr FixedFormat kPhaseFormat{0, kFractionBits};
// A mark in the bit above the phase's fraction. It tells enlarging from reducing, and
// GE_NonOnePixelModeCaps tests it by comparison.
constexpr u32 kPhaseEnlarging = kFixedOne;
constexpr GfxScale kOneToOne{.ratioX = kFixedOne, .ratioY = kFixedOne};

constinit u16 gPhasePerMille = kCentringPerMille;

// With a shift of 5, a destination of 10 takes sources up to 319. A destination of 0 is out of
// range as well, so it never reaches the division.
u32 Ratio(const GeHalContext& hal, u32 source, u32 destination) {
    const bool inRange = source < destination << hal.chip->downScaleShift;
    return inRange ? GE_Divide2Fixed(source, destination, kRatioFormat) : kRatioOutOfRange;
}

// At the usual 500 per mille, 150 pixels reduced to 100 give 50 / 100 / 2 = 0.25. Enlarging makes
// the difference negative, and the mark is then set explicitly; otherwise it is cleared.
u32 Phase(s32 source, s32 destination) {
    const u32 phase = GE_Divide2Fixed(source - destination, destination, kPhaseFormat, gPhasePerMille);
    return source < destination ? phase | kPhaseEnlarging : phase & ~kPhaseEnlarging;
}

// Answers whether the engine can reduce that far, after widening the destination if that is allowed.
bool FitReduction(const GeHalContext& hal, u16 source, u16& destination) {
    // The source divided by the largest factor, rounded up: with a shift of 5, 100 pixels need (99
    // >> 5) + 1 = 4. A source of 0 gives 0.
    const auto smallest = static_cast<u16>(((source - 1) >> hal.chip->downScaleShift) + 1);
    if (destination < smallest && hal.adjustDownScale) {
        destination = smallest;
    }
    return destination >= smallest;
}

// A ratio has 17 bits. The low 16 fill a register of their own, and the top one sits above the
// phase, so those two are written together.
void _GE_SetBltScaleRatio2HW(GeHalContext& hal, const GfxScale& scale) {
    const ShadowBank registers = Registers(hal);
    registers.Write(reg::kScaleX.ratioLow, scale.ratioX);
    registers.Write(reg::kScaleY.ratioLow, scale.ratioY);
    registers.Set(reg::kScaleX.phase(scale.phaseX) | reg::kScaleX.ratioHigh(scale.ratioX >> 16));
    registers.Set(reg::kScaleY.phase(scale.phaseY) | reg::kScaleY.ratioHigh(scale.ratioY >> 16));
}

}  // namespace

// A value outside 1 to kPerMille - 1 brings back the centring default instead of being refused.
void GE_SetBltScaleCoeff(u16 perMille) {
    gPhasePerMille = perMille > 0 && perMille < kPerMille ? perMille : kCentringPerMille;
}

u16 GE_GetBltScaleCoeff() {
    return gPhasePerMille;
}

GfxScale GE_CalcBltScaleRatio(const GeHalContext& hal, Size source, Size destination) {
    return {.phaseX = Phase(source.width, destination.width),
            .phaseY = Phase(source.height, destination.height),
            .ratioX = Ratio(hal, source.width, destination.width),
            .ratioY = Ratio(hal, source.height, destination.height)};
}

// With kBlitOwnScale the caller's scale is written as it stands; with neither flag it becomes one
// to one. Stretching may widen the caller's destination. Failure is possible only while
// adjustDownScale is off, so the rectangle is then unchanged, and so are the registers.
Status GE_SetBltScaleRatio(GeHalContext& hal, Size source, GfxRect& destination, u32 flags, GfxScale& scale) {
    if (!HasAny(flags, kBlitOwnScale | kBlitStretch)) {
        scale = kOneToOne;
    } else if (!HasAny(flags, kBlitOwnScale)) {
        if (!FitReduction(hal, source.width, destination.width) ||
            !FitReduction(hal, source.height, destination.height)) {
            return Status::BadParameter;
        }
        scale = GE_CalcBltScaleRatio(hal, source, SizeOf(destination));
    }
    _GE_SetBltScaleRatio2HW(hal, scale);
    return Status::Ok;
}

void GE_SetRotate(GeHalContext& hal, u32 quarterTurns) {
    Registers(hal).Set(reg::kQuarterTurns, quarterTurns);
}

// Both axes must keep their size or shrink; enlarging either one rules the mode out.
bool GE_NonOnePixelModeCaps(const GeHalContext& hal, Size source, Size destination) {
    return hal.chip->hasMultiPixelMode && Phase(source.width, destination.width) < kPhaseEnlarging &&
           Phase(source.height, destination.height) < kPhaseEnlarging;
}

// Also records that a choice was made, without which HAL_GE_EnableCalcSrc_WidthHeight does not
// switch on.
void GE_SetOnePixelMode(GeHalContext& hal, bool enable) {
    Registers(hal).Set(reg::kOnePixelMode(enable) | reg::kPixelModeChosen(true));
}

// Call after GE_SetOnePixelMode: enabling before that is silently ignored, while disabling always
// goes through.
void HAL_GE_EnableCalcSrc_WidthHeight(GeHalContext& hal, bool enable) {
    const ShadowBank registers = Registers(hal);
    if (!enable || registers.Get(reg::kPixelModeChosen)) {
        registers.Set(reg::kSourceSizeFromDestination, enable);
    }
}

// Needs the end and the clip window to be written already. Drawn in reverse, the end is the left
// side and is held at the left edge. Otherwise an end of 800 with a right edge of 719 becomes 719.
// Only the horizontal end is trimmed.
void HAL_GE_AdjustDstWin(GeHalContext& hal, bool reversed) {
    const ShadowBank registers = Registers(hal);
    const u16 end = registers.Read(reg::kEndX);
    const u16 edge = registers.Read(reversed ? reg::kClipLeft : reg::kClipRight);
    if (reversed ? end < edge : end > edge) {
        registers.Write(reg::kEndX, edge);
    }
}

}  // namespace vemo::ge
