// The structures without a block of their own: they act on others, mostly when those are computed.
#include <platform/os.h>

#include <algorithm>

#include "ispalgo/iq/api/converters.h"
#include "ispalgo/iq/temperature.h"
#include "ispalgo/iq/triggers.h"

namespace vemo::iq {
namespace {

constexpr s16 kAsTuned = -1;

void RequestAllStepped(IqContext& ctx) {
    pIQ_IQTrigger(ctx, IQ_PA_ISO_CCT, IQ_BLOCK_SLOTS);
}

// Negative words become 0, and that includes kAsTuned, so a caller that gives -1 a meaning has to
// test for it first.
s32 Limited(s16 word, s32 max) {
    return std::clamp<s32>(word, 0, max);
}

// 254 stays 254, 255 becomes 256, and 300 is cut to 256.
u16 WeightCount(s16 word) {
    constexpr s32 kFull = 256;
    return word == kFull - 1 ? kFull : Limited(word, kFull);  // so that a byte can say "full"
}

// Each step is written in either case, so dropping the override brings the tuned values back
// without a reset of the table, which the sharpness structures feed too. The first word decides
// for all three: with {10, -1, 2} the gain becomes 0, not the tuned one.
void OverrideEdgeState(IqContext& ctx) {
    const IqDummyEx& user = ctx.api.dummyEx;
    const auto& words = user.values.Dummy0;
    const bool overridden = IsEnabled(user) && words[0] != kAsTuned;
    for (u32 step = 0; step < kIsoSteps; ++step) {
        const YeeRecord& tuned = ctx.blocks.yee.tuning[step];
        YeeRecord& record = ctx.blocks.yee.api[step];
        record.IQ_YEE_STATE_COR = overridden ? Limited(words[0], 255) : tuned.IQ_YEE_STATE_COR;
        record.IQ_YEE_STATE_GAIN = overridden ? Limited(words[1], 7) : tuned.IQ_YEE_STATE_GAIN;
        record.IQ_YEE_STATE_SFT = overridden ? Limited(words[2], 3) : tuned.IQ_YEE_STATE_SFT;
    }
}

void OverrideEffect(IqContext& ctx) {
    const IqDummyEx& user = ctx.api.dummyEx;
    const auto& words = user.values.Dummy1;
    IqEffect& effect = ctx.api.effect;
    // Without an override the effect ends up off, while eStyle and u8Level keep what they held.
    effect.bEnable = 0;
    if (IsEnabled(user) && words[0] != kAsTuned) {
        effect.bEnable = Limited(words[0], 1);
        effect.eStyle = Limited(words[1], IQ_EFFECT_NONE);
        effect.u8Level = Limited(words[2], 100);
    }
    // Going through the setter lets a bypass of the effect win over the words.
    IQ_API20_SET_EFFECT(ctx, Caller::Partner);
}

void InitTempDefaults(IqTemp& temp) {
    constexpr u8 kDegreesPerStep = 10;
    for (u32 step = 0; step < std::size(temp.temperature); ++step) {
        temp.temperature[step] = kDegreesPerStep * step;
    }
    ForEachSet(temp, [](IqTempSet& set) {
        // The fill puts kOne into every byte of the set, so blackOffset has to be cleared after
        // it, not before.
        std::memset(&set, TempRatio::kOne, sizeof set);
        set.blackOffset = 0;
    });
}

// Filling with 0xFF bytes makes each s16 word read as -1. This works because both bytes of -1 are
// equal; another marker value could not be written by memset.
void MarkAsTuned(IqDummySet& set) {
    std::memset(&set, kAsTuned, sizeof set);
}

}  // namespace

void IQ_API20_SET_CTG(IqContext& ctx, Caller) {
    ctx.colorToGray = !ctx.apiStatus.Bypassed(IQ_API_ColorToGray) && IsEnabled(ctx.api.colorToGray);
}

void IQ_API20_SET_EFFECT(IqContext& ctx, Caller) {
    if (ctx.apiStatus.Bypassed(IQ_API_Effect)) {
        // This clears the stored structure itself, so lifting the bypass does not by itself turn
        // the effect on again.
        ctx.api.effect.bEnable = 0;
    }
    RequestAllStepped(ctx);
}

void IQ_API20_SET_TEMP(IqContext& ctx, Caller) {
    RequestAllStepped(ctx);
}

void IQ_API20_SET_DUMMY(IqContext& ctx, Caller) {
    const IqDummy& user = ctx.api.dummy;
    if (IsEnabled(user) && user.bHelp == 1) {
        CamOsPrintf("[%s] Dummy0[0~3] = AE acc controls 3DNR MdTh and MdGain. \n", __func__);
        CamOsPrintf(
            "[%s] Dummy0[0] = AEDiff_Th. If max of AE acc difference smaller than the value, MdTh and MdGain would be "
            "adjusted by the following ratio. \n",
            __func__);
        CamOsPrintf("[%s] Dummy0[1] = MdTh_Ratio. \n", __func__);
        CamOsPrintf("[%s] Dummy0[2] = MdGain_Ratio. \n", __func__);
        CamOsPrintf("[%s] Dummy0[3] = Log_En. \n", __func__);
        CamOsPrintf("[%s] Dummy3 = IQ_BNR_WEICNT_Y[0~1] \n", __func__);
    }
    for (u32 step = 0; step < kIsoSteps; ++step) {
        const s16 word = SetOf(user, step).Dummy3;
        auto& counts = ctx.blocks.bnr.api[step].IQ_BNR_WEICNT_Y;
        // Starting from the tuned counts undoes an earlier override once the word is back at
        // kAsTuned or the structure is disabled.
        counts = ctx.blocks.bnr.tuning[step].IQ_BNR_WEICNT_Y;
        if (IsEnabled(user) && word != kAsTuned) {
            counts.fill(WeightCount(word));
        }
    }
    RequestBlock(ctx, ENU_BNR);
}

void IQ_API20_SET_DUMMY_EX(IqContext& ctx, Caller caller) {
    if (IsEnabled(ctx.api.dummyEx) && ctx.api.dummyEx.bHelp == 1) {
        CamOsPrintf("[%s] Dummy0[0~2] = IQ_YEE_STATE_COR, IQ_YEE_STATE_GAIN, IQ_YEE_STATE_SFT \n", __func__);
        CamOsPrintf("[%s] Dummy1[0~2] = EFFECT.bEnable, EFFECT.eStyle, EFFECT.u8Level \n", __func__);
    }
    OverrideEdgeState(ctx);
    // A change of sharpness must not cost the user the effect.
    if (caller != Caller::Partner) {
        OverrideEffect(ctx);
    }
    RequestBlock(ctx, ENU_YEE);
}

// With the words at kAsTuned, enabling a dummy structure leaves the weight counts and the edge
// state as tuned until a word is set.
void InitOverrideDefaults(IqContext& ctx) {
    ctx.api.effect = {.bEnable = 0, .eStyle = IQ_EFFECT_NONE, .u8Level = 50};
    InitTempDefaults(ctx.api.temp);
    ForEachSet(ctx.api.dummy, MarkAsTuned);
    MarkAsTuned(ctx.api.dummyEx.values);
}

}  // namespace vemo::iq
