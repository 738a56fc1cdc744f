// The exported functions that set or read something at once.
#include "ge/drv/api/interface.h"
#include "ge/hal/memory_units.h"

namespace vemo::ge {
namespace {

template <typename Sub, typename Answer>
GfxResult Fetch(Handler handler, Sub sub, Answer* answer, Caller caller = {}) {
    if (!IsStarted()) {
        return GFX_NOT_READY;
    }
    return answer == nullptr ? GfxResult{GFX_FAIL} : Run(handler, sub, *answer, caller);
}

// For the functions whose result is a value that the command has left in its record.
template <typename Value>
u32 ValueIfDone(GfxResult result, const Value& value) {
    return result == GFX_SUCCESS ? value : result;
}

}  // namespace

extern "C" {

GfxResult KApi_GFX_BeginDraw() {
    return Run(Ioctl_GFX_MISC, MiscCommand::BeginDraw);
}

GfxResult KApi_GFX_EndDraw() {
    return Run(Ioctl_GFX_MISC, MiscCommand::EndDraw);
}

GfxResult KApi_GFX_SetROP2(bool enable, u32 operation) {
    return Run(Ioctl_GFX_SetABL, BlendCommand::RasterOperation, SwitchedOperation{enable, operation});
}

GfxResult KApi_GFX_SetIntensity(u32 index, u32 format, const GfxColour* colour) {
    if (colour == nullptr) {
        return GFX_FAIL;
    }
    return Run(Ioctl_GFX_SetABL, BlendCommand::Intensity, Intensity{index, format, *colour});
}

GfxResult KApi_GFX_GetIntensity(u32 index, GfxColour* colour) {
    if (colour == nullptr) {
        return GFX_FAIL;
    }
    Intensity entry{.index = index};
    const GfxResult result = Run(Ioctl_GFX_GetInfo, InfoCommand::Intensity, entry);
    if (result == GFX_SUCCESS) {
        *colour = entry.colour;
    }
    return result;
}

GfxResult KApi_GFX_SetPaletteOpt(const GfxColour* entries, u16 first, u16 last) {
    return Run(Ioctl_GFX_SetConfig, ConfigCommand::Palette, PaletteRange{entries, first, last});
}

GfxResult KApi_GFX_SetAlpha_ARGB1555(u8 alpha) {
    return Run(Ioctl_GFX_MISC, MiscCommand::SetAlphaOfSetBit, alpha);
}

GfxResult KApi_GFX_GetAlpha_ARGB1555(u8* alpha) {
    return Fetch(Ioctl_GFX_MISC, MiscCommand::GetAlphaOfSetBit, alpha);
}

GfxResult KApi_GFX_SetAlphaThr_ARGB1555(u8 threshold) {
    return Run(Ioctl_GFX_MISC, MiscCommand::SetAlphaThreshold, threshold);
}

GfxResult KApi_GFX_GetAlphaThr_ARGB1555(u8* threshold) {
    return Fetch(Ioctl_GFX_MISC, MiscCommand::GetAlphaThreshold, threshold);
}

GfxResult KApi_GFX_Set_Line_Pattern(bool enable, u8 pattern, u8 repeatFactor) {
    return Run(Ioctl_GFX_MISC, MiscCommand::SetLinePattern, LinePattern{enable, pattern, repeatFactor});
}

GfxResult KApi_GFX_Line_Pattern_Reset() {
    return Run(Ioctl_GFX_MISC, MiscCommand::ResetLinePattern);
}

GfxResult KApi_GFX_SetScallingCoeff(u16 coefficient) {
    return Run(Ioctl_GFX_MISC, MiscCommand::SetScaleCoefficient, coefficient);
}

GfxResult KApi_GFX_GetScallingCoeff(u16* coefficient) {
    return Fetch(Ioctl_GFX_MISC, MiscCommand::GetScaleCoefficient, coefficient);
}

GfxResult KApi_GFX_SetItalic(u8, u8 startHigh, u8 startLow, u8 step) {
    return Run(Ioctl_GFX_SetConfig, ConfigCommand::Italic, Italic{startHigh, startLow, step});
}

GfxResult KApi_GFX_SetOnePixelMode(bool enable) {
    return Run(Ioctl_GFX_SetConfig, ConfigCommand::OnePixelMode, enable);
}

GfxResult KApi_GFX_SetPatchMode(u8 mode) {
    return Run(Ioctl_GFX_MISC, MiscCommand::PatchMode, mode);
}

GfxResult KApi_GFX_SetHK(bool on) {
    return Run(Ioctl_GFX_MISC, MiscCommand::SetHk, on);
}

GfxResult KApi_GFX_GetHK(bool* on) {
    return Fetch(Ioctl_GFX_MISC, MiscCommand::GetHk, on);
}

GfxResult KApi_GFX_SetDbgLevel(u32 level) {
    return Run(Ioctl_GFX_MISC, MiscCommand::DebugLevel, level);
}

GfxResult KApi_GFX_FlushQueue() {
    return Run(Ioctl_GFX_SetConfig, ConfigCommand::Flush);
}

GfxResult KApi_GFX_SetTAGID(u16 tag) {
    return Run(Ioctl_GFX_SetConfig, ConfigCommand::SetTag, tag);
}

GfxResult KApi_GFX_GetTAGID(u16* tag) {
    return Fetch(Ioctl_GFX_GetInfo, InfoCommand::Tag, tag);
}

u32 KApi_GFX_GetNextTAGID(bool advance) {
    NextTag next{.advance = advance};
    return ValueIfDone(Run(Ioctl_GFX_GetInfo, InfoCommand::NextTag, next), next.tag);
}

u32 KApi_GFX_SetNextTAGID() {
    u16 tag = 0;
    return ValueIfDone(Run(Ioctl_GFX_SetConfig, ConfigCommand::SetNextTag, tag), tag);
}

GfxResult KApi_GFX_WaitForTAGID(u16 tag) {
    return Run(Ioctl_GFX_SetConfig, ConfigCommand::WaitForTag, tag);
}

GfxResult KApi_GE_TagIsFinish(u16 tag) {
    TagQuery query{.tag = tag};
    return ValueIfDone(Run(Ioctl_GFX_TagIsFinish, kOnlySub, query), query.finished);
}

GfxResult KApi_GE_SupportInterrupt() {
    bool supported = false;
    return ValueIfDone(Run(Ioctl_GFX_SupportInterrupt, kOnlySub, supported), supported);
}

GfxResult KApi_GE_EnableInterrupt() {
    return Run(Ioctl_GFX_EnableInterrupt, Command{});
}

GfxResult KApi_GE_DisableInterrupt() {
    return Run(Ioctl_GFX_DisableInterrupt, Command{});
}

GfxResult KApi_GE_ClearInterrupt() {
    return Run(Ioctl_GFX_ClearInterrupt, Command{});
}

GfxResult KAPI_GE_GetIrqNum(u32* irq) {
    if (irq == nullptr) {
        return GFX_FAIL;
    }
    *irq = Ioctl_GFX_GetIrqNum();
    return GFX_SUCCESS;
}

GfxResult KApi_GFX_GetStatus(bool* ready) {
    if (ready == nullptr) {
        return GFX_FAIL;
    }
    *ready = true;
    return GFX_SUCCESS;
}

GfxResult KApi_GFX_PowerOn() {
    return Run(Ioctl_GFX_SetConfig, ConfigCommand::Clock, true);
}

GfxResult KApi_GFX_PowerOff() {
    return Run(Ioctl_GFX_SetConfig, ConfigCommand::Clock, false);
}

GfxResult KApi_GFX_SetPowerState(u32 state) {
    return Run(Ioctl_GFX_PowerState, kOnlySub, state);
}

GfxResult KApi_GFX_WriteProtect(u8 area, u32, u32 startLow, u32 startHigh, u32 endLow, u32 endHigh, u32 mode) {
    return Run(Ioctl_GFX_SetConfig, ConfigCommand::WriteProtect,
               WriteProtection{area, JoinAddress(startLow, startHigh), JoinAddress(endLow, endHigh), mode});
}

GfxResult KApi_GFX_SetConfig(bool enable, u16 burstLength) {
    return Run(Ioctl_GFX_SetConfig, ConfigCommand::Burst, Burst{enable, burstLength});
}

GfxResult KApi_GFX_GetGECaps(u32 id, void* record, u32 size) {
    if (record == nullptr) {
        return GFX_FAIL;
    }
    return Run(Ioctl_GFX_GetCaps, kOnlySub, CapsQuery{id, record, size});
}

GfxResult KApi_GFX_QueryDFBBldCaps(u16* flags) {
    return KApi_GFX_GetGECaps(GFX_CAP_DFB_BLENDING, flags, sizeof *flags);
}

GfxResult KApi_GFX_GetAlignCaps(GfxAlignCaps* caps) {
    return KApi_GFX_GetGECaps(GFX_CAP_FORMAT, caps, sizeof *caps);
}

GfxResult KApi_GFX_GetInfo(GfxDebugInfo* info) {
    return Fetch(Ioctl_GFX_GetInfo, InfoCommand::Debug, info);
}

GfxResult KApi_GFX_SetTLBMode(u32 mode) {
    return Run(Ioctl_GFX_TLB, TranslationCommand::Mode, mode);
}

GfxResult KApi_GFX_SetTLBBaseADDR(u32 sourceLow, u32 sourceHigh, u32 destinationLow, u32 destinationHigh) {
    return Run(Ioctl_GFX_TLB, TranslationCommand::Bases,
               TableBases{JoinAddress(sourceLow, sourceHigh), JoinAddress(destinationLow, destinationHigh)});
}

GfxResult KApi_GFX_SetTLBFlushTable(bool enable) {
    return Run(Ioctl_GFX_TLB, TranslationCommand::Flush, enable);
}

GfxResult KApi_GFX_SetTLBTag(u16 tag) {
    return Run(Ioctl_GFX_TLB, TranslationCommand::Tag, tag);
}

}  // extern "C"
}  // namespace vemo::ge
