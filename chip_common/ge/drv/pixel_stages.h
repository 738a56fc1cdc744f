// What happens to each pixel on its way: keys, blending, the raster operation, dither and colour conversion.
#pragma once

#include "ge/drv/driver.h"

namespace vemo::ge {

constexpr u32 kLastKeyOperation = 5;

// Colours are in the form that the engine's registers take.
void KDrv_GE_SetSrcColorKey(GeDrvContext& drv, bool enable, u32 operation, GfxColour start, GfxColour end);
void KDrv_GE_SetDstColorKey(GeDrvContext& drv, bool enable, u32 operation, GfxColour start, GfxColour end);

Status KDrv_GE_SetAlphaBlend(GeDrvContext& drv, bool enable, u32 coefficient);
Status KDrv_GE_SetAlphaBlendCoef(GeDrvContext& drv, u32 coefficient);
Status KDrv_GE_SetAlphaSrc(GeDrvContext& drv, u32 alphaSource);
void KDrv_GE_SetAlphaConst(GeDrvContext& drv, u8 alpha);
void KDrv_GE_SetAlphaCmp(GeDrvContext& drv, bool enable, u32 operation);
void KDrv_GE_SetAlphaTest(GeDrvContext& drv, bool enable, u32 mode, u8 upper, u8 lower);

u16 KDrv_GE_QueryDFBBldCaps();
void KDrv_GE_EnableDFBBlending(GeDrvContext& drv, bool enable);
void KDrv_GE_SetDFBBldOP(GeDrvContext& drv, u32 sourceOperation, u32 destinationOperation);
void KDrv_GE_SetDFBBldConstColor(GeDrvContext& drv, GfxColour colour);
void KDrv_GE_SetDFBBldFlags(GeDrvContext& drv, u16 flags);

void KDrv_GE_SetROP2(GeDrvContext& drv, bool enable, u32 operation);
Status KDrv_GE_SetIntensity(GeDrvContext& drv, u32 index, GfxColour colour);
Status KDrv_GE_GetIntensity(GeDrvContext& drv, u32 index, GfxColour& colour);

void KDrv_GE_SetAlpha_ARGB1555(GeDrvContext& drv, u8 alpha);
u8 KDrv_GE_GetAlpha_ARGB1555(GeDrvContext& drv);
void KDrv_GE_SetAlphaThr_ARGB1555(GeDrvContext& drv, u8 threshold);
u8 KDrv_GE_GetAlphaThr_ARGB1555(GeDrvContext& drv);

// Three switches, then two selectors.
using ConversionMode = std::array<u32, reg::kConversionModeParts.size()>;

void KDrv_GE_SetDither(GeDrvContext& drv, bool enable);
void KDrv_GE_SetYUVMode(GeDrvContext& drv, const ConversionMode& mode);

enum class StagesAction { Save = 0x1000, Restore = 0x2000, Bypass = 0x3000 };

// Keeps in `saved` which stages are on; puts them back; or switches off those that would alter a plain fill.
void KDrv_GE_RestoreRegInfo(GeDrvContext& drv, StagesAction action, u16& saved);

}  // namespace vemo::ge
