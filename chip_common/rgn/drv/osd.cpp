/*
 * Keeps the plane of each attach point under the current binding, and whether each point's block
 * blends. The map is derived from geGopOsdFlag and has to be rebuilt whenever the flag changes.
 */
#include "rgn/drv/osd.h"

#include <array>

#include "rgn/drv/remembered.h"
#include "rgn/hal/gop.h"
#include "rgn/hal/osd.h"

namespace vemo::rgn {
namespace {

using PlaneMap = std::array<std::optional<u32>, VEMO_RGN_AT_COUNT>;

// Indexed by attach point: point 6 has plane 4, while points 4, 5 and 7 all lead to the shared
// plane 5. A point that the binding leaves out stays empty.
constexpr PlaneMap MapOf(u32 binding) {
    constexpr u32 kWiredPlane[VEMO_RGN_AT_COUNT] = {0, 1, 2, 3, kSharedGop, kSharedGop, 4, kSharedGop, 6, 7, 8, 9};
    PlaneMap map;
    for (u32 point = 0; point < map.size(); ++point) {
        if (Binds(binding, point)) {
            map[point] = kWiredPlane[point];
        }
    }
    return map;
}

constinit PlaneMap geGopIdFromOsd = MapOf(VEMO_RGN_BIND_DIVP);
// Whether each block is blending.
constinit std::array<bool, VEMO_RGN_AT_COUNT> _tOsdpLocSettings{};

}  // namespace

void _VEMO_RGN_SetGopIdFromOsdFlag() {
    geGopIdFromOsd = MapOf(geGopOsdFlag);
}

std::optional<u32> RgnGopTransId(u32 point) {
    return point < geGopIdFromOsd.size() ? geGopIdFromOsd[point] : std::nullopt;
}

std::optional<u32> RgnOsdTransId(u32 gop) {
    for (u32 point = 0; point < geGopIdFromOsd.size(); ++point) {
        // An empty entry equals no plane number, so unbound points are passed over.
        if (geGopIdFromOsd[point] == gop) {
            return point;
        }
    }
    return std::nullopt;
}

// Writes every block without comparing. A refused flag is replaced only in the hardware; the
// caller has to correct flag and map.
bool DrvOsdInit() {
    const bool accepted = HalRgnCheckBindRation(geGopOsdFlag);
    for (u32 point = 0; point < _tOsdpLocSettings.size(); ++point) {
        _tOsdpLocSettings[point] = false;
        HalOsdSetOsdEnable(point, false);
    }
    HalOsdSetBindGop(accepted ? geGopOsdFlag : u32{VEMO_RGN_BIND_DIVP});
    return accepted;
}

// The point is used as an index unchecked, here and in DrvOsdIsEnabled.
void DrvOsdSetEnable(u32 point, bool enable) {
    if (Changes(_tOsdpLocSettings[point], enable)) {
        HalOsdSetOsdEnable(point, enable);
    }
}

bool DrvOsdIsEnabled(u32 point) {
    return _tOsdpLocSettings[point];
}

bool DrvOsdAcceptsColorInverse(u32 point, const char* caller, int line) {
    return CheckId(point < VEMO_RGN_AT_COUNT, caller, line);
}

}  // namespace vemo::rgn
