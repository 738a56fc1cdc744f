// The noise filters that work within one frame: three for luma, and three for chroma.
#include "base/math.h"
#include "ispalgo/iq/api/converters.h"
#include "ispalgo/iq/api/mapping.h"

namespace vemo::iq {
namespace {

// IQ_BNR_WEICNT_Y is not linked: the DUMMY structure looks after it, and a conversion here leaves
// it as it is.
struct NrLuma : Mapping<IqNrLumaSet, BnrRecord> {
    static constexpr auto kEnable = &Record::IQ_BNR_EN;
    static constexpr Link kLinks[] = {
        LINK(strength, IQ_BNR_FILTER_STR),
        LINK(weightShift, IQ_BNR_WEI_X),
        LINK(weights, IQ_BNR_WEI_Y),
    };
};

// neighborThreshold feeds two fields, and its default is taken from IQ_SpikeNR_P_THRD_2.
struct NrDeSpike : Mapping<IqNrDeSpikeSet, SpikeNrRecord> {
    static constexpr auto kEnable = &Record::IQ_SpikeNR_EN;
    static constexpr Link kLinks[] = {
        LINK(strength, IQ_SpikeNR_NR_COEF),
        LINK(nearStep, IQ_SpikeNR_D_11_21_STEP),
        LINK(lumaStep, IQ_SpikeNR_YP_22_STEP),
        LINK(farStep, IQ_SpikeNR_D_31_STEP),
        LINK(centerThreshold, IQ_SpikeNR_P_THRD_1),
        LINK(neighborThreshold, IQ_SpikeNR_P_THRD_2),
        LINK(neighborThreshold, IQ_SpikeNR_P_THRD_3),
        LINK(threshold, IQ_SpikeNR_P_THRD),
        LINK(blend, IQ_SpikeNR_BLEND_OUT),
        LINK(strengthByLuma, IQ_SpikeNR_Y_LUT),
    };
};

struct NrLumaAdv : Mapping<IqNrLumaAdvSet, GnrRecord> {
    static constexpr auto kEnable = &Record::IQ_GNR_EN;
    static constexpr Link kLinks[] = {
        LINK(showEdges, IQ_GNR_EDGE_DBG_EN),
        LINK(edgeThreshold, IQ_GNR_EDGT),
        LINK(smoothShift, IQ_GNR_SMOX),
        LINK(smoothThreshold, IQ_GNR_SMOT),
        LINK(smoothWeight, IQ_GNR_SMOW),
        LINK(smoothByMotion, IQ_GNR_SMO_BY_MOT_LUT),
        LINK(strength, IQ_GNR_NRSTR),
        LINK(strengthByHue, IQ_GNR_STR_BY_HUE_LUT),
        LINK(saturationThreshold, IQ_GNR_STR_BY_SAT_TH),
        LINK(strengthByMotion, IQ_GNR_STR_BY_MOT_LUT),
    };
};

// Both subtracted members are stored inverted, so a larger user value gives a smaller field. A
// strengthByLuma of 0 is written as 511 and 255 as 256. One threshold serves U and V, and the
// default shown is that of U.
struct NrChroma : Mapping<IqNrChromaSet, MxnrRecord> {
    static constexpr auto kEnable = &Record::IQ_MXNR_EN;
    static constexpr Link kLinks[] = {
        LINK(matchRatio, IQ_MXNR_MATCH_CNT).SubtractedFrom(31),
        LINK(threshold, IQ_MXNR_UTH),
        LINK(threshold, IQ_MXNR_VTH),
        LINK(strengthByLuma, IQ_MXNR_WEI_Y).SubtractedFrom(511),
    };
};

// The strength is stored as 256 minus the user's value, so 0 becomes 256 and 256 becomes 0. The
// chroma thresholds each feed a U and a V field, and the U field listed first supplies the
// default.
struct NrChromaPre : Mapping<IqNrChromaPreSet, XnrRecord> {
    static constexpr u8 kMeanMode = 2;
    static constexpr u8 kMedianMode = 3;

    static constexpr auto kEnable = &Record::IQ_XNR_EN;
    static constexpr Link kLinks[] = {
        LINK(strength, IQ_XNR_BLEND).SubtractedFrom(256),
        LINK(motionLumaStep, IQ_XNR_MOT_Y_TH_INC),
        LINK(motionChromaStep, IQ_XNR_MOT_U_TH_INC),
        LINK(motionChromaStep, IQ_XNR_MOT_V_TH_INC),
        LINK(downThreshold, IQ_XNR_DW_TH_U),
        LINK(downThreshold, IQ_XNR_DW_TH_V),
        LINK(downThreshold, IQ_XNR_DW_TH_BND_U),
        LINK(downThreshold, IQ_XNR_DW_TH_BND_V),
        LINK(meanLumaThreshold, IQ_XNR_MEAN_YTH),
        LINK(meanChromaThreshold, IQ_XNR_MEAN_UTH),
        LINK(meanChromaThreshold, IQ_XNR_MEAN_VTH),
        LINK(medianLumaThreshold, IQ_XNR_MED_YTH),
        LINK(medianChromaThreshold, IQ_XNR_MED_UTH),
        LINK(medianChromaThreshold, IQ_XNR_MED_VTH),
        LINK(chromaDiffLow, IQ_XNR_DUV_LW),
        LINK(chromaDiffGap, IQ_XNR_DUV_GAP),
    };

    static void Convert(const Set& set, Record& record) {
        record.IQ_XNR_MODE = set.median != 0 ? kMedianMode : kMeanMode;
    }
    // Any mode other than 3 reads as mean, so converting the default turns it into mode 2.
    static void Recover(const Record& record, Set& set) { set.median = record.IQ_XNR_MODE == kMedianMode; }
};

// NRChroma_Adv takes the colour out of what moves, in UVM, and has SIIR put a share of it back after filtering.
constexpr s32 kFullColor = 128;
// The user's amounts run from 0 to 255, while colour is counted in 128ths.
constexpr s32 kFullAmount = 255;
constexpr u32 kMotionLevels = 16;

// From moving to still.
s32 ColorKept(const IqNrChromaAdvSet& set, u32 level) {
    // What is left of the colour at each level when motionDesaturation is 255. Smaller amounts
    // move in proportion from full colour towards it: an amount of 128 at level 8 gives 128 - 128
    // * (128 - 12) / 255 = 70. An amount of 0 keeps 128 at every level.
    constexpr u8 kAtFullDesaturation[kMotionLevels] = {0, 0, 1, 2, 3, 5, 6, 9, 12, 16, 21, 27, 42, 64, 95, 128};
    return kFullColor - set.motionDesaturation * (kFullColor - kAtFullDesaturation[level]) / kFullAmount;
}

// The SIIR half of NRChroma_Adv. limitByMotion is linked in reverse, so the user's first element
// lands in the last linked column and recovery turns it round again.
struct ChromaFilter : Mapping<IqNrChromaAdvSet, SiirRecord> {
    static constexpr auto kEnable = &Record::IQ_SIIR_EN;
    static constexpr Link kLinks[] = {
        LINK(weightByLuma, IQ_SIIR_WEIGHT_Y_Y),
        LINK(lumaDiffLimit, IQ_SIIR_KER_DYLIM),
        LINK(weightByChroma, IQ_SIIR_WEIGHT_Y_CB),
        LINK(weightByChroma, IQ_SIIR_WEIGHT_Y_CR),
        LINK(sigma, IQ_SIIR_SIGMAX_X),
        LINK(sigma, IQ_SIIR_SIGMAX_Y),
        LINK(limitByMotion, IQ_SIIR_KER_MOTLIM).Reversed(),
        LINK(motionClip, IQ_SIIR_MOTION_CLIP),
    };

    static void Convert(const Set& set, Record& record) {
        // Factors in tenths: a lumaDiffLimit of 20 gives 80 in the first entry and would give 64
        // in a later one. Results above 255 are saturated.
        constexpr u32 kFirstWeightTenths = 40;
        constexpr u32 kWeightTenths = 32;
        for (u32 i = 0; i < record.IQ_SIIR_WEIGHT_Y_DY.size(); ++i) {
            const u32 tenths = i == 0 ? kFirstWeightTenths : kWeightTenths;
            record.IQ_SIIR_WEIGHT_Y_DY[i] = Saturate<u8>(set.lumaDiffLimit[i] * tenths / 10);
        }
        record.IQ_SIIR_MOTION_CLIP_GAIN = set.motionClip * 3 / 2;
        for (u32 level = 0; level < kMotionLevels; ++level) {
            // The gain that would undo the loss, with 128 as 1.0: a kept colour of 64 gives 256.
            // The level is mirrored because this table runs from still to moving, the opposite of
            // ColorKept. At full desaturation nothing may be kept, and the lower bound of 1 avoids
            // a division by zero.
            const s32 inverse = kFullColor * kFullColor / std::max(ColorKept(set, kMotionLevels - 1 - level), 1);
            // The user's share moves the gain from 1.0 towards the inverse. With an inverse of
            // 256, a recovery of 128 gives 128 + 128 * 128 / 255 = 192, and 255 would give 256,
            // held at 255.
            record.IQ_SIIR_MOTION_CGAIN[level] =
                Saturate<u8>(kFullColor + set.motionColorRecovery * (inverse - kFullColor) / kFullAmount);
        }
    }

    // No field holds the share by itself, so the default is full recovery. motionDesaturation is
    // left to MotionDesaturation, which reads it from the UVM record.
    static void Recover(const Record&, Set& set) { set.motionColorRecovery = kFullAmount; }
};

// The UVM half of the same set. It uses ColorKept just as ChromaFilter does, so the gain there
// answers the loss made here; a change to the curve has to reach both.
struct MotionDesaturation : Mapping<IqNrChromaAdvSet, UvmRecord> {
    static constexpr auto kEnable = &Record::IQ_UVM_SAT_MOT_EN;
    static constexpr Link kLinks[] = {LINK(strength, IQ_UVM_STRENGTH)};

    static void Convert(const Set& set, Record& record) {
        for (u32 level = 0; level < kMotionLevels; ++level) {
            record.IQ_UVM_DESAT_BYMOT[level] = ColorKept(set, level);
        }
    }

    static void Recover(const Record& record, Set& set) {
        // Solves ColorKept for the amount at level 0, where full desaturation keeps nothing.
        // Division rounds down, so the result can be one lower: an amount of 128 keeps 64, which
        // reads back as 127.
        set.motionDesaturation = kFullAmount * (kFullColor - record.IQ_UVM_DESAT_BYMOT[0]) / kFullColor;
    }
};

}  // namespace

void IQ_API20_SET_NLM(IqContext& ctx, Caller) {
    ConvertSteps<NrLuma>(ctx, IQ_API_NRLuma, ctx.api.nrLuma, ctx.blocks.bnr);
}

void IQ_API20_SET_SpikeNR(IqContext& ctx, Caller) {
    ConvertSteps<NrDeSpike>(ctx, IQ_API_NRDeSpike, ctx.api.nrDeSpike, ctx.blocks.spikeNr);
}

// GNR is bypassed by taking its strength away; its enable stays.
void IQ_API20_SET_GNR(IqContext& ctx, Caller) {
    const bool bypassed = ctx.apiStatus.Bypassed(IQ_API_NRLuma_Adv);
    // These switches follow the bypass even when the user's structure is disabled, so they are
    // written outside FillSteps.
    for (GnrRecord& record : ctx.blocks.gnr.api) {
        record.IQ_GNR_STR_BY_MOT_EN = !bypassed;
        record.IQ_GNR_STR_BY_HUE_EN = !bypassed;
        record.IQ_GNR_STR_BY_ROI_EN = !bypassed;
        if (bypassed) {
            record.IQ_GNR_NRSTR.fill(0);
        }
    }
    // ConvertSteps would clear IQ_GNR_EN on a bypass, so FillSteps is called directly. It runs
    // after the loop and replaces the strengths at each step.
    if (!bypassed && IsEnabled(ctx.api.nrLumaAdv)) {
        FillSteps<NrLumaAdv>(ctx.api.nrLumaAdv, ctx.blocks.gnr.api);
    }
}

void IQ_API20_SET_MXNR(IqContext& ctx, Caller) {
    ConvertSteps<NrChroma>(ctx, IQ_API_NRChroma, ctx.api.nrChroma, ctx.blocks.mxnr);
}

void IQ_API20_SET_XNR(IqContext& ctx, Caller) {
    ConvertSteps<NrChromaPre>(ctx, IQ_API_NRChroma_Pre, ctx.api.nrChromaPre, ctx.blocks.xnr);
}

void IQ_API20_SET_SIIR(IqContext& ctx, Caller) {
    // One structure feeds two blocks under one bypass, so they are switched together. SIIR's
    // colour gain assumes the desaturation in UVM; with only one of them converted, the colour of
    // moving areas would no longer balance.
    ConvertSteps<ChromaFilter>(ctx, IQ_API_NRChroma_Adv, ctx.api.nrChromaAdv, ctx.blocks.siir);
    ConvertSteps<MotionDesaturation>(ctx, IQ_API_NRChroma_Adv, ctx.api.nrChromaAdv, ctx.blocks.uvm);
}

void InitSpatialNoiseDefaults(IqContext& ctx) {
    RecoverSteps<NrLuma>(ctx.blocks.bnr, ctx.api.nrLuma);
    RecoverSteps<NrDeSpike>(ctx.blocks.spikeNr, ctx.api.nrDeSpike);
    RecoverSteps<NrLumaAdv>(ctx.blocks.gnr, ctx.api.nrLumaAdv);
    RecoverSteps<NrChroma>(ctx.blocks.mxnr, ctx.api.nrChroma);
    RecoverSteps<NrChromaPre>(ctx.blocks.xnr, ctx.api.nrChromaPre);
    // The two halves fill different members of nrChromaAdv, so both calls are needed for complete
    // defaults and neither overwrites the other.
    RecoverSteps<ChromaFilter>(ctx.blocks.siir, ctx.api.nrChromaAdv);
    RecoverSteps<MotionDesaturation>(ctx.blocks.uvm, ctx.api.nrChromaAdv);
}

}  // namespace vemo::iq
