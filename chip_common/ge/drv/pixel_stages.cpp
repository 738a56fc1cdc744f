/*
 * Sets up the stages that a pixel passes through, by writing the instance's registers directly or
 * through the blender's functions. Where a stage has both parameters and a switch, the parameters
 * are written first and the switch last, and switching off mostly leaves the old parameters in
 * place. Around a plain fill, the pipeline word can be saved, stripped of the altering stages and
 * put back, with the caller holding the saved word in between.
 */
#include "ge/drv/pixel_stages.h"

#include "ge/hal/blender.h"

namespace vemo::ge {
namespace {

// Operations come in pairs, of which the second has the opposite sense.
enum class KeyedOn : u32 { Colour, Alpha, Both };

// Bypass uses only the mask, so the values here merely name the bits. A stage added to this list
// is switched off by Bypass as well; one that is absent keeps its saved state.
constexpr Setting kAlteringStagesOff = reg::kDither(false) | reg::kAlphaBlending(false) | reg::kDfbBlending(false) |
                                       reg::kSourceColourKey(false) | reg::kSourceAlphaKey(false) |
                                       reg::kDestinationColourKey(false) | reg::kDestinationAlphaKey(false);

void SetColourKey(GeDrvContext& drv, const reg::ColourKey& key, bool enable, u32 operation, GfxColour start,
                  GfxColour end) {
    // Operations 0 and 1 key on colour, 2 and 3 on alpha, 4 and 5 on both. Operation 3, for
    // instance, gives 3 / 2 = 1, which is Alpha, and as it is odd it takes the opposite of the
    // key's even sense.
    const KeyedOn keyedOn{operation / 2};
    const bool byColour = keyedOn == KeyedOn::Colour || keyedOn == KeyedOn::Both;
    const bool byAlpha = keyedOn == KeyedOn::Alpha || keyedOn == KeyedOn::Both;
    // The sense of even operations belongs to the key, so one operation number can lead to
    // different bits for the source and the destination.
    const bool sense = (operation % 2 == 0) == key.senseOfEvenOperations;

    const ShadowBank registers = Registers(drv);
    if (byColour) {
        registers.Set(key.colourSense, sense);
    }
    if (byAlpha) {
        registers.Set(key.alphaSense, sense);
    }
    if (enable) {
        registers.Set(key.start, start);
        registers.Set(key.end, end);
    }
    // Both switches are written together, whichever kind is wanted. Going from operation 4 to
    // operation 0 therefore also turns the alpha key off, and disabling turns off both.
    registers.Set(key.byColour(enable && byColour) | key.byAlpha(enable && byAlpha));
}

}  // namespace

void KDrv_GE_SetSrcColorKey(GeDrvContext& drv, bool enable, u32 operation, GfxColour start, GfxColour end) {
    SetColourKey(drv, reg::kSourceKey, enable, operation, start, end);
}

void KDrv_GE_SetDstColorKey(GeDrvContext& drv, bool enable, u32 operation, GfxColour start, GfxColour end) {
    SetColourKey(drv, reg::kDestinationKey, enable, operation, start, end);
}

Status KDrv_GE_SetAlphaBlend(GeDrvContext& drv, bool enable, u32 coefficient) {
    // The coefficient goes first: if it is refused, the switch is not touched and blending stays
    // as it was. When disabling, the coefficient is ignored.
    const Status status = enable ? GE_SetBlend(drv.hal, coefficient) : Status::Ok;
    if (status == Status::Ok) {
        Registers(drv).Set(reg::kAlphaBlending, enable);
    }
    return status;
}

Status KDrv_GE_SetAlphaBlendCoef(GeDrvContext& drv, u32 coefficient) {
    return GE_SetBlend(drv.hal, coefficient);
}

Status KDrv_GE_SetAlphaSrc(GeDrvContext& drv, u32 alphaSource) {
    return GE_SetAlpha(drv.hal, alphaSource);
}

void KDrv_GE_SetAlphaConst(GeDrvContext& drv, u8 alpha) {
    Registers(drv).Store(reg::kConstantAlpha(alpha));
}

void KDrv_GE_SetAlphaCmp(GeDrvContext& drv, bool enable, u32 operation) {
    if (enable) {
        Registers(drv).Set(reg::kAlphaCompareOperation, operation);
    }
    Registers(drv).Set(reg::kAlphaCompare, enable);
}

void KDrv_GE_SetAlphaTest(GeDrvContext& drv, bool enable, u32 mode, u8 upper, u8 lower) {
    const ShadowBank registers = Registers(drv);
    // The bounds and the mode matter only to a test that is on, so the arguments are ignored when
    // disabling.
    if (enable) {
        registers.Set(reg::kAlphaTestUpper(upper) | reg::kAlphaTestLower(lower));
        registers.Set(reg::kAlphaTestMode, mode);
    }
    registers.Set(reg::kAlphaTest, enable);
}

u16 KDrv_GE_QueryDFBBldCaps() {
    return GE_QueryDFBBldCaps();
}

void KDrv_GE_EnableDFBBlending(GeDrvContext& drv, bool enable) {
    GE_EnableDFBBld(drv.hal, enable);
}

void KDrv_GE_SetDFBBldOP(GeDrvContext& drv, u32 sourceOperation, u32 destinationOperation) {
    GE_SetDFBBldOP(drv.hal, sourceOperation, destinationOperation);
}

void KDrv_GE_SetDFBBldConstColor(GeDrvContext& drv, GfxColour colour) {
    GE_SetDFBBldConstColor(drv.hal, colour);
}

void KDrv_GE_SetDFBBldFlags(GeDrvContext& drv, u16 flags) {
    GE_SetDFBBldFlags(drv.hal, flags);
}

void KDrv_GE_SetROP2(GeDrvContext& drv, bool enable, u32 operation) {
    if (enable) {
        Registers(drv).Set(reg::kRasterOperation, operation);
    }
    Registers(drv).Set(reg::kRasterOperationOn, enable);
}

Status KDrv_GE_SetIntensity(GeDrvContext& drv, u32 index, GfxColour colour) {
    if (index >= reg::kIntensityCount) {
        return Status::BadParameter;
    }
    Registers(drv).Set(reg::Intensity(index), colour);
    return Status::Ok;
}

// On a bad index `colour` is left as the caller had it.
Status KDrv_GE_GetIntensity(GeDrvContext& drv, u32 index, GfxColour& colour) {
    if (index >= reg::kIntensityCount) {
        return Status::BadParameter;
    }
    colour = Registers(drv).Get(reg::Intensity(index));
    return Status::Ok;
}

void KDrv_GE_SetAlpha_ARGB1555(GeDrvContext& drv, u8 alpha) {
    Registers(drv).Set(reg::kAlphaOfSetBit, alpha);
}

u8 KDrv_GE_GetAlpha_ARGB1555(GeDrvContext& drv) {
    return Registers(drv).Get(reg::kAlphaOfSetBit);
}

void KDrv_GE_SetAlphaThr_ARGB1555(GeDrvContext& drv, u8 threshold) {
    Registers(drv).Set(reg::kAlphaBitThreshold, threshold);
}

u8 KDrv_GE_GetAlphaThr_ARGB1555(GeDrvContext& drv) {
    return Registers(drv).Get(reg::kAlphaBitThreshold);
}

void KDrv_GE_SetDither(GeDrvContext& drv, bool enable) {
    Registers(drv).Set(reg::kDither, enable);
}

// Element n of `mode` goes into part n of the register field, so the order of the array has to
// match kConversionModeParts. The parts are gathered first and set at once, so the field is never
// written half changed.
void KDrv_GE_SetYUVMode(GeDrvContext& drv, const ConversionMode& mode) {
    u32 bits = 0;
    for (size_t part = 0; part < mode.size(); ++part) {
        bits |= reg::kConversionModeParts[part].Put(mode[part]);
    }
    Registers(drv).Set(reg::kConversionMode, bits);
}

// `saved` is written by Save alone and read by the other two, so Save has to come first.
void KDrv_GE_RestoreRegInfo(GeDrvContext& drv, StagesAction action, u16& saved) {
    const ShadowBank registers = Registers(drv);
    switch (action) {
    case StagesAction::Save:
        saved = registers.Read(reg::kPipeline);
        break;
    case StagesAction::Restore:
        registers.Write(reg::kPipeline, saved);
        break;
    case StagesAction::Bypass:
        // Starts from the saved word rather than the current one, so stages switched on since Save
        // do not survive, and a repeated Bypass gives the same result.
        registers.Write(reg::kPipeline, saved & ~kAlteringStagesOff.mask);
        break;
    }
}

}  // namespace vemo::ge
