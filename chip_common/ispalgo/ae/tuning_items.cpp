// Reads auto-exposure's tuning. A curve or a table that makes no sense leaves the built-in one in place.
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/tuning/item_table.h"

namespace vemo::ae {
namespace {

using namespace tuning;

// Builds a curve of one point, for defaults that do not vary with the input.
constexpr InterpLut Level(s32 value) {
    return {1, {value}, {}};
}

// Each curve lists its outputs before its inputs: rangeBrightShare goes from 100 at input 0 to 120
// at four stops. ReadTones has an item for every field here, so these values last only where the
// tuning gives no acceptable replacement.
constexpr ToneTuning kUntunedTones{
    .rangeBrightShare = {2, {100, 120}, {0, 4 * kStop}},
    .rangeDarkShare = {3, {250, 200, 150}, {-5 * kStop, -kStop, 4 * kStop}},
    .rangeBrightBlockWeight = 384,
    .rangeDarkBlockWeight = 512,
    .brightTone = {Level(100), Level(1800)},
    .darkTone = {Level(200), Level(120)},
    .balanceEnable = 0,
    .balanceBright = {Level(100), Level(kGrayLuma)},
    .balanceBrightProbability = Level(0),
    .balanceBrightBlockWeight = Level(512),
    .balanceMid = {Level(600), Level(300)},
    .balanceDark = {Level(200), Level(80)},
    .balanceDarkBlockWeight = 512,
};

// One number feeds both the offset curves and the initial maxUp and maxDown, so that they agree
// until something else sets them.
constexpr s32 kUntunedOffset = 100;
constexpr AeStrategyParam kUntunedStrategy{.upperOffset = Level(kUntunedOffset), .lowerOffset = Level(kUntunedOffset)};

// No item tunes the extended strategy; these are what a user who reads it first starts from.
constexpr StrategyExSettings kStrategyEx{
    .enable = 0,
    .toneYMode = 1,
    .darkPriority = 0,
    .bright = {Level(230), Level(100), Level(2000), Level(kUntunedOffset)},
    .dark = {Level(10), Level(100), Level(80), Level(kUntunedOffset)},
};

// The second column climbs first, from 10 to 33333, with the last two held at kUnity; then those
// two climb to 64 times kUnity. ReadExposureTable falls back on this table for both tracks, and
// u2NumPoints must match the number of entries.
constexpr AePlainExpoTbl kUntunedTable{
    .u2NumPoints = 3,
    .entries = {{16, 10, kUnity, kUnity}, {16, 33333, kUnity, kUnity}, {16, 33333, 64 * kUnity, 64 * kUnity}},
};

// A curve is three items in a row: the point count, the outputs and the inputs.
template <Item kCount>
void ReadCurve(CfgDbgBuf* store, InterpLut& curve) {
    // Zero is outside the accepted range, so a count that stays 0 leaves the curve untouched.
    u16 count = 0;
    ReadItem<kCount>(store, count);
    // The outputs' item declares how many columns it has, and a larger count would reach past
    // them. The check comes before any write to the curve, so a refused count cannot leave it half
    // replaced.
    if (count >= 1 && count <= kItems[kCount + 1].shape.columns) {
        curve.count = count;
        ReadItem<Item{kCount + 1}>(store, curve.y);
        ReadItem<Item{kCount + 2}>(store, curve.x);
    }
}

// Reads into a zeroed temporary, for items that must be clamped, narrowed or converted before they
// are stored.
template <Item kId, class T>
T ItemValue(CfgDbgBuf* store) {
    T value{};
    ReadItem<kId>(store, value);
    return value;
}

void ReadSettings(CfgDbgBuf* store, Settings& settings) {
    // Anything above AE_WEIGHT_SPOT is taken as AE_WEIGHT_SPOT.
    settings.weightType = std::min<u32>(ItemValue<AE_WEIGHT_TYPE, u32>(store), AE_WEIGHT_SPOT);
    ReadItem<AE_WEIGHT_TABLES>(store, settings.weights);
    // AE_FLICKER_MODE is passed over: anti-banding always starts switched off.
    settings.flickerFrequency = ItemValue<AE_FLICKER_FREQUENCY, u32>(store) ? AE_FLICKER_60HZ : AE_FLICKER_50HZ;
    // A tuned 0 becomes 1, and 50 becomes kMaxEvStep, 20.
    settings.evStep = Bound(ItemValue<AE_EV_STEP, u32>(store), 1, kMaxEvStep);
    ReadItem<AE_EV_VALUE>(store, settings.evValue);
    // The tuned inputs of points 1 and 2 do not last: SpeedTowards overwrites them with the target
    // on every run. The outputs are kept.
    ReadCurve<AE_SPEED_COUNT>(store, settings.speed);
    // The smoothing step uses the larger of this and convergeOut to derive its smallest step.
    ReadItem<AE_CONVERGE_IN>(store, settings.convergeIn);
    ReadItem<AE_CONVERGE_OUT>(store, settings.convergeOut);
    ReadItem<AE_STRATEGY>(store, settings.strategy.strategy);
    ReadItem<AE_STRATEGY_WEIGHT>(store, settings.strategy.weighting);
    ReadCurve<AE_UPPER_OFFSET_COUNT>(store, settings.strategy.upperOffset);
    ReadCurve<AE_LOWER_OFFSET_COUNT>(store, settings.strategy.lowerOffset);
}

// Each curve is named by its count item, and ReadCurve finds the outputs and inputs by position
// after it. The defaults must already be in tones, since a refused curve keeps what is there.
void ReadTones(CfgDbgBuf* store, ToneTuning& tones) {
    ReadCurve<AE_DR_BRIGHT_COUNT>(store, tones.rangeBrightShare);
    ReadCurve<AE_DR_DARK_COUNT>(store, tones.rangeDarkShare);
    ReadItem<AE_DR_BRIGHT_BLOCK_WEIGHT>(store, tones.rangeBrightBlockWeight);
    ReadItem<AE_DR_DARK_BLOCK_WEIGHT>(store, tones.rangeDarkBlockWeight);
    ReadCurve<AE_BT_SHARE_COUNT>(store, tones.brightTone.share);
    ReadCurve<AE_BT_TARGET_COUNT>(store, tones.brightTone.target);
    ReadCurve<AE_DT_SHARE_COUNT>(store, tones.darkTone.share);
    ReadCurve<AE_DT_TARGET_COUNT>(store, tones.darkTone.target);
    ReadItem<AE_TONE_BALANCE_EN>(store, tones.balanceEnable);
    ReadCurve<AE_TB_BRIGHT_SHARE_COUNT>(store, tones.balanceBright.share);
    ReadCurve<AE_TB_BRIGHT_TARGET_COUNT>(store, tones.balanceBright.target);
    ReadCurve<AE_TB_BRIGHT_PROB_COUNT>(store, tones.balanceBrightProbability);
    ReadCurve<AE_TB_BRIGHT_WEIGHT_COUNT>(store, tones.balanceBrightBlockWeight);
    ReadCurve<AE_TB_MID_SHARE_COUNT>(store, tones.balanceMid.share);
    ReadCurve<AE_TB_MID_TARGET_COUNT>(store, tones.balanceMid.target);
    ReadCurve<AE_TB_DARK_SHARE_COUNT>(store, tones.balanceDark.share);
    ReadCurve<AE_TB_DARK_TARGET_COUNT>(store, tones.balanceDark.target);
    ReadItem<AE_TB_DARK_BLOCK_WEIGHT>(store, tones.balanceDarkBlockWeight);
}

// A tuned table that is refused leaves the user's limits at their defaults; the exposure then follows the untuned one.
template <Item kCount, Item kEntries>
void ReadExposureTable(AeContext* ae, CfgDbgBuf* store, ExposureTrack& track, s32 (*set)(AeContext*, AePlainExpoTbl*)) {
    // Saturating keeps an oversized count large: 65537 becomes 65535, where plain narrowing would
    // make it 1.
    AePlainExpoTbl table{.u2NumPoints = Saturate<u16>(ItemValue<kCount, u32>(store))};
    ReadItem<kEntries>(store, table.entries);
    if (set(ae, &table) != 0) {
        // Copied by value before the second set, which receives the whole context and may rewrite
        // this track's limits. The track passed in must therefore be the one that set fills.
        const AeExposure::UserLimits defaults = track.exposure.user;
        table = kUntunedTable;
        set(ae, &table);
        track.exposure.user = defaults;
    }
}

}  // namespace

// Has to run before AE_GetParamFromCfg; run afterwards, it would wipe the tuned tones and
// strategy. It does not fill the speed curve or the brightness target's curve.
void SetUntunedDefaults(AeContext* ae) {
    ae->toneTuning = kUntunedTones;
    ae->settings.strategy = kUntunedStrategy;
    ae->settings.strategyEx = kStrategyEx;
    // These are the full scale of the gamma blend. At 100, a target 50 above the one by brightness
    // shifts the blend by 256, from 512 to 768.
    ae->strategyEx.maxUp = ae->strategyEx.maxDown = kUntunedOffset;
}

// Returns 0 even when a curve or an exposure table was refused, so the result does not tell
// whether the tuning was used in full.
s32 AE_GetParamFromCfg(AeContext* ae, CfgDbgBuf* store) {
    ReadItem<AE_HIST_TYPE>(store, ae->histogramType);
    ReadItem<AE_DEFAULT_TARGET>(store, ae->target.byBrightness);
    ReadCurve<AE_TARGET_COUNT>(store, ae->target.curve);
    ReadItem<AE_FRAME_RATE>(store, ae->frameRate);
    // Only exactly 1 switches this on; any other value counts as off.
    ae->sensorGainTakesStep = ItemValue<AE_STEP_GAIN_PRIORITY, u8>(store) == 1;
    ReadItem<AE_BLOCKS_ACROSS>(store, ae->scene.windows[0].blocksAcross);
    ReadItem<AE_BLOCKS_DOWN>(store, ae->scene.windows[0].blocksDown);
    ReadSettings(store, ae->settings);
    ReadTones(store, ae->toneTuning);
    // The track and the setter must name the same exposure, or the limits would be restored on the
    // wrong one.
    ReadExposureTable<AE_LONG_TABLE_COUNT, AE_LONG_TABLE>(ae, store, ae->longTrack, pAE_SetPlainExpTbl);
    ReadExposureTable<AE_SHORT_TABLE_COUNT, AE_SHORT_TABLE>(ae, store, ae->shortTrack, pAE_SetPlainShortExpTbl);
    return 0;
}

}  // namespace vemo::ae
