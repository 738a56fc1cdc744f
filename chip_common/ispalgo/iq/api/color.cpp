// The colour matrix, hue and saturation, and the way to YUV.
#include <platform/os.h>

#include "base/math.h"
#include "ispalgo/iq/api/converters.h"
#include "ispalgo/iq/api/mapping.h"
#include "ispalgo/iq/color_math.h"
#include "ispalgo/tuning/fixed_point.h"

namespace vemo::iq {
namespace {

constexpr u8 kFullMatrixRatio = 100;

// An automatic or the manual set of IqRgbMatrix.
template <class Set>
void ConvertMatrix(IqContext& ctx, const Set& set, u32 step) {
    // The user's saturation does not go into the record's gain, which stays neutral. It is kept
    // per step in matrixRatio instead, so the two must not be applied together.
    constexpr u16 kNeutralSaturation = 256;
    CcmRecord& record = ctx.blocks.ccm.api[step];
    for (u32 row = 0; row < kColors; ++row) {
        // The record holds the matrix flat, row after row: with three colours, row 2 starts at
        // index 6.
        std::ranges::copy(set.rows[row].coefficients, &record.IQ_CCM_COEFF[row * kColors]);
    }
    record.IQ_CCM_SAT_GAIN = kNeutralSaturation;
    record.IQ_CCM_EN = 1;
    ctx.matrixRatio[step] = set.saturation;
}

// The way back from a record. Its saturation gain is not read, so the set gets the full ratio.
template <class Set>
void RecoverMatrix(const CcmRecord& record, Set& set) {
    ToRows(record.IQ_CCM_COEFF, set.rows);
    set.saturation = kFullMatrixRatio;
}

// Fills one record per colour-temperature step. In manual mode each step gets the same matrix, and
// the loop moves on before the thresholds and the night test, so the thresholds keep their earlier
// values.
void FillMatrices(IqContext& ctx) {
    const IqRgbMatrix& user = ctx.api.rgbMatrix;
    for (u32 step = 0; step < kCctSteps; ++step) {
        if (user.enOpType != IQ_OP_AUTO) {
            ConvertMatrix(ctx, user.stManual, step);
            continue;
        }
        ConvertMatrix(ctx, user.stAuto[step], step);
        CcmRecord& record = ctx.blocks.ccm.api[step];
        record.IQ_CCM_CCT_THR[step] = user.stAuto[step].colorTemp;
        // Has to follow ConvertMatrix, which would otherwise overwrite the identity. Only the
        // coefficients are replaced; the threshold and the ratio of the step stay the user's.
        if (user.isoActive == 1 && ctx.paraMode == ParaMode::Night) {
            record.IQ_CCM_COEFF = kIdentityMatrix;
        }
    }
}

// Builds the user's structure from the tuning, which must be loaded by then. The thresholds for
// all steps are read from the first tuned record, and the manual set starts as a copy of step 2.
void InitMatrixDefaults(IqContext& ctx) {
    constexpr u32 kDaylightStep = 2;
    const auto& tuned = ctx.blocks.ccm.tuning;
    IqRgbMatrix& user = ctx.api.rgbMatrix;
    for (u32 step = 0; step < kCctSteps; ++step) {
        RecoverMatrix(tuned[step], user.stAuto[step]);
        user.stAuto[step].colorTemp = tuned[0].IQ_CCM_CCT_THR[step];
    }
    RecoverMatrix(tuned[kDaylightStep], user.stManual);
    ctx.matrixRatio.fill(kFullMatrixRatio);
}

struct SaturationGain : Mapping<IqSaturationSet, Ycuvm10Record> {
    static constexpr auto kEnable = &Record::IQ_YC10_EN;
    static constexpr Link kLinks[] = {LINK(gain, IQ_UVM10_M)};

    // The gain sits on the diagonal with zeros beside it: 80 gives {80, 0, 0, 80}, which scales U
    // and V alike and mixes neither into the other.
    static void Convert(const Set& set, Record& record) { record.IQ_UVM10_M = {set.gain, 0, 0, set.gain}; }
};

// The user has one curve by luma and one by chroma; each is linked to the U table and the V table,
// so the two channels cannot be set apart.
struct SaturationCurves : Mapping<IqSaturationSet, AdjUvRecord> {
    static constexpr auto kEnable = &Record::IQ_ADJUV_UV_BY_Y_EN;
    static constexpr Link kLinks[] = {
        LINK(lumaKnots, IQ_ADJUV_UV_BY_Y_SFT_X),    LINK(gainByLuma, IQ_ADJUV_U_BY_Y_TBL_Y),
        LINK(gainByLuma, IQ_ADJUV_V_BY_Y_TBL_Y),    LINK(chromaKnots, IQ_ADJUV_UV_BY_UV_SHT_X),
        LINK(gainByChroma, IQ_ADJUV_U_BY_UV_TBL_Y), LINK(gainByChroma, IQ_ADJUV_V_BY_UV_TBL_Y),
        LINK(coring, IQ_ADJUV_CORING_UV_BY_UV),
    };

    static void Convert(const Set& set, Record& record) {
        // The single coring value is spread over all entries of the record's array.
        record.IQ_ADJUV_CORING_UV_BY_UV.fill(set.coring);
        record.IQ_ADJUV_UV_BY_S_OPT = 1;
        record.IQ_ADJUV_YUV_EN = 0;
    }
};

// The last segment, and no earlier one, must reach the end of the 8-bit range.
bool KnotsSpanRange(std::span<const u8> knots) {
    constexpr u16 kTop = 255;
    // Each knot is the exponent of a segment's length. {5, 5, 6, 7} adds up to 32, 64, 128 and
    // 256: the last segment starts at 128 and passes 255, so it is accepted. {7, 7, 5} is already
    // at 256 before its last segment and fails. An empty list ends at 0 and fails too.
    u16 beforeLast = 0;
    u16 end = 0;
    for (const u8 knot : knots) {
        beforeLast = end;
        end += _exp(2, knot);
    }
    return beforeLast <= kTop && end > kTop;
}

void IQ_API20_SET_YCUVM10(IqContext& ctx) {
    ConvertSteps<SaturationGain>(ctx, IQ_API_Saturation, ctx.api.saturation, ctx.blocks.ycuvm10);
}

void IQ_API20_SET_ADJUV(IqContext& ctx) {
    const IqSaturation& user = ctx.api.saturation;
    auto& table = ctx.blocks.adjUv.api;
    // Runs on every call, ahead of the bypass and enable tests, but for the first record only.
    table[0].IQ_ADJUV_YUV_EN = 0;
    if (ctx.apiStatus.Bypassed(IQ_API_Saturation)) {
        SetAtEveryStep(table, &AdjUvRecord::IQ_ADJUV_UV_BY_Y_EN, 0);
        SetAtEveryStep(table, &AdjUvRecord::IQ_ADJUV_UV_BY_S_OPT, 0);
        return;
    }
    // A disabled structure writes nothing more, so the records keep what they held; a bypass, by
    // contrast, switches the curves off at every step.
    if (!IsEnabled(user)) {
        return;
    }
    const auto isValid = [](const IqSaturationSet& set) {
        return KnotsSpanRange(set.lumaKnots) && KnotsSpanRange(set.chromaKnots);
    };
    // The manual set and all automatic sets must pass, whichever mode is chosen. One bad set
    // therefore keeps the whole structure out of the records.
    if (!isValid(user.stManual) || !std::ranges::all_of(user.stAuto, isValid)) {
        CamOsPrintf("[%s] ERR_SAT_X_FAIL\n", __func__);
        return;
    }
    FillSteps<SaturationCurves>(user, table);
}

// While IqHsv is enabled, the block's computation reads all three wheels from the structure itself.
struct Hsv : Mapping<IqHsvSet, HsvRecord> {
    static constexpr u16 kNeutralSaturation = 64;

    static constexpr auto kEnable = &Record::IQ_HSV_EN;

    // Only the vivid wheel has a place in the record.
    static void Convert(const Set& set, Record& record) {
        std::ranges::transform(set.vivid.hue, record.IQ_HSV_HUE.begin(), EncodeHue);
        std::ranges::transform(set.vivid.saturation, record.IQ_HSV_SAT.begin(), Saturate<u8, u16>);
    }

    // As the record has one wheel, the saturations of the other two and the global one start at
    // neutral.
    static void Recover(const Record& record, Set& set) {
        std::ranges::transform(record.IQ_HSV_HUE, set.vivid.hue, DecodeHue);
        std::ranges::copy(record.IQ_HSV_SAT, set.vivid.saturation);
        std::ranges::fill(set.byIso.saturation, kNeutralSaturation);
        std::ranges::fill(set.muted.saturation, kNeutralSaturation);
        set.globalSaturation = kNeutralSaturation;
    }
};

// The set is the entire user structure, and the links describe the whole conversion, so there is
// no Convert of its own.
struct R2y : Mapping<IqR2y, R2yRecord> {
    static constexpr auto kEnable = &Record::IQ_R2Y_EN;
    static constexpr Link kLinks[] = {
        LINK(coefficients, IQ_R2Y_COEFF),
        LINK(add16, IQ_R2Y_Y_ADD_16_POST_EN),
    };
};

// The block works on full-range YUV, so the user's matrix is applied behind the way back to RGB.
struct ColorTrans : Mapping<IqColorTrans, ColorTransRecord> {
    // Coefficients are in units of 1/256: 256 stands for 1.0, and 359 for about 1.402.
    static constexpr u32 kOneShift = 8;
    static constexpr s32 kLargestCoefficient = 511;
    static constexpr s32 kYuvToRgb[kColors][kColors] = {{256, 0, 359}, {256, -88, -183}, {256, 453, 0}};
    static constexpr s32 kBt601StudioRange[] = {66, 129, 25, -38, -74, 112, 112, -94, -18};

    static constexpr auto kEnable = &Record::IQ_COLORTRANS_MIX_EN;
    static constexpr Link kLinks[] = {
        LINK(offsetY, IQ_COLORTRANS_Y_OFFSET),
        LINK(offsetU, IQ_COLORTRANS_U_OFFSET),
        LINK(offsetV, IQ_COLORTRANS_V_OFFSET),
    };

    // Multiplies the user's RGB-to-YUV matrix by kYuvToRgb, so that one matrix takes YUV in and
    // gives YUV out. The user's row {66, 129, 25} meets 256 three times in column 0, which gives
    // 66 + 129 + 25 = 220.
    static void Convert(const Set& set, Record& record) {
        for (u32 row = 0; row < kColors; ++row) {
            for (u32 column = 0; column < kColors; ++column) {
                s32 sum = 0;
                for (u32 k = 0; k < kColors; ++k) {
                    // Decodes with the same limit that Recover encodes with; the two have to
                    // change together.
                    const s32 wanted = TwoComp2Int(set.matrix[row * kColors + k], kLargestCoefficient);
                    // Each product is rounded and shifted before it is added. Shifting the
                    // finished sum instead could change the lowest bit of the result.
                    sum += roundRSl(wanted * kYuvToRgb[k][column], kOneShift);
                }
                record.IQ_COLORTRANS_M[row * kColors + column] = interto_twos_complement(sum);
            }
        }
    }

    // The record holds the product and not the user's matrix, so nothing is recovered from it: the
    // default is the fixed BT.601 matrix, with its negative entries encoded.
    static void Recover(const Record&, Set& set) {
        std::ranges::transform(kBt601StudioRange, set.matrix,
                               [](s32 coefficient) { return Int2TwoComp(coefficient, kLargestCoefficient); });
    }
};

}  // namespace

// A bypass clears the enable at each step and returns with the user's structure untouched. A
// structure that is merely disabled leaves the records alone.
void IQ_API20_SET_CCM(IqContext& ctx, Caller) {
    if (ctx.apiStatus.Bypassed(IQ_API_RGBMatrix)) {
        SetAtEveryStep(ctx.blocks.ccm.api, &CcmRecord::IQ_CCM_EN, 0);
        return;
    }
    if (IsEnabled(ctx.api.rgbMatrix)) {
        FillMatrices(ctx);
    }
    // Runs for a disabled structure as well, over its manual and automatic sets, and works on the
    // user's rows in place.
    ForEachSet(ctx.api.rgbMatrix, [](auto& set) { UpdateSums(set.rows); });
}

// Both blocks read the same structure, and each makes its own bypass and enable decisions, so
// curves that are rejected do not hold back the gain.
void ConvertSaturation(IqContext& ctx, Caller) {
    IQ_API20_SET_YCUVM10(ctx);
    IQ_API20_SET_ADJUV(ctx);
}

void IQ_API20_SET_HSV(IqContext& ctx, Caller) {
    ConvertSteps<Hsv>(ctx, IQ_API_HSV, ctx.api.hsv, ctx.blocks.hsv);
}

void IQ_API20_SET_R2Y(IqContext& ctx, Caller) {
    ConvertSteps<R2y>(ctx, IQ_API_R2Y, ctx.api.r2y, ctx.blocks.r2y);
}

void IQ_API20_SET_COLORTRANS(IqContext& ctx, Caller) {
    ConvertSteps<ColorTrans>(ctx, IQ_API_COLORTRANS, ctx.api.colorTrans, ctx.blocks.colorTrans);
}

// Turns the loaded tuning into the user's starting values. The two saturation mappings recover
// into one structure, each through its own links: the gain from one block, the knots, curves and
// coring from the other. Dropping either call would leave its part without defaults.
void InitColorDefaults(IqContext& ctx) {
    InitMatrixDefaults(ctx);
    RecoverSteps<SaturationGain>(ctx.blocks.ycuvm10, ctx.api.saturation);
    RecoverSteps<SaturationCurves>(ctx.blocks.adjUv, ctx.api.saturation);
    RecoverSteps<Hsv>(ctx.blocks.hsv, ctx.api.hsv);
    RecoverSteps<R2y>(ctx.blocks.r2y, ctx.api.r2y);
    RecoverSteps<ColorTrans>(ctx.blocks.colorTrans, ctx.api.colorTrans);
}

}  // namespace vemo::iq
