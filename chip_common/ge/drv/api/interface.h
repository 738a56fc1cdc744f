// What the exported functions share: the one instance, the recorded state, and the way to a handler.
#pragma once

#include <vemo/gfx.h>

#include "base/caller.h"
#include "ge/drv/api/commands.h"

namespace vemo::ge {

extern FireInfo GFXFireInfo;

// Each says so in the log when it answers false. The state can be set once the instance is open; commands need the
// engine to have started as well.
bool IsOpen();
bool IsStarted();
GfxResult NullRecord();

// Runs a command, and reports its failure in the exported function's name.
GfxResult Run(Handler handler, const Command& command, Caller caller = {});

template <typename Sub>
requires std::is_enum_v<Sub> GfxResult Run(Handler handler, Sub sub, Caller caller = {}) {
    return Run(handler, Command{.sub = Raw(sub)}, caller);
}

// The record must have the very type that the sub-command names.
template <typename Sub, typename Record>
requires std::is_scalar_v<Sub> GfxResult Run(Handler handler, Sub sub, Record&& record, Caller caller = {}) {
    return Run(handler, Command::Of(sub, record), caller);
}

// Ends the instance if it is running.
void CloseInterface();

// The names by which code at the driver's level knows some of the exported functions.
constexpr auto KDrv_GE_ClearFrameBuffer = KApi_GFX_ClearFrameBuffer;
constexpr auto kxAPI_GE_ClearFrameBufferByWord = KApi_GFX_ClearFrameBufferByWord;
constexpr auto KDrv_GE_SetPaletteOpt = KApi_GFX_SetPaletteOpt;
constexpr auto KDrv_GE_SetAlpha = KApi_GFX_SetAlpha;
constexpr auto KDrv_GE_SetPatchMode = KApi_GFX_SetPatchMode;
constexpr auto KDrv_GE_EnableAlphaBlending = KApi_GFX_EnableAlphaBlending;
constexpr auto KDrv_GE_SetAlphaBlending = KApi_GFX_SetAlphaBlending;
constexpr auto KDrv_GE_PE_SetIntensity = KApi_GFX_SetIntensity;
constexpr auto KDrv_GE_SetNearestMode = KApi_GFX_SetNearestMode;

}  // namespace vemo::ge
