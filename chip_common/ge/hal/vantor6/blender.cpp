/*
 * Sets how source and destination pixels are combined and moves the palette through the registers.
 * GE_SetBlend and GE_SetAlpha check their codes through SetCode; the other setters pass their
 * values on as they are. Several fields share a register with a neighbour, so the setters change
 * only their own bits.
 */
#include "ge/hal/blender.h"

namespace vemo::ge {
namespace {

constexpr u16 kKnownDfbFlags = 0x3FF;

// One limit, kLastBlendCode, serves both callers. A code above it is refused before the register
// is touched, so the former setting stays in force.
Status SetCode(GeHalContext& hal, Field<> field, u32 code) {
    if (code > kLastBlendCode) {
        return Status::BadParameter;
    }
    Registers(hal).Set(field, code);
    return Status::Ok;
}

}  // namespace

Status GE_SetBlend(GeHalContext& hal, u32 coefficient) {
    return SetCode(hal, reg::kBlendCoefficient, coefficient);
}

Status GE_SetAlpha(GeHalContext& hal, u32 alphaSource) {
    return SetCode(hal, reg::kAlphaSource, alphaSource);
}

void GE_SetASCK(GeHalContext& hal, bool enable) {
    Registers(hal).Set(reg::kSourceAlphaKey, enable);
}

void GE_SetADCK(GeHalContext& hal, bool enable) {
    Registers(hal).Set(reg::kDestinationAlphaKey, enable);
}

u16 GE_QueryDFBBldCaps() {
    return kKnownDfbFlags;
}

void GE_EnableDFBBld(GeHalContext& hal, bool enable) {
    Registers(hal).Set(reg::kDfbBlending, enable);
}

// Both operations lie in the register that also holds the queue's size, so they must be set as
// fields; storing the whole register would resize the queue.
void GE_SetDFBBldOP(GeHalContext& hal, u32 sourceOperation, u32 destinationOperation) {
    Registers(hal).Set(reg::kDfbSourceOperation(sourceOperation) | reg::kDfbDestinationOperation(destinationOperation));
}

void GE_SetDFBBldFlags(GeHalContext& hal, u16 flags) {
    Registers(hal).Set(reg::kDfbFlags, flags);
    Hardware(hal).Read(reg::kQueueSizeAndDfbOperations);  // for the access, not for the value
}

// The alpha goes into the same field that ordinary blending uses for its constant. Red and green
// share a register and go out together, while blue lies beside the DFB flags and is set alone to
// spare them.
void GE_SetDFBBldConstColor(GeHalContext& hal, GfxColour colour) {
    const ShadowBank registers = Registers(hal);
    registers.Set(reg::kConstantAlpha, AlphaOf(colour));
    registers.Set(reg::kDfbRed(RedOf(colour)) | reg::kDfbGreen(GreenOf(colour)));
    registers.Set(reg::kDfbBlue, BlueOf(colour));
}

void UploadPalette(GeHalContext& hal) {
    const ShadowBank registers = Registers(hal);
    for (u32 index = 0; index < kPaletteSize; ++index) {
        // An entry 0x80FF0010 becomes 0x1000FF80, so the high register gets 0x1000 and the low one
        // 0xFF80.
        const u32 entry = __builtin_bswap32(hal.palette[index]);
        registers.Set(reg::kPaletteEntry.High(), entry >> 16);
        registers.Set(reg::kPaletteEntry.Low(), entry);
        // Comes last in each round, since it names the slot that takes the two halves just
        // written.
        registers.Store(reg::kPaletteIndex(index) | reg::kPaletteWrite(true));
    }
}

void GE_InitCtxHalPalette(GeHalContext& hal) {
    const ShadowBank registers = Registers(hal);
    for (u32 index = 0; index < kPaletteSize; ++index) {
        registers.Store(reg::kPaletteIndex(index));
        GE_WaitIdle(hal);
        hal.palette[index] = __builtin_bswap32(registers.Get(reg::kPaletteEntry));
    }
    hal.paletteChanged = false;
}

}  // namespace vemo::ge
