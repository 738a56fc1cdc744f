/*
 * Carries the recorded drawing state over to the engine and the instance, touching only the groups
 * whose dirty bits are set. The two buffers go to the driver first and can be refused; the other
 * groups then run through a table of setters in its fixed order, and those report nothing. Some
 * setters write the engine through the settings functions, others only store a field in the
 * instance. The state is const here, so its dirty bits stay set until the caller clears them.
 */
#include "ge/drv/api/fire_info.h"

#include "ge/drv/surfaces.h"
#include "ge/hal/geometry.h"
#include "ge/hal/memory_units.h"

namespace vemo::ge {
namespace {

using Self = InstancePrivate;

// Lambdas without captures convert to this plain function pointer, so the table can be constexpr.
// Each apply gets the whole state and picks out its own group.
struct Setter {
    Dirty bit;
    void (*apply)(Self&, const FireInfo&);
};

// Alpha comes after the DFB unit, with which it shares a register.
constexpr Setter kSetters[] = {
    {kClipDirty, [](Self& self, const FireInfo& state) { KApi_GFX_SetClip_U02(self, state.clip); }},
    {kDfbDirty, [](Self& self, const FireInfo& state) { SetDfbBlending(self, state.dfb); }},
    {kAlphaDirty, [](Self& self, const FireInfo& state) { SetAndKeepAlpha(self, state.alpha); }},
    {kSourceKeyDirty, [](Self& self, const FireInfo& state) { KApi_GFX_SetSrcColorKey_U02(self, state.sourceKey); }},
    {kDestinationKeyDirty,
     [](Self& self, const FireInfo& state) { KApi_GFX_SetDstColorKey_U02(self, state.destinationKey); }},
    {kAlphaCompareDirty, [](Self& self, const FireInfo& state) { KApi_GFX_SetAlphaCmp_U02(self, state.alphaCompare); }},
    {kSourceMirrorDirty, [](Self& self, const FireInfo& state) { self.sourceMirror = state.sourceMirror; }},
    {kDestinationMirrorDirty,
     [](Self& self, const FireInfo& state) { self.destinationMirror = state.destinationMirror; }},
    {kRotationDirty,
     [](Self& self, const FireInfo& state) { self.quarterTurns = static_cast<u8>(state.quarterTurns); }},
    {kConversionDirty, [](Self& self, const FireInfo& state) { KApi_GFX_SetDC_CSC_FMT_U02(self, state.conversion); }},
    {kStretchKeyDirty,
     [](Self& self, const FireInfo& state) { KApi_GFX_SetStrBltSckType_U02(self, state.stretchKey); }},
    {kNearestDirty, [](Self& self, const FireInfo& state) { self.nearest = state.nearest; }},
    {kDitherDirty, [](Self& self, const FireInfo& state) { SetDither(self, state.dither); }},
};

Surface SurfaceOf(const GfxBuffer& buffer) {
    return {JoinAddress(buffer.addressLow, buffer.addressHigh), buffer.pitch, buffer.format};
}

}  // namespace

Status GFX_ApplyFireInfo(InstancePrivate& self, const FireInfo& state) {
    if (state.dirty == 0) {
        return Status::Ok;
    }
    Status source = Status::Ok;
    Status destination = Status::Ok;
    if (HasAny(state.dirty, kSourceDirty)) {
        source = KDrv_GE_SetSrcBuffer(self.drv, SurfaceOf(state.source.buffer), state.source.flags);
    }
    if (HasAny(state.dirty, kDestinationDirty)) {
        destination = KDrv_GE_SetDstBuffer(self.drv, SurfaceOf(state.destination.buffer), state.destination.flags);
    }
    for (const Setter& setter : kSetters) {
        if (HasAny(state.dirty, setter.bit)) {
            setter.apply(self, state);
        }
    }
    // A refused buffer stops neither the other buffer nor the setters. If both are refused, the
    // source's status is the one returned.
    return source != Status::Ok ? source : destination;
}

}  // namespace vemo::ge
