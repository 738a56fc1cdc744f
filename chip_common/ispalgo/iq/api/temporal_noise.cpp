// The 3DNR, which NR3D and NR3D_EX share.
#include "ispalgo/iq/api/converters.h"
#include "ispalgo/iq/api/mapping.h"
#include "ispalgo/iq/patches.h"

namespace vemo::iq {
namespace {

struct Nr3d : Mapping<IqNr3dSet, Nr3dRecord> {
    // The block's weights say how much of the unfiltered pixel stays.
    static constexpr s32 kFullWeight = 16;
    static constexpr u8 kNeutralScale = 64;

    static constexpr auto kEnable = &Record::IQ_NR3D_EN;
    static constexpr Link kLinks[] = {
        LINK(motionThreshold, IQ_NR3D_SW_K1),
        LINK(motionGain, IQ_NR3D_SW_K2),
        LINK(strength, IQ_NR3D_STR),
        LINK(firStrength, IQ_NR3D_STR_FIR),
        LINK(movingToStill, IQ_NR3D_HISTW_LUT_M2S),
        LINK(temporalCurve, IQ_NR3D_LUT),
        LINK(historyPeriod, IQ_NR3D_HIST_UPDATE_PERIOD),
        LINK(blurOffset, IQ_NR3D_DIFF_BLUR_DF_OFST),
        LINK(blurShift, IQ_NR3D_DIFF_BLUR_DF_SFT),
    };

    // A level is turned into what is left of 16, so 5 becomes a weight of 11. The write-back
    // weight adds its offset to the difference before that is cut at 0: a level of 20 with an
    // offset of 6 stores 0 and 2. It needs the upper clamp as well, since 11 with an offset of 10
    // would make 21.
    static void Convert(const Set& set, Record& record) {
        for (u32 level = 0; level < std::size(set.spatialByMotion); ++level) {
            const s32 weight = kFullWeight - set.spatialByMotion[level];
            record.IQ_NR3D_IIR_BLENDING_W[level] = std::max(weight, 0);
            record.IQ_NR3D_IIR_BLENDING_WB_W[level] = std::clamp(weight + set.spatialWriteBack, 0, kFullWeight);
        }
    }

    static void Recover(const Record& record, Set& set) {
        for (u32 level = 0; level < std::size(set.spatialByMotion); ++level) {
            // Undoes Convert exactly for levels from 0 to 16. A higher level was stored as weight
            // 0 and comes back as 16.
            set.spatialByMotion[level] = kFullWeight - record.IQ_NR3D_IIR_BLENDING_W[level];
        }
        // One offset serves all levels, so level 0 stands for the whole table: weights of 11 and
        // 14 give 3. If Convert had to clamp at that level, the offset comes back reduced.
        set.spatialWriteBack = record.IQ_NR3D_IIR_BLENDING_WB_W[0] - record.IQ_NR3D_IIR_BLENDING_W[0];
        // Convert puts no scales into the record, so there is nothing to read back and each
        // recovered set starts from neutral.
        std::ranges::fill(set.thresholdByLuma, kNeutralScale);
        std::ranges::fill(set.gainByLuma, kNeutralScale);
    }
};

struct Nr3dEx : Mapping<IqNr3dEx, Nr3dRecord> {
    static constexpr auto kEnable = &Record::IQ_NR3D_EN;
    static constexpr Link kLinks[] = {
        LINK(debug, IQ_NR3D_SW_DBG_EN),
        LINK(sadSelect, IQ_NR3D_SAD_H_SEL),
        LINK(showMotionMap, IQ_NR3D_HIST_MOT_MAP_SW),
        LINK(alphaRefine, IQ_NR3D_ALPHA_REFINE_ENABLE),
        LINK(refineLumaThreshold, IQ_NR3D_AR_LUMA_TH),
        LINK(refineMotionThreshold, IQ_NR3D_AR_MOT_TH),
        LINK(purpleRemoval, IQ_NR3D_PR_EN),
        LINK(purpleDifference, IQ_NR3D_PR_PFC_DIFF_TH),
        LINK(purpleRatio, IQ_NR3D_PR_RATIO_CONF),
        LINK(purpleContrastThreshold, IQ_NR3D_PR_CONTRAST_TH),
        LINK(purpleMotionThreshold, IQ_NR3D_PR_MOT_TH),
    };
};

// The engine must keep running, so a bypass takes its strength away.
void RemoveStrength(IqContext& ctx) {
    // Only the API table is zeroed. The tuning table keeps its strengths, from which
    // BlockView::ResetApi can restore them.
    SetAtEveryStep(ctx.blocks.nr3d.api, &Nr3dRecord::IQ_NR3D_STR, 0);
    SetAtEveryStep(ctx.blocks.nr3d.api, &Nr3dRecord::IQ_NR3D_STR_FIR, 0);
}

// These have no register: the patch works them into the motion curves.
void FillMotionScales(const IqNr3d& user, Nr3dState& state) {
    for (u32 step = 0; step < kIsoSteps; ++step) {
        std::copy_n(SetOf(user, step).thresholdByLuma, ISP_NOISE_BINS, state.thresholdScale[step].begin());
        std::copy_n(SetOf(user, step).gainByLuma, ISP_NOISE_BINS, state.gainScale[step].begin());
    }
}

}  // namespace

// The partner call has to come first, because the branches below lay their values over the API
// table that both converters write.
void IQ_API20_SET_NR3D(IqContext& ctx, Caller caller) {
    ResetOrRunPartner(ctx, ENU_NR3D, IQ_API_NR3D_EX, caller);
    if (ctx.apiStatus.Bypassed(IQ_API_NR3D)) {
        RemoveStrength(ctx);
        ctx.writer.nr3dStarted = false;
    } else if (IsEnabled(ctx.api.nr3d)) {
        FillSteps<Nr3d>(ctx.api.nr3d, ctx.blocks.nr3d.api);
        FillMotionScales(ctx.api.nr3d, ctx.nr3d);
    } else {
        // The scales lie outside the step tables, so the block's return to its tuning would not undo them.
        ResetMotionScales(ctx.nr3d);
    }
}

void IQ_API20_SET_NR3D_EX(IqContext& ctx, Caller caller) {
    ResetOrRunPartner(ctx, ENU_NR3D, IQ_API_NR3D, caller);
    // The bypass is looked up under NR3D, not NR3D_EX, and it is tested in both converters so that
    // the strengths end at 0 whichever of them was called.
    if (ctx.apiStatus.Bypassed(IQ_API_NR3D)) {
        RemoveStrength(ctx);
    } else if (IsEnabled(ctx.api.nr3dEx)) {
        FillSteps<Nr3dEx>(ctx.api.nr3dEx, ctx.blocks.nr3d.api);
    }
}

void InitTemporalNoiseDefaults(IqContext& ctx) {
    RecoverSteps<Nr3d>(ctx.blocks.nr3d, ctx.api.nr3d);
    RecoverSteps<Nr3dEx>(ctx.blocks.nr3d, ctx.api.nr3dEx);
}

}  // namespace vemo::iq
