// What the overlays' driver and register layer have in common.
#pragma once

#include <vemo/rgn.h>

// A VemoRgnBinding.
extern "C" u32 geGopOsdFlag;

namespace vemo::rgn {

struct Rect {
    u16 x;
    u16 y;
    u16 width;
    u16 height;

    static constexpr Rect Of(u32 x, u32 y, u32 width, u32 height) {
        return {static_cast<u16>(x), static_cast<u16>(y), static_cast<u16>(width), static_cast<u16>(height)};
    }
    bool operator==(const Rect&) const = default;
};

struct Color {
    u8 red;
    u8 green;
    u8 blue;

    bool operator==(const Color&) const = default;
};

constexpr bool Binds(u32 binding, u32 point) {
    return (binding >> point & 1) != 0;
}

}  // namespace vemo::rgn
