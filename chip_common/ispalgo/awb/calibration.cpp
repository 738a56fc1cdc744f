// Unit calibration. One light seen by both the reference module and this unit shifts the light areas; a second one
// also stretches them.
#include <platform/os.h>

#include <optional>

#include "ispalgo/awb/light_areas.h"

namespace vemo::awb {
namespace {

// Moves the golden light areas to where this unit sees them. Pairs of gains become plane
// coordinates, MappingOf reduces them to one linear mapping per axis, and the corners of each area
// go through it. Calibrate works on a copy and stores the moved areas and their calibration
// together, then calls RefreshAreas, so a refusal leaves what was in force.
constexpr s32 kMinCoordinate = 2;

struct AxisMapping {
    s32 golden;
    s32 unit;
    s32 scalePercent = 100;
};

struct Mapping {
    AxisMapping rg;
    AxisMapping bg;
};

// The first light must be the bluer one, which needs more red gain and less blue.
bool pAWB_VerifyUnitCalibration(const AwbUnitCaliData& data) {
    const auto inOrder = [](const AwbCaliGains(&gains)[2]) {
        return gains[0].r >= gains[1].r && gains[0].b <= gains[1].b;
    };
    return data.pointCount != 2 || (inOrder(data.golden) && inOrder(data.unit));
}

// The first light anchors the mapping. With one light, or two whose golden coordinates coincide on
// either axis, both scales stay at 100 and the areas only shift.
std::optional<Mapping> MappingOf(const AwbUnitCaliData& data) {
    if (data.pointCount != 1 && data.pointCount != 2) {
        return std::nullopt;
    }
    Color golden[2] = {};
    Color unit[2] = {};
    for (u32 i = 0; i < data.pointCount; ++i) {
        // One zero gain in a light that counts refuses the whole calibration.
        if (std::min({data.golden[i].r, data.golden[i].b, data.unit[i].r, data.unit[i].b}) == 0) {
            return std::nullopt;
        }
        golden[i] = pAWB_RBgainToXY(data.golden[i].r, data.golden[i].b);
        unit[i] = pAWB_RBgainToXY(data.unit[i].r, data.unit[i].b);
    }
    Mapping mapping{{golden[0].rg, unit[0].rg}, {golden[0].bg, unit[0].bg}};
    if (data.pointCount == 2 && golden[0].rg != golden[1].rg && golden[0].bg != golden[1].bg) {
        // Whole percent, truncated: golden rg 60 and 100 seen as 62 and 110 give 100 * 48 / 40 =
        // 120.
        mapping.rg.scalePercent = 100 * (unit[1].rg - unit[0].rg) / (golden[1].rg - golden[0].rg);
        mapping.bg.scalePercent = 100 * (unit[0].bg - unit[1].bg) / (golden[0].bg - golden[1].bg);
    }
    return mapping;
}

// With that mapping, rg 80 goes to 62 + 120 * 20 / 100 = 86.
s32 pAWB_GetAreaOffset(s32 coordinate, const AxisMapping& axis) {
    return Saturate<s32>(axis.unit + DivS64(s64{axis.scalePercent} * (coordinate - axis.golden), 100));
}

bool LiesInPlane(const LightArea& area) {
    return std::ranges::all_of(kCorners, [&](auto corner) {
        const auto [rg, bg] = area.*corner;
        return std::min(rg, bg) >= kMinCoordinate && std::max(rg, bg) <= kMaxCoordinate;
    });
}

// An area that touches an axis is taken to be unused, and stays.
s32 pAWB_CaliLightArea(LightArea& area, const Mapping& mapping) {
    if (!LiesInPlane(area)) {
        return 0;
    }
    for (const auto corner : kCorners) {
        Color& color = area.*corner;
        color = {pAWB_GetAreaOffset(color.rg, mapping.rg), pAWB_GetAreaOffset(color.bg, mapping.bg)};
    }
    // The corners are already overwritten when this fails, so the caller must pass a copy.
    return LiesInPlane(area) ? 0 : -1;
}

// Changes nothing unless every area can be moved.
s32 Calibrate(Areas& areas, const AwbUnitCaliData& data) {
    const std::optional<Mapping> mapping = MappingOf(data);
    if (!mapping) {
        return -1;
    }
    // Starts from the golden areas, not those in use, so that a second calibration does not add to
    // the first.
    PerArea<LightArea> moved = areas.golden;
    for (LightArea& area : moved) {
        if (pAWB_CaliLightArea(area, *mapping) != 0) {
            return -1;
        }
    }
    areas.inUse = moved;
    areas.calibration = data;
    RefreshAreas(areas);
    return 0;
}

}  // namespace

s32 pAWB_InitCaliParam(AwbContext* awb) {
    Areas& areas = awb->areas;
    // The golden areas go in first because Calibrate returns -1 without changing them when no
    // calibration is stored.
    areas.inUse = areas.golden;
    RefreshAreas(areas);
    return Calibrate(areas, areas.calibration);
}

s32 pAWB_ApplyUnitCalibration(AwbContext* awb, const AwbUnitCaliData* data) {
    const bool inOrder = pAWB_VerifyUnitCalibration(*data);
    if (inOrder && Calibrate(awb->areas, *data) == 0) {
        return 0;
    }
    // After a refusal for wrong order, the count printed is that of the stored calibration, beside
    // the gains of the request.
    const u16 pointCount = inOrder ? data->pointCount : awb->areas.calibration.pointCount;
    CamOsPrintf("[%s] - Error : %hu,%hu,%hu,%hu,%hu,%hu,%hu,%hu,%hu\n", __func__, pointCount, data->golden[0].r,
                data->golden[0].b, data->golden[1].r, data->golden[1].b, data->unit[0].r, data->unit[0].b,
                data->unit[1].r, data->unit[1].b);
    return -1;
}

}  // namespace vemo::awb
