/*
 * Converts light areas between rectangles, four-cornered shapes in the plane of rg and bg, and the
 * gains that turn their centres grey. A golden set is checked, stored and then handed to
 * pAWB_InitCaliParam, while the areas in use are kept apart from it. RefreshAreas derives the
 * gains and the fine areas from those in use, so it has to follow a change to them. User areas are
 * kept twice, as the settings given and as squares with an enabled flag. The lookups run on these
 * prepared shapes for the blocks of a frame.
 */
#include "ispalgo/awb/light_areas.h"

namespace vemo::awb {
namespace {

constexpr s32 kSlopeUnity = 1024;
constexpr u32 kPercentTimesUnity = 100 * kUnityGain;
// Up to this area the locus of lights runs mostly down in bg, and from it on mostly along rg.
constexpr u32 kKneeArea = 5;
constexpr u32 kMaxUserAreaSize = 32;

// The top is the larger bg. The corners run from top left down and round to top right, the order
// in which LightArea takes them.
constexpr LightArea Rectangle(s32 left, s32 top, s32 right, s32 bottom) {
    return {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
}

LightArea AreaOf(const AwbLightRect& rect) {
    return Rectangle(rect.rg, rect.bg, rect.rg + rect.width, rect.bg - rect.height);
}

// Width is taken along the top and height along the left side, so a slanted area comes out as a
// plain rectangle.
AwbLightRect RectOf(const LightArea& area) {
    const Color corner = area.topLeft;
    return {static_cast<u16>(corner.rg), static_cast<u16>(corner.bg), static_cast<u16>(area.topRight.rg - corner.rg),
            static_cast<u16>(corner.bg - area.bottomLeft.bg)};
}

u32 GainForCentre(s32 oneSide, s32 otherSide) {
    // The centre is half the sum, hence the factor 2: sides at 90 and 110 give 204800 / 200 =
    // 1024. A sum of 0 is divided as 1 and saturates at 65535.
    return Saturate<u16>(2 * kPercentTimesUnity / std::max(oneSide + otherSide, 1));
}

bool IsConsistent(const AwbGoldenLightArea& golden) {
    for (u32 i = 1; i < AWB_LIGHT_AREAS; ++i) {
        const AwbLightRect& bluer = golden.areas[i - 1];
        const AwbLightRect& redder = golden.areas[i];
        // Neighbours must keep their order along the locus: bg has to fall up to the knee, and rg
        // has to rise after it. Equal values fail too.
        if (i <= kKneeArea ? redder.bg >= bluer.bg : redder.rg <= bluer.rg) {
            return false;
        }
    }
    const auto hasRoom = [](const AwbLightRect& rect) {
        // The bg is the top edge, so a height above it would put the bottom below 0.
        return rect.width != 0 && rect.height != 0 && rect.bg >= rect.height;
    };
    return std::ranges::all_of(golden.areas, hasRoom) && golden.first <= golden.last && golden.last < AWB_LIGHT_AREAS;
}

bool IsUsable(const AwbUserArea& area) {
    const auto isGain = [](u32 gain) { return gain >= kMinGainLimit && gain <= kMaxGain; };
    return isGain(area.rGain) && isGain(area.bGain) && area.size >= 1 && area.size <= kMaxUserAreaSize;
}

LightArea SquareOf(const AwbUserArea& area) {
    const Color centre = pAWB_RBgainToXY(area.rGain, area.bGain);
    // An odd size puts the extra unit to the left and at the top: size 5 reaches 3 left and up,
    // and 2 right and down.
    const s32 smallerHalf = area.size / 2;
    const s32 largerHalf = area.size - smallerHalf;
    return Rectangle(std::max(centre.rg - largerHalf, 0), centre.bg + largerHalf, centre.rg + smallerHalf,
                     std::max(centre.bg - smallerHalf, 0));
}

// The rg of an edge at the colour's bg. An edge that lies flat shuts nothing out.
s32 EdgeAt(Color from, Color to, Color color) {
    if (from.bg == to.bg) {
        // Handing back the colour's own rg lets the comparison on either side hold. This branch
        // also keeps the division below from a zero divisor.
        return from.rg == to.rg ? from.rg : color.rg;
    }
    // For an edge from rg 80, bg 120 to rg 100, bg 100 the slope is -1024, and at bg 110 the edge
    // lies at 80 + 10 = 90.
    const s32 slope = (to.rg - from.rg) * kSlopeUnity / (to.bg - from.bg);
    return Saturate<s32>(from.rg + DivS64(s64{color.bg - from.bg} * slope, kSlopeUnity));
}

}  // namespace

bool LiesBetweenSlantedEdges(const LightArea& area, Color color) {
    return color.rg >= EdgeAt(area.topLeft, area.bottomLeft, color) &&
           color.rg <= EdgeAt(area.bottomRight, area.topRight, color);
}

u32 pAWB_GetLightAreaUser(const AwbContext* awb, Color color, bool* excluded) {
    // Where user areas overlap, the first one wins. The index may also be that of a disabled area,
    // which never excludes a block.
    const u32 index = pAWB_GetLightArea(awb->areas.user.data(), kNoUserLight, color, 0, AWB_USER_AREAS - 1);
    *excluded = index != kNoUserLight && awb->areas.userEnabled[index] && awb->settings.userAreas.areas[index].exclude;
    return index;
}

void pAWB_GetLightAreaHighPrecisionCount(AwbContext* awb, Color color) {
    // Light area i is fine area 2 * i, and odd indices lie between two light areas. These boxes
    // overlap, so one block can count several times.
    for (u32 index = 2 * awb->areas.first; index <= 2u * awb->areas.last; ++index) {
        const LightArea& area = awb->areas.fine[index];
        if (color.bg <= area.topLeft.bg && color.bg >= area.bottomLeft.bg && color.rg >= area.topLeft.rg &&
            color.rg <= area.bottomRight.rg) {
            ++awb->statistics.fineBlocks[index];
        }
    }
}

Color pAWB_RBgainToXY(u32 rGain, u32 bGain) {
    return {static_cast<s32>(kPercentTimesUnity / rGain), static_cast<s32>(kPercentTimesUnity / bGain)};
}

void pAWB_UpdateLightAeraHighPrecision(Areas& areas) {
    for (u32 index = 0; index < kFineAreas; ++index) {
        // An even index averages an area with itself: 4 gives area 2 twice, and 5 gives the middle
        // of areas 2 and 3.
        const LightArea& bluer = areas.inUse[index / 2];
        const LightArea& redder = areas.inUse[(index + 1) / 2];
        for (const auto corner : kCorners) {
            areas.fine[index].*corner = {((bluer.*corner).rg + (redder.*corner).rg) / 2,
                                         ((bluer.*corner).bg + (redder.*corner).bg) / 2};
        }
    }
}

void RefreshAreas(Areas& areas) {
    std::ranges::transform(areas.inUse, areas.gains.begin(), [](const LightArea& area) {
        return RbGain{GainForCentre(area.topLeft.rg, area.topRight.rg),
                      GainForCentre(area.topLeft.bg, area.bottomLeft.bg)};
    });
    pAWB_UpdateLightAeraHighPrecision(areas);
}

s32 pAWB_SetGoldenLightArea(AwbContext* awb, const AwbGoldenLightArea* golden) {
    // The check comes before the first write, so a refused set leaves the areas and their range as
    // they were.
    if (!IsConsistent(*golden)) {
        return -1;
    }
    std::ranges::transform(golden->areas, awb->areas.golden.begin(), AreaOf);
    awb->areas.first = golden->first;
    awb->areas.last = golden->last;
    // The result is not passed on, because a unit without a usable calibration still takes the
    // golden set.
    pAWB_InitCaliParam(awb);
    return 0;
}

s32 pAWB_GetGoldenLightArea(AwbContext* awb, AwbGoldenLightArea* golden) {
    golden->first = awb->areas.first;
    golden->last = awb->areas.last;
    std::ranges::transform(awb->areas.golden, golden->areas, RectOf);
    return 0;
}

s32 pAWB_GetCurLightArea(AwbContext* awb, AwbLightRect areas[AWB_LIGHT_AREAS]) {
    std::ranges::transform(awb->areas.inUse, areas, RectOf);
    return 0;
}

s32 pAWB_SetUserExtraArea(AwbContext* awb, AwbUserExtraArea areas) {
    awb->settings.userAreas = areas;
    for (u32 i = 0; i < AWB_USER_AREAS; ++i) {
        awb->areas.userEnabled[i] = IsUsable(areas.areas[i]);
        // A disabled area shrinks to the single point 1, 1. A colour there can still match it, so
        // userEnabled has to be checked as well.
        awb->areas.user[i] = awb->areas.userEnabled[i] ? SquareOf(areas.areas[i]) : Rectangle(1, 1, 1, 1);
    }
    return 0;
}

}  // namespace vemo::awb
