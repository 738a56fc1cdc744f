// The RGB gamma with the user's brightness, lightness and contrast, and the YUV gamma with defog.
#include "ispalgo/iq/api/converters.h"
#include "ispalgo/iq/api/mapping.h"
#include "ispalgo/iq/tone_curve.h"

namespace vemo::iq {
namespace {

struct RgbGamma : Mapping<IqRgbGammaSet, GammaC2aRecord> {
    static constexpr auto kEnable = &Record::IQ_GAMA_C2A_ISP_EN;
    static constexpr Link kLinks[] = {
        LINK(r, IQ_GAMA_C2A_ISP_LUT_R),
        LINK(g, IQ_GAMA_C2A_ISP_LUT_G),
        LINK(b, IQ_GAMA_C2A_ISP_LUT_B),
    };
};

struct YuvGamma : Mapping<IqYuvGammaSet, YuvGammaRecord> {
    static constexpr auto kEnable = &Record::IQ_YUVGAMA_EN;
    static constexpr Link kLinks[] = {
        LINK(y, IQ_YUVGAMA_LUT_Y),
        LINK(u, IQ_YUVGAMA_LUT_U),
        LINK(v, IQ_YUVGAMA_LUT_V),
    };
};

// A level that is disabled or bypassed is replaced by the neutral one, so each of the three can
// drop out without disturbing the others.
ToneLevels LevelsAt(const IqContext& ctx, u32 step) {
    const auto level = [&](const IqLevel& structure, IqApiBlockId id) {
        return IsEnabled(structure) && ctx.apiStatus.bypassMode[id] == 0 ? SetOf(structure, step) : kNeutralLevel;
    };
    return {level(ctx.api.brightness, IQ_API_Brightness), level(ctx.api.lightness, IQ_API_Lightness),
            level(ctx.api.contrast, IQ_API_Contrast)};
}

// One curve comes out for all three colours: the green one through the levels, or else the red one as it is.
void FinishCurves(IqContext& ctx, u32 step) {
    const ApiParameters& api = ctx.api;
    // Bypassed levels still count here. The green curve is then the source even if LevelsAt
    // returns three neutral levels.
    const bool hasLevels = IsEnabled(api.brightness) || IsEnabled(api.lightness) || IsEnabled(api.contrast);
    GammaC2aRecord& record = ctx.blocks.gamma.api[step];
    auto& result = record.IQ_GAMA_C2A_ISP_LUT_R;
    // Without levels this is the red curve itself, so an adaptive blend works in place. With
    // levels it is the green one, which leaves red free to receive the result.
    auto& source = hasLevels ? record.IQ_GAMA_C2A_ISP_LUT_G : result;
    if (IsEnabled(api.rgbGamma) && IsEnabled(api.adaptiveGamma)) {
        BlendAdaptiveGamma(source, api.adaptiveGamma, ctx.input->gammaPosition);
    }
    if (hasLevels) {
        LutGen_GAMA_EFFECT(result, source, LevelsAt(ctx, step));
    }
    // Has to come last, since green may still be the source above. With only contrast enabled,
    // green goes through the contrast into red and is then copied back to green and blue.
    record.IQ_GAMA_C2A_ISP_LUT_G = result;
    record.IQ_GAMA_C2A_ISP_LUT_B = result;
}

// Lays down fresh curves in each of its three cases. Defog alters the Y curve in place, so without
// this its effect would add up from one conversion to the next.
void FillYuvCurves(IqContext& ctx) {
    auto& block = ctx.blocks.yuvGamma;
    if (ctx.apiStatus.Bypassed(IQ_API_YUVGamma)) {
        // The block stays on, for defog.
        for (YuvGammaRecord& record : block.api) {
            record.IQ_YUVGAMA_EN = 1;
            FillLinear(record.IQ_YUVGAMA_LUT_Y);
            FillLinear(record.IQ_YUVGAMA_LUT_U);
            FillLinear(record.IQ_YUVGAMA_LUT_V);
        }
    } else if (IsEnabled(ctx.api.yuvGamma)) {
        FillSteps<YuvGamma>(ctx.api.yuvGamma, block.api);
    } else {
        // Only the three curves come back from the tuning; the other fields of the step,
        // IQ_YUVGAMA_EN among them, keep their values.
        for (u32 step = 0; step < kIsoSteps; ++step) {
            block.api[step].IQ_YUVGAMA_LUT_Y = block.tuning[step].IQ_YUVGAMA_LUT_Y;
            block.api[step].IQ_YUVGAMA_LUT_U = block.tuning[step].IQ_YUVGAMA_LUT_U;
            block.api[step].IQ_YUVGAMA_LUT_V = block.tuning[step].IQ_YUVGAMA_LUT_V;
        }
    }
}

}  // namespace

void IQ_API20_SET_GAMA_C2A_ISP(IqContext& ctx, Caller) {
    auto& block = ctx.blocks.gamma;
    // Turns the whole block off, so brightness, lightness, contrast and adaptive gamma lose their
    // effect along with the RGB gamma.
    if (ctx.apiStatus.Bypassed(IQ_API_RGBGamma)) {
        SetAtEveryStep(block.api, RgbGamma::kEnable, 0);
        return;
    }
    if (IsEnabled(ctx.api.rgbGamma)) {
        FillSteps<RgbGamma>(ctx.api.rgbGamma, block.api);
    } else {
        // FinishCurves overwrites the curves in api, so they have to be taken from the tuning
        // again before the levels are applied.
        block.api = block.tuning;
    }
    for (u32 step = 0; step < kIsoSteps; ++step) {
        FinishCurves(ctx, step);
    }
}

void IQ_API20_SET_YUVGAMA(IqContext& ctx, Caller caller) {
    FillYuvCurves(ctx);
    // A partner call comes from IQ_API20_SET_DEFOG, which applies defog itself afterwards; calling
    // it from here again would never end.
    if (caller != Caller::Partner) {
        hal_IQ_API20_SET_ALL(ctx, IQ_API_Defog, Caller::Partner);
    }
}

void IQ_API20_SET_DEFOG(IqContext& ctx, Caller caller) {
    // The YUV curves are laid down first, whichever structure started the conversion, because
    // defog works on the finished Y curve.
    if (caller != Caller::Partner) {
        hal_IQ_API20_SET_ALL(ctx, IQ_API_YUVGamma, Caller::Partner);
    }
    if (ctx.apiStatus.Bypassed(IQ_API_Defog) || !IsEnabled(ctx.api.defog)) {
        return;
    }
    // The curve is both source and result, so each step is read from a copy. The scratch space is
    // reused by every step and holds nothing of use afterwards.
    const ToneCurveRef plain = std::span(ctx.scratch).first<IQ_GAMMA_POINTS>();
    for (u32 step = 0; step < kIsoSteps; ++step) {
        YuvGammaRecord& record = ctx.blocks.yuvGamma.api[step];
        std::ranges::copy(record.IQ_YUVGAMA_LUT_Y, plain.begin());
        // The defog level acts as a brightness on Y alone; the U and V curves stay as
        // FillYuvCurves left them.
        LutGen_GAMA_EFFECT(record.IQ_YUVGAMA_LUT_Y, plain, {.brightness = SetOf(ctx.api.defog, step)});
        // The tuning or the YUV gamma may have left the block off, and defog would then have no
        // effect.
        record.IQ_YUVGAMA_EN = 1;
    }
}

void InitGammaDefaults(IqContext& ctx) {
    ApiParameters& api = ctx.api;
    // Must precede the copies at the end of this function, which read the green curve from the
    // recovered structure.
    RecoverSteps<RgbGamma>(ctx.blocks.gamma, api.rgbGamma);
    RecoverSteps<YuvGamma>(ctx.blocks.yuvGamma, api.yuvGamma);

    const auto makeNeutral = [](auto& level) { level = kNeutralLevel; };
    ForEachSet(api.brightness, makeNeutral);
    ForEachSet(api.lightness, makeNeutral);
    ForEachSet(api.contrast, makeNeutral);
    ForEachSet(api.defog, makeNeutral);

    // With both ends on the tuned curve, the blend changes nothing.
    std::ranges::copy(api.rgbGamma.stManual.g, api.adaptiveGamma.low);
    std::ranges::copy(api.rgbGamma.stManual.g, api.adaptiveGamma.high);
}

}  // namespace vemo::iq
