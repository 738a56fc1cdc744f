// The operations that set and read an instance's state: they turn the caller's codes and colours into the driver's.
// A code that is out of range is reported and replaced, and fails nothing.
#pragma once

#include "ge/drv/api/instance.h"
#include "ge/drv/pixel_stages.h"
#include "ge/drv/services.h"

namespace vemo::ge {

struct Clip {
    GfxPoint topLeft;
    GfxPoint bottomRight;
};

struct ColourKey {
    bool enable;
    u32 operation;
    u32 format;
    GfxColour start;
    GfxColour end;
};

struct AlphaBlending {
    bool enable;
    u32 coefficient;
    u32 source;
    u8 constant;
};

struct DfbBlending {
    bool enable;
    u32 sourceOperation;
    u32 destinationOperation;
    GfxColour colour;
    u16 flags;
};

// Alpha compare, or the raster operation.
struct SwitchedOperation {
    bool enable;
    u32 operation;
};

struct StretchKey {
    u32 type;
    GfxColour colour;
};

struct PaletteRange {
    const GfxColour* entries;
    u16 first;
    u16 last;
};

// The BlitFlags that the instance adds to its blits.
u32 GFX_GetBltFlags(const InstancePrivate& self);

void KApi_GFX_GetBufferInfo_U02(InstancePrivate& self, GfxBuffer& source, GfxBuffer& destination);
void KApi_GFX_SetClip_U02(InstancePrivate& self, Clip clip);
Clip KApi_GFX_GetClip_U02(InstancePrivate& self);
void KApi_GFX_SetStrBltSckType_U02(InstancePrivate& self, StretchKey key);
void KApi_GFX_Set_Line_Pattern_U02(InstancePrivate& self, LinePattern pattern);
void SetDither(InstancePrivate& self, bool enable);

void KApi_GFX_SetSrcColorKey_U02(InstancePrivate& self, const ColourKey& key);
void KApi_GFX_SetDstColorKey_U02(InstancePrivate& self, const ColourKey& key);
// Sets the engine only; SetAndKeepAlpha also makes it the instance's own setting.
void KApi_GFX_SetAlpha_U02(InstancePrivate& self, const AlphaBlending& alpha);
void SetAndKeepAlpha(InstancePrivate& self, const AlphaBlending& alpha);
void KApi_GFX_EnableAlphaBlending_U02(InstancePrivate& self, bool enable);
void KApi_GFX_SetAlphaCmp_U02(InstancePrivate& self, SwitchedOperation compare);
void KApi_GFX_SetROP2_U02(InstancePrivate& self, SwitchedOperation raster);
Status KApi_GFX_SetIntensity_U02(InstancePrivate& self, u32 index, u32 format, GfxColour colour);
void KApi_GFX_SetDFBBldOP_U02(InstancePrivate& self, u32 sourceOperation, u32 destinationOperation);
void KApi_GFX_SetDFBBldConstColor_U02(InstancePrivate& self, GfxColour colour);
void KApi_GFX_SetDFBBldFlags_U02(InstancePrivate& self, u16 flags);
void SetDfbBlending(InstancePrivate& self, const DfbBlending& dfb);
void KApi_GFX_SetAlpha_ARGB1555_U02(InstancePrivate& self, u8 alpha);
u8 KApi_GFX_GetAlpha_ARGB1555_U02(InstancePrivate& self);
void KApi_GFX_SetAlphaThr_ARGB1555_U02(InstancePrivate& self, u8 threshold);
u8 KApi_GFX_GetAlphaThr_ARGB1555_U02(InstancePrivate& self);
void KApi_GFX_SetDC_CSC_FMT_U02(InstancePrivate& self, ConversionMode mode);
Status KApi_GFX_SetPaletteOpt_U02(InstancePrivate& self, PaletteRange range);

Status KApi_GFX_BeginDraw_U02(InstancePrivate& self);
Status KApi_GFX_EndDraw_U02(InstancePrivate& self);
Status KApi_GFX_SetVCmdBuffer_U02(InstancePrivate& self, QueueBuffer buffer);
void KApi_GFX_SetDbgLevel_U02(InstancePrivate& self, u32 level);
void KApi_GFX_SetHK_U02(InstancePrivate& self, bool on);
bool KApi_GFX_GetHK_U02(InstancePrivate& self);
void KApi_GFX_GetDBGInfo_U02(InstancePrivate& self, GfxDebugInfo& info);
Status KApi_GFX_GetGECaps_U02(InstancePrivate& self, u32 id, void* record, u32 size);

}  // namespace vemo::ge
