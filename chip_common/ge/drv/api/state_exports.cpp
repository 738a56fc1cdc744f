// The exported functions that only record or read back the drawing state.
#include "ge/drv/api/interface.h"

namespace vemo::ge {
namespace {

// Value is deduced from the field alone, thanks to type_identity_t, so callers can pass a braced
// list. Nothing is range-checked here: a bad code is recorded and only replaced when the state is
// applied. An open instance is enough; the engine need not have started.
template <typename Value>
GfxResult Record(Dirty bit, Value& field, const std::type_identity_t<Value>& value) {
    if (!IsOpen()) {
        return GFX_NOT_READY;
    }
    field = value;
    GFXFireInfo.dirty |= bit;
    return GFX_SUCCESS;
}

// There is one constant alpha for both blending units.
GfxResult RecordBlending(AlphaBlending alpha, GfxColour dfbColour) {
    // The first Record refuses when no instance is open, and then neither group changes. Otherwise
    // both become dirty and the colour takes the constant: with constant 0x80, a colour whose
    // alpha was 0xFF is recorded with 0x80. The functions here thus keep the two alphas equal.
    const GfxResult result = Record(kAlphaDirty, GFXFireInfo.alpha, alpha);
    return result != GFX_SUCCESS ? result
                                 : Record(kDfbDirty, GFXFireInfo.dfb.colour, WithAlpha(dfbColour, alpha.constant));
}

// Answers from GFXFireInfo, not from the engine, so a value shows up as soon as it is recorded,
// even if no drawing has applied it. Both results are written or neither, and null pointers are
// reported before a closed instance.
template <typename Value>
GfxResult ReadBack(Value* first, const Value& firstValue, Value* second, const Value& secondValue) {
    if (first == nullptr || second == nullptr) {
        return GFX_FAIL;
    }
    if (!IsOpen()) {
        return GFX_NOT_READY;
    }
    *first = firstValue;
    *second = secondValue;
    return GFX_SUCCESS;
}

}  // namespace

extern "C" {

// The test must precede the braced list, which dereferences the pointer. The description is
// copied, so the caller's record may go away afterwards. Null answers GFX_NOT_READY here, whereas
// the clip and key setters answer GFX_FAIL.
GfxResult KApi_GFX_SetSrcBufferInfo(const GfxBuffer* buffer, u32 flags) {
    return buffer == nullptr ? NullRecord() : Record(kSourceDirty, GFXFireInfo.source, {*buffer, flags});
}

GfxResult KApi_GFX_SetDstBufferInfo(const GfxBuffer* buffer, u32 flags) {
    return buffer == nullptr ? NullRecord() : Record(kDestinationDirty, GFXFireInfo.destination, {*buffer, flags});
}

GfxResult KApi_GFX_GetBufferInfo(GfxBuffer* source, GfxBuffer* destination) {
    return ReadBack(source, GFXFireInfo.source.buffer, destination, GFXFireInfo.destination.buffer);
}

GfxResult KApi_GFX_SetClip(const GfxPoint* topLeft, const GfxPoint* bottomRight) {
    if (topLeft == nullptr || bottomRight == nullptr) {
        return GFX_FAIL;
    }
    // The corners are recorded as given; their order is not checked, and they become a width and
    // height only when applied.
    return Record(kClipDirty, GFXFireInfo.clip, {*topLeft, *bottomRight});
}

GfxResult KApi_GFX_GetClip(GfxPoint* topLeft, GfxPoint* bottomRight) {
    return ReadBack(topLeft, GFXFireInfo.clip.topLeft, bottomRight, GFXFireInfo.clip.bottomRight);
}

GfxResult KApi_GFX_SetMirror(bool x, bool y) {
    return Record(kSourceMirrorDirty, GFXFireInfo.sourceMirror, {x, y});
}

GfxResult KApi_GFX_SetDstMirror(bool x, bool y) {
    return Record(kDestinationMirrorDirty, GFXFireInfo.destinationMirror, {x, y});
}

// Any number is accepted. It is narrowed to a byte when applied, and 4 to 255 then add no rotation
// to the blit flags.
GfxResult KApi_GFX_SetRotate(u32 quarterTurns) {
    return Record(kRotationDirty, GFXFireInfo.quarterTurns, quarterTurns);
}

GfxResult KApi_GFX_SetNearestMode(bool enable) {
    return Record(kNearestDirty, GFXFireInfo.nearest, enable);
}

GfxResult KApi_GFX_SetDither(bool enable) {
    return Record(kDitherDirty, GFXFireInfo.dither, enable);
}

// Passes the recorded DFB colour along so that only its alpha changes.
GfxResult KApi_GFX_SetAlpha(bool enable, u32 coefficient, u32 alphaSource, u8 constantAlpha) {
    return RecordBlending({enable, coefficient, alphaSource, constantAlpha}, GFXFireInfo.dfb.colour);
}

// One field changes, but the dirty bit covers the group, so coefficient, source and constant are
// applied again with it.
GfxResult KApi_GFX_EnableAlphaBlending(bool enable) {
    return Record(kAlphaDirty, GFXFireInfo.alpha.enable, enable);
}

// Takes the enable flag and alpha source from the record, so those two survive the call.
GfxResult KApi_GFX_SetAlphaBlending(u32 coefficient, u8 constantAlpha) {
    return RecordBlending({GFXFireInfo.alpha.enable, coefficient, GFXFireInfo.alpha.source, constantAlpha},
                          GFXFireInfo.dfb.colour);
}

GfxResult KApi_GFX_SetAlphaSrcFrom(u32 alphaSource) {
    return Record(kAlphaDirty, GFXFireInfo.alpha.source, alphaSource);
}

GfxResult KApi_GFX_SetAlphaCmp(bool enable, u32 operation) {
    return Record(kAlphaCompareDirty, GFXFireInfo.alphaCompare, {enable, operation});
}

// Marking the DFB group alone is enough: applying it writes the colour again, but RecordBlending
// has kept that colour's alpha equal to the ordinary constant alpha, so the shared register keeps
// its value.
GfxResult KApi_GFX_EnableDFBBlending(bool enable) {
    return Record(kDfbDirty, GFXFireInfo.dfb.enable, enable);
}

GfxResult KApi_GFX_SetDFBBldOP(u32 sourceOperation, u32 destinationOperation) {
    // Works on a copy so that both operations go in through one Record, and neither changes if the
    // instance is not open.
    DfbBlending dfb = GFXFireInfo.dfb;
    dfb.sourceOperation = sourceOperation;
    dfb.destinationOperation = destinationOperation;
    return Record(kDfbDirty, GFXFireInfo.dfb, dfb);
}

GfxResult KApi_GFX_SetDFBBldConstColor(GfxColour colour) {
    AlphaBlending alpha = GFXFireInfo.alpha;
    // The colour's alpha becomes the constant of ordinary alpha blending too: a colour with alpha
    // 0x40 also sets alpha.constant to 0x40.
    alpha.constant = AlphaOf(colour);
    return RecordBlending(alpha, colour);
}

GfxResult KApi_GFX_SetDFBBldFlags(u16 flags) {
    return Record(kDfbDirty, GFXFireInfo.dfb.flags, flags);
}

GfxResult KApi_GFX_SetSrcColorKey(bool enable, u32 operation, u32 format, const GfxColour* start,
                                  const GfxColour* end) {
    if (start == nullptr || end == nullptr) {
        return GFX_FAIL;
    }
    // The colours are copied raw, with their format beside them; the conversion waits until the
    // state is applied.
    return Record(kSourceKeyDirty, GFXFireInfo.sourceKey, {enable, operation, format, *start, *end});
}

GfxResult KApi_GFX_SetDstColorKey(bool enable, u32 operation, u32 format, const GfxColour* start,
                                  const GfxColour* end) {
    if (start == nullptr || end == nullptr) {
        return GFX_FAIL;
    }
    return Record(kDestinationKeyDirty, GFXFireInfo.destinationKey, {enable, operation, format, *start, *end});
}

GfxResult KApi_GFX_SetStrBltSckType(u32 type, const GfxColour* colour) {
    // The colour is required whatever the type, since it is copied unconditionally.
    if (colour == nullptr) {
        return GFX_FAIL;
    }
    return Record(kStretchKeyDirty, GFXFireInfo.stretchKey, {type, *colour});
}

GfxResult KApi_GFX_SetDC_CSC_FMT(u32 firstSwitch, u32 secondSwitch, u32 thirdSwitch, u32 firstSelector,
                                 u32 secondSelector) {
    // The position in this list is the part number used when the mode is checked. The second
    // selector, part 4, is checked before the first, part 3: a bad second selector takes the third
    // switch's value, and a bad first selector takes the second's.
    return Record(kConversionDirty, GFXFireInfo.conversion,
                  {firstSwitch, secondSwitch, thirdSwitch, firstSelector, secondSelector});
}

}  // extern "C"
}  // namespace vemo::ge
