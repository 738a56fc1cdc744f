// The drawing state that the exported setters record, and that the next drawing command applies.
#pragma once

#include "ge/drv/api/settings.h"

namespace vemo::ge {

enum Dirty : u32 {
    kSourceDirty = 0x0001,
    kDestinationDirty = 0x0002,
    kDfbDirty = 0x0004,
    kAlphaDirty = 0x0008,
    kSourceKeyDirty = 0x0010,
    kDestinationKeyDirty = 0x0020,
    kAlphaCompareDirty = 0x0040,
    kClipDirty = 0x0080,
    kSourceMirrorDirty = 0x0100,
    kDestinationMirrorDirty = 0x0200,
    kRotationDirty = 0x0400,
    kConversionDirty = 0x0800,
    kStretchKeyDirty = 0x1000,
    kNearestDirty = 0x2000,
    kDitherDirty = 0x4000,
};

struct FlaggedBuffer {
    GfxBuffer buffer;
    u32 flags;
};

struct FireInfo {
    u32 dirty;
    FlaggedBuffer source;
    FlaggedBuffer destination;
    DfbBlending dfb;
    AlphaBlending alpha;
    ColourKey sourceKey;
    ColourKey destinationKey;
    SwitchedOperation alphaCompare;
    Clip clip;
    Mirror sourceMirror;
    Mirror destinationMirror;
    u32 quarterTurns;
    ConversionMode conversion;
    StretchKey stretchKey;
    bool nearest;
    bool dither;
};

// Applies all that is dirty, and answers the refusal of a buffer if there was one.
Status GFX_ApplyFireInfo(InstancePrivate& self, const FireInfo& state);

}  // namespace vemo::ge
