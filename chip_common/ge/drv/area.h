// Rectangles by their edges, in numbers wide enough that nothing wraps before it is cut to the engine's 16 bits.
#pragma once

#include <algorithm>
#include <optional>

#include "base/math.h"
#include "ge/hal/status.h"

namespace vemo::ge {

constexpr s32 kLastCoordinate = 0xFFFF;

// All four edges are inside.
struct Area {
    static constexpr Area Of(GfxRect rect) {
        return {rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1};
    }
    static constexpr Area Row(s64 y, s64 left, s64 right) { return {left, y, right, y}; }
    static constexpr Area Column(s64 x, s64 top, s64 bottom) { return {x, top, x, bottom}; }

    constexpr bool IsEmpty() const { return right < left || bottom < top; }
    constexpr Area CutTo(const Area& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    constexpr bool Meets(const Area& other) const { return !CutTo(other).IsEmpty(); }

    s64 left;
    s64 top;
    s64 right;
    s64 bottom;
};

// All that the engine can address.
constexpr Area kPlane{0, 0, kLastCoordinate, kLastCoordinate};

// What the engine can address of an area, if anything.
constexpr std::optional<GfxRect> AddressablePart(const Area& area) {
    const Area part = area.CutTo(kPlane);
    if (part.IsEmpty()) {
        return std::nullopt;
    }
    return GfxRect{static_cast<u16>(part.left), static_cast<u16>(part.top), Saturate<u16>(part.right - part.left + 1),
                   Saturate<u16>(part.bottom - part.top + 1)};
}

}  // namespace vemo::ge
