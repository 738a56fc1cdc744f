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
    return std::min({block.r, block.g, block.b}) > min && std::max({block.r, block.g, block.b}) < max;
}

// The rg of a slanted edge at a given bg.
s32 EdgeAt(Color from, Color to, s32 bg);

inline bool Contains(const LightArea& area, Color color) {
    if (color.bg > area.topLeft.bg || color.bg < area.bottomLeft.bg) {
        return false;
    }
    // An edge that lies flat shuts nothing out.
    const auto edge = [&](Color from, Color to) {
        return from.rg == to.rg ? from.rg : from.bg == to.bg ? color.rg : EdgeAt(from, to, color.bg);
    };
    return color.rg >= edge(area.topLeft, area.bottomLeft) && color.rg <= edge(area.bottomRight, area.topRight);
}

// The first of the areas `first` to `last` that holds the colour, or `none`.
inline u32 pAWB_GetLightArea(const LightArea* areas, u32 none, Color color, u32 first, u32 last) {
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
