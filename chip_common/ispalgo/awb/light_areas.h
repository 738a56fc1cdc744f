// The geometry of light areas in the plane of rg and bg.
#pragma once

#include "base/math.h"
#include "ispalgo/awb/context.h"

namespace vemo::awb {

// No area that a user can set reaches further, which keeps the products of coordinates small.
inline constexpr s32 kMaxCoordinate = 2 * 0xFFFF;

// 25600 / g, so that a block's colour needs no division.
inline constexpr auto DivGTbl = [] {
    std::array<u16, 256> table{};
    for (u32 g = 0; g < table.size(); ++g) {
        table[g] = 25600 / std::max(g, 1u);
    }
    return table;
}();

// The reciprocal is cut short, so grey comes out a little below 100. Tuned areas allow for that.
inline Color ColorOf(const IspAwbBlock& block) {
    const s32 reciprocal = DivGTbl[block.g];
    return {reciprocal * block.r >> 8, reciprocal * block.b >> 8};
}

// A block that is nearly black or clipped says nothing about the light.
inline bool IsValidBlock(const IspAwbBlock& block, u32 min, u32 max) {
    const auto isBetween = [=](u32 mean) { return mean > min && mean < max; };
    return isBetween(block.r) && isBetween(block.g) && isBetween(block.b);
}

bool LiesBetweenSlantedEdges(const LightArea& area, Color color);

// Runs for every block and area, so the rare slanted area is kept out of line.
[[gnu::always_inline]] inline bool Contains(const LightArea& area, Color color) {
    if (color.bg < area.bottomLeft.bg || color.bg > area.topLeft.bg) {
        return false;
    }
    if (area.topLeft.rg != area.bottomLeft.rg || area.topRight.rg != area.bottomRight.rg) [[unlikely]] {
        return LiesBetweenSlantedEdges(area, color);
    }
    return color.rg >= area.topLeft.rg && color.rg <= area.bottomRight.rg;
}

// The first of the areas `first` to `last` that holds the colour, or `none`.
[[gnu::always_inline]] inline u32 pAWB_GetLightArea(const LightArea* areas, u32 none, Color color, u32 first,
                                                    u32 last) {
    for (u32 index = first; index <= last; ++index) {
        if (Contains(areas[index], color)) {
            return index;
        }
    }
    return none;
}

// The user area that holds the colour, or kNoUserLight, and whether its blocks are to be left out.
u32 pAWB_GetLightAreaUser(const AwbContext* awb, Color color, bool* excluded);

// Counts a block in every fine area whose bounding box holds its colour.
void pAWB_GetLightAreaHighPrecisionCount(AwbContext* awb, Color color);

// The colour that these gains turn grey. Neither may be 0.
Color pAWB_RBgainToXY(u32 rGain, u32 bGain);

// Works out the gains and the fine areas after the areas in use have changed.
void RefreshAreas(Areas& areas);
void pAWB_UpdateLightAeraHighPrecision(Areas& areas);

s32 pAWB_SetGoldenLightArea(AwbContext* awb, const AwbGoldenLightArea* golden);
s32 pAWB_GetGoldenLightArea(AwbContext* awb, AwbGoldenLightArea* golden);
s32 pAWB_GetCurLightArea(AwbContext* awb, AwbLightRect areas[AWB_LIGHT_AREAS]);
s32 pAWB_SetUserExtraArea(AwbContext* awb, AwbUserExtraArea areas);

// calibration.cpp: moves the golden areas to where this unit sees them. Without a usable calibration they stay, and it
// gives -1.
s32 pAWB_InitCaliParam(AwbContext* awb);
s32 pAWB_ApplyUnitCalibration(AwbContext* awb, const AwbUnitCaliData* calibration);

inline constexpr Color LightArea::*kCorners[] = {&LightArea::topLeft, &LightArea::bottomLeft, &LightArea::bottomRight,
                                                 &LightArea::topRight};

}  // namespace vemo::awb
