// The two blending units, the alpha keys and the palette memory.
#pragma once

#include "ge/hal/engine.h"

namespace vemo::ge {

// Of blend coefficients, alpha sources and raster operations alike.
constexpr u32 kLastBlendCode = 15;

Status GE_SetBlend(GeHalContext& hal, u32 coefficient);
Status GE_SetAlpha(GeHalContext& hal, u32 alphaSource);
void GE_SetASCK(GeHalContext& hal, bool enable);
void GE_SetADCK(GeHalContext& hal, bool enable);

u16 GE_QueryDFBBldCaps();
void GE_EnableDFBBld(GeHalContext& hal, bool enable);
void GE_SetDFBBldOP(GeHalContext& hal, u32 sourceOperation, u32 destinationOperation);
void GE_SetDFBBldFlags(GeHalContext& hal, u16 flags);
void GE_SetDFBBldConstColor(GeHalContext& hal, GfxColour colour);

void UploadPalette(GeHalContext& hal);
// The engine's answer is not fetched: every entry becomes the one that was uploaded last.
void GE_InitCtxHalPalette(GeHalContext& hal);

}  // namespace vemo::ge
