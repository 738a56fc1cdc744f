// Fades the two shading corrections out as the scene gets dark, by the user's IqShadingControl.
#include <algorithm>
#include <optional>

#include "base/math.h"
#include "ispalgo/iq/patches.h"
#include "ispalgo/tuning/interpolation.h"

namespace vemo::iq {
namespace {

// Strengths and ratios have 128 = full.
constexpr u32 kStrengthShift = 7;
constexpr s32 kFullStrength = 1 << kStrengthShift;

// The strength at which only the colour shading is corrected, and the fall-off in brightness is left.
constexpr s32 kColorOnlyStrength = 28;

// One strength for each colour; a ratio above 128 can take it past full.
struct Strengths {
    s32 r;
    s32 g;
    s32 b;
};

std::optional<Strengths> StrengthsOf(const IqContext& ctx, const IqShadingControl& control) {
    if (!IsEnabled(control) || !IsValidPointCount(control.strength.count)) {
        return std::nullopt;
    }
    // Negative strengths become 0, and 64 bits keep the product with the ratio from overflowing.
    // Strength 96 with ratio 64 gives 48.
    const s64 strength = std::max(Interp_LUT_IQ(control.strength, ctx.input->brightness), 0);
    const auto scaled = [&](const auto& ratios) {
        return Saturate<s32>((strength * ratios[ctx.cct.cct_ind_alsc_now]) >> kStrengthShift);
    };
    return Strengths{scaled(control.ratioR), scaled(control.ratioG), scaled(control.ratioB)};
}

void ScaleGains(std::span<u16> gains, s32 strength) {
    for (u16& gain : gains) {
        // Adding half of the divisor rounds to nearest. The gain is scaled as a whole, so strength
        // 0 gives 0 and not unity.
        gain = Saturate<u16>((s64{gain} * strength + kFullStrength / 2) >> kStrengthShift);
    }
}

// From flat, over the gain relative to the cell's weakest colour, to the calibrated gain.
void FadeGain(u16& gain, u32 weakest, s32 strength) {
    // The weakest gain must not be 0. With a gain of 3x where the weakest is 2x, colour only is
    // 1.5x. Strength 0 then gives 1x, 14 gives 1.25x, 28 gives 1.5x, 78 gives 2.25x and 128 the
    // full 3x. Both branches meet at 28, so the fade has no jump.
    constexpr s32 kFlat = kUnityGain;
    const s32 colorOnly = gain * kUnityGain / weakest;
    if (strength < kColorOnlyStrength) {
        gain = Saturate<u16>(kFlat + strength * (colorOnly - kFlat) / kColorOnlyStrength);
        return;
    }
    const s64 rest = s64{strength - kColorOnlyStrength} * (gain - colorOnly) + kFullStrength / 2;
    gain = Saturate<u16>(colorOnly + DivS64(rest, kFullStrength - kColorOnlyStrength));
}

}  // namespace

void IQ_Patch_LSC(IqContext& ctx) {
    if (const auto strengths = StrengthsOf(ctx, ctx.api.lscControl)) {
        LscRecord& record = ctx.blocks.lsc.current;
        ScaleGains(record.IQ_LSC_R_GAIN_TABLE, strengths->r);
        ScaleGains(record.IQ_LSC_G_GAIN_TABLE, strengths->g);
        ScaleGains(record.IQ_LSC_B_GAIN_TABLE, strengths->b);
    }
}

void IQ_Patch_ALSC(IqContext& ctx) {
    AlscRecord& record = ctx.blocks.alsc.current;
    const ShadingGrid grid{record.IQ_ALSC_GTBL_WIDTH_M1 + 1u, record.IQ_ALSC_GTBL_HEIGHT_M1 + 1u};
    // A grid that does not fit turns the block off, and the full grid takes its place in the
    // context, where IspMLoadSetALSC reads the number of cells.
    if (!grid.Fits()) {
        record.IQ_ALSC_EN = 0;
        ctx.grid = kFullGrid;
        return;
    }
    // Stored before the strengths are looked at, because the grid is needed even when nothing is
    // faded.
    ctx.grid = grid;

    const auto strengths = StrengthsOf(ctx, ctx.api.alscControl);
    if (!strengths) {
        return;
    }
    for (u32 cell = 0; cell < grid.Cells(); ++cell) {
        u16& r = record.IQ_ALSC_R_GAIN_TABLE[cell];
        u16& g = record.IQ_ALSC_G_GAIN_TABLE[cell];
        u16& b = record.IQ_ALSC_B_GAIN_TABLE[cell];
        // The minimum is taken before the first fade, as r, g and b refer to the table itself.
        // Cells with a zero gain are left alone, since FadeGain divides by the weakest.
        if (const u32 weakest = std::min({r, g, b}); weakest != 0) {
            FadeGain(r, weakest, strengths->r);
            FadeGain(g, weakest, strengths->g);
            FadeGain(b, weakest, strengths->b);
        }
    }
}

}  // namespace vemo::iq
