// Creating and releasing a context.
#include "base/memory.h"
#include "ispalgo/awb/light_areas.h"
#include "ispalgo/awb/steps.h"
#include "ispalgo/tuning/item_table.h"

namespace vemo::awb {
namespace {

using namespace tuning;

constexpr u16 kDefaultWhitePointWeight = 100;
constexpr u32 kDefaultZoneWeight = 8;
// Through SquareOf these values give a centre at 100, 100 and a square from 99 to 100 in rg and
// from 100 to 101 in bg.
constexpr AwbUserArea kDefaultUserArea{.rGain = kUnityGain, .bGain = kUnityGain, .size = 1, .exclude = 1};

// These items are 16 bits wide in the store, and a byte to the user.
template <Item kId>
u8 ReadLowByte(CfgDbgBuf* store) {
    u16 value = 0;
    ReadItem<kId>(store, value);
    // The return type drops the high byte, so 0x0164 reads as 100.
    return value;
}

void ReadAreas(CfgDbgBuf* store, Areas& areas) {
    ReadItem<AWB_GOLDEN_AREAS>(store, areas.golden);
    for (LightArea& area : areas.golden) {
        for (const auto corner : kCorners) {
            Color& color = area.*corner;
            // Corners are kept from going negative because bg values serve as table indices, and
            // below kMaxCoordinate so that slopes fit in 32 bits.
            color = {std::clamp(color.rg, 0, kMaxCoordinate), std::clamp(color.bg, 0, kMaxCoordinate)};
        }
    }
    ReadItem<AWB_AREA_KELVIN>(store, areas.kelvin);
    ReadItem<AWB_FIRST_AREA>(store, areas.first);
    ReadItem<AWB_LAST_AREA>(store, areas.last);
    // The last area is bounded first, and the first area then against it. This order ensures first
    // <= last < AWB_LIGHT_AREAS, which the loops over the areas rely on when they index arrays.
    areas.last = std::min<u8>(areas.last, AWB_LIGHT_AREAS - 1);
    areas.first = std::min(areas.first, areas.last);
}

void pAWB_GetParamFromCfg(AwbContext* awb, CfgDbgBuf* store) {
    Settings& settings = awb->settings;
    ReadAreas(store, awb->areas);
    settings.convergeSpeed = ReadLowByte<AWB_CONVERGE_SPEED>(store);
    settings.convergeIn = ReadLowByte<AWB_CONVERGE_IN>(store);
    settings.convergeOut = ReadLowByte<AWB_CONVERGE_OUT>(store);
    ReadItem<AWB_LV_WEIGHT>(store, settings.lvWeight);
    ReadItem<AWB_DAYLIGHT_MIX>(store, settings.daylightMix);
    ReadItem<AWB_PREFER_R>(store, settings.preferR);
    ReadItem<AWB_PREFER_B>(store, settings.preferB);
    ReadItem<AWB_BLOCK_MAX>(store, settings.maxBlockValue);
    ReadItem<AWB_BLOCK_MIN>(store, settings.minBlockValue);
    ReadItem<AWB_MIN_BLOCK_COUNT>(store, settings.minBlockCount);
    ReadItem<AWB_THIRD_SOURCE_RATIO>(store, settings.thirdSourcePercent);
    ReadItem<AWB_SAMPLING_LV>(store, settings.brightSamplingLv);
}

// Green is always 1x in here, so the input's green only tells whether it carries gains at all.
void pAWB_InitGain(AwbContext* awb) {
    const AwbInputParam& input = *awb->input;
    // Three gains of exactly 1x count as none given, and the default area's gains take their
    // place. These must have been worked out by now.
    const bool hasNone = input.initialR == kUnityGain && input.initialG == kUnityGain && input.initialB == kUnityGain;
    const RbGain gain = hasNone ? awb->areas.gains[kDefaultArea] : RbGain{input.initialR, input.initialB};
    awb->current = gain;
    // Every stage and the whole history start from one gain, so nothing that reads them before the
    // first processed frame meets a zero or an unrelated value.
    awb->stages = {gain, gain, gain, gain, gain, gain};
    awb->history.fill(gain);
    pAWB_CheckGain(awb, gain);
    pAWB_ApplyGain(awb);
}

void pAWB_InitParameters(AwbContext* awb, CfgDbgBuf* store) {
    // The store is read first, since the calibration step works on the golden areas and the colour
    // temperature below comes from the kelvin table.
    pAWB_GetParamFromCfg(awb, store);
    pAWB_InitCaliParam(awb);
    awb->settings.whitePointWeight.fill(kDefaultWhitePointWeight);
    awb->settings.zoneWeight.fill(kDefaultZoneWeight);
    pAWB_SetUserExtraArea(awb, {0, {kDefaultUserArea, kDefaultUserArea, kDefaultUserArea, kDefaultUserArea}});
    // Set ahead of pAWB_InitGain, which copies it to the output through pAWB_ApplyGain.
    awb->colorTemp = awb->areas.kelvin[kDefaultArea];

    // The multi-light step rewrites only the red and blue rows, and only when they change, so the
    // green row of this buffer depends on being filled here.
    constexpr Matrix kIdentity{kUnityGain, 0, 0, 0, kUnityGain, 0, 0, 0, kUnityGain};
    std::ranges::copy(kIdentity, awb->output->matrix);
    awb->output->matrixValid = 0;
    pAWB_InitGain(awb);
}

}  // namespace
}  // namespace vemo::awb

AwbContext* AwbInit(CfgDbgBuf* store, AwbInputParam* input, AwbOutputParam* output, u32) {
    // The caller owns the context from here on and gives it back through AwbRelease.
    AwbContext* awb = vemo::New<AwbContext>().Leak();
    if (!awb) {
        return nullptr;
    }
    // Both pointers have to be in place before the parameters are set up, because the initial
    // gains are read from the input and written to the output.
    awb->input = input;
    awb->output = output;
    vemo::awb::pAWB_InitFuncPtr(awb);
    vemo::awb::pAWB_InitParameters(awb, store);
    return awb;
}

s32 AwbRelease(AwbContext* awb) {
    vemo::Delete(awb);
    return 0;
}
