// An instance, as the command layer and the operations see it.
#pragma once

#include "ge/drv/driver.h"
#include "ge/drv/primitives.h"

namespace vemo::ge {

struct Mirror {
    bool x;
    bool y;
};

struct InstancePrivate {
    u32 debugLevel;
    GfxBitmapCallback bitmapCallback;
    GfxFontCallback fontCallback;
    u8 quarterTurns;
    bool nearest;
    u8 patchMode;
    Mirror sourceMirror;
    Mirror destinationMirror;
    bool drawOutsideClip;
    LinePattern linePattern;
    bool dither;
    const ChipProperties* chip;
    u32 blendCoefficient;  // these two in the engine's codes
    u32 alphaSource;
    u8 constantAlpha;
    u32 beginCount;
    bool initialised;
    GfxColour dfbColour;
    GeDrvContext drv;
};

struct Instance {
    InstancePrivate* privateBlock;
    u32 moduleId;
    u32 version;
};

}  // namespace vemo::ge
