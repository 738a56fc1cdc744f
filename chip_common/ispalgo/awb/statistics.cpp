// Sorts the blocks of a frame into the light areas.
#include "base/memory.h"
#include "ispalgo/awb/light_areas.h"
#include "ispalgo/awb/steps.h"

namespace vemo::awb {
namespace {

// The grid is read at full size whatever the ISP was set to, and every other column is enough.
constexpr u32 kColumns = kIspAwbMaxBlocksAcross;
constexpr u32 kRows = kIspAwbMaxBlocksDown;
constexpr u32 kColumnStep = 2;
constexpr u32 kZonesPerSide = 9;
static_assert(kColumns / kColumnStep * kRows == AWB_CT_STATISTICS_MAX);

void Add(ColorSums& sums, const IspAwbBlock& block, u32 weight) {
    ++sums.blocks;
    sums.weightedBlocks += weight;
    sums.r += weight * block.r;
    sums.g += weight * block.g;
    sums.b += weight * block.b;
}

// Gives false for a block that the user wants left out.
bool TallyUserArea(AwbContext* awb, const IspAwbBlock& block, Color color, u32 weight) {
    bool excluded = false;
    const u32 area = pAWB_GetLightAreaUser(awb, color, &excluded);
    if (area != kNoUserLight && !excluded) {
        Add(awb->statistics.userAreas[area].sums, block, weight);
    }
    return !excluded;
}

// Finds a colour's light area without trying those that lie above or below it.
class AreaFinder {
public:
    explicit AreaFinder(const Areas& areas) : _areas(areas.inUse.data()), _last(areas.last) {
        _firstAtBg.fill(kNoLight);
        _firstAtBg.back() = areas.first;
        for (s32 index = areas.last; index >= areas.first; --index) {
            const s32 end = std::min(_areas[index].topLeft.bg + 1, kTabulatedBg);
            for (s32 bg = _areas[index].bottomLeft.bg; bg < end; ++bg) {
                _firstAtBg[bg] = index;
            }
        }
    }

    u32 Find(Color color) const {
        return pAWB_GetLightArea(_areas, kNoLight, color, _firstAtBg[std::min(color.bg, kTabulatedBg)], _last);
    }

private:
    static constexpr s32 kTabulatedBg = 255;  // bluer colours share the last entry

    const LightArea* _areas;
    u32 _last;
    std::array<u8, kTabulatedBg + 1> _firstAtBg;
};

void Accumulate(AwbContext* awb, const IspAwbBlock* blocks) {
    const Settings& settings = awb->settings;
    Statistics& statistics = awb->statistics;
    const bool hasUserAreas = UsesUserAreas(awb);
    const bool countsFineAreas = settings.algorithm == AWB_ALG_MULTI_LIGHT && awb->multiLight.enable;
    const AreaFinder finder(awb->areas);
    // Copies, so that the loop need not fetch them again after each sum it stores.
    const u32 minValue = settings.minBlockValue;
    const u32 maxValue = settings.maxBlockValue;
    ColorSums frame = statistics.frame;

    for (u32 row = 0; row < kRows; ++row) {
        const u32* zoneWeights = &settings.zoneWeight[row * kZonesPerSide / kRows * kZonesPerSide];
        for (u32 column = 0; column < kColumns; column += kColumnStep) {
            const IspAwbBlock block = blocks[row * kColumns + column];
            Add(frame, block, 1);
            if (!IsValidBlock(block, minValue, maxValue)) {
                continue;
            }
            const Color color = ColorOf(block);
            const u32 weight = zoneWeights[column * kZonesPerSide / kColumns];
            if (hasUserAreas && !TallyUserArea(awb, block, color, weight)) {
                continue;
            }
            const u32 area = finder.Find(color);
            if (area != kNoLight) {
                Add(statistics.areas[area].sums, block, weight);
            }
            if (countsFineAreas) {
                pAWB_GetLightAreaHighPrecisionCount(awb, color);
            }
            ++statistics.validBlocks;
        }
    }
    statistics.frame = frame;
}

// Under infrared light all three colours read alike, so a frame far from that is lit by day.
void DetectDayNight(AwbContext* awb) {
    const AwbDayNightParam& param = awb->settings.dayNight;
    if (!param.enable) {
        awb->dayNight.hasColor = false;
        return;
    }
    const ColorSums& frame = awb->statistics.frame;
    const u64 rOff = AbsDiff(100 * frame.r / std::max(frame.g, 1u), 100u);
    const u64 bOff = AbsDiff(100 * frame.b / std::max(frame.g, 1u), 100u);
    awb->dayNight.distance = Saturate<u32>(rOff * rOff + bOff * bOff);
    awb->dayNight.hasColor = awb->dayNight.distance > param.colorThreshold;
}

}  // namespace

s32 pAWB_GetStatisticsExt(AwbContext* awb) {
    const AwbInputParam& input = *awb->input;
    Clear(awb->statistics);
    for (const IspAwbBlock* blocks : {input.statistics, input.hdr == 1 ? input.hdrStatistics : nullptr}) {
        if (blocks) {
            Accumulate(awb, blocks);
        }
    }
    if (awb->statistics.frame.blocks == 0) {
        return -1;
    }
    DetectDayNight(awb);
    return 0;
}

s32 pAWB_GetCTStatistics(AwbContext* awb, u16* width, u16* height, u16* rg, u16* bg) {
    const IspAwbBlock* blocks = awb->input->statistics;
    if (!rg || !bg || !blocks) {
        return -1;
    }
    *width = kColumns / kColumnStep;
    *height = kRows;
    for (u32 i = 0; i < AWB_CT_STATISTICS_MAX; ++i) {
        const IspAwbBlock& block = blocks[i * kColumnStep];
        const bool valid = IsValidBlock(block, awb->settings.minBlockValue, awb->settings.maxBlockValue);
        const Color color = valid ? ColorOf(block) : Color{};
        rg[i] = color.rg;
        bg[i] = color.bg;
    }
    return 0;
}

}  // namespace vemo::awb
