// The exported functions: they find the device, and put the result in the interface's terms.
#include <vemo/audio.h>

#include "audio/drv/board.h"
#include "audio/drv/controls.h"
#include "audio/drv/device.h"
#include "audio/drv/pcm.h"
#include "audio/hal/log.h"
#include "base/atomic.h"
#include "base/memory.h"
#include "base/sync.h"
#include "module/steps.h"

using namespace vemo;
using namespace vemo::audio;

namespace {

// Makes VEMO_AUDIO_Init and VEMO_AUDIO_DeInit exclude each other. The other functions don't take
// it; they only read the flag.
constinit Mutex gInitLock;
// True from the end of the set-up until just before the tear-down begins.
constinit Atomic<bool> gInitialised;

// Pairs the description and the status at the same index. The id is checked first, so a bad one is
// logged even before initialisation, while a good one then fails silently. Only the descriptions
// bound the id, so there must be at least as many statuses.
std::optional<Device> Find(std::span<const AudDevDesc> devices, DeviceStatus* statuses, u32 id, const char* caller) {
    if (id >= devices.size()) {
        CamOsPrintf("[AUDIO ERROR]In function %s, Device Id = %d, Error !\n", caller, id);
        return std::nullopt;
    }
    if (!gInitialised.Load()) {
        return std::nullopt;
    }
    return Device{devices[id], statuses[id], id, caller};
}

// The default argument is evaluated where FindOutput is called, so the log names the exported
// function. A helper put in between would appear there instead, unless it passes the name on.
std::optional<Device> FindOutput(u32 id, const char* caller = __builtin_FUNCTION()) {
    return Find(card.outputs, gAudProInfoAoList, id, caller);
}

std::optional<Device> FindInput(u32 id, const char* caller = __builtin_FUNCTION()) {
    return Find(card.inputs, gAudProInfoAiList, id, caller);
}

s32 Result(bool ok) {
    return ok ? AUD_RESULT_OK : AUD_RESULT_FAILED;
}

s32 OkOrRefused(bool ok) {
    return ok ? AUD_RESULT_OK : AUD_RESULT_REFUSED;
}

// Zero is a success and comes back as 0 bytes. Only -CAM_EAGAIN is told apart, so that a caller
// who doesn't block can try again; other negative values all become AUD_RESULT_FAILED.
s32 TransferResult(s32 bytesOrError) {
    if (bytesOrError >= 0) {
        return bytesOrError;
    }
    return bytesOrError == -CAM_EAGAIN ? AUD_RESULT_WOULD_BLOCK : AUD_RESULT_FAILED;
}

}  // namespace

// Calls aren't counted: a second one changes nothing and still answers OK, and a single
// VEMO_AUDIO_DeInit undoes them all.
s32 VEMO_AUDIO_Init() {
    const Guard guard(gInitLock);
    if (!gInitialised.Load()) {
        DrvAudInit();
        CreateProcNodes();
        // Stored last, so that Find hands out no device before the driver and its proc nodes are
        // there.
        gInitialised.Store(true);
    }
    return AUD_RESULT_OK;
}

s32 VEMO_AUDIO_DeInit() {
    const Guard guard(gInitLock);
    // The exchange clears the flag before anything is torn down, so Find turns later calls away,
    // and a repeated call skips the block. The steps then undo the set-up in reverse.
    if (gInitialised.Exchange(false)) {
        RemoveProcNodes();
        DrvAudDeInit();
        // The statuses outlive the driver in global arrays, so they are wiped here for the next
        // initialisation to start afresh.
        Clear(gAudProInfoAoList);
        Clear(gAudProInfoAiList);
    }
    return AUD_RESULT_OK;
}

// Works whether or not the client has already called VEMO_AUDIO_DeInit, which then does nothing.
// The board is released only here, so it survives an ordinary cycle of DeInit and Init.
void AudioReleaseAtUnload() {
    VEMO_AUDIO_DeInit();
    ReleaseBoard();
}

s32 VEMO_AUDIO_ConfigI2sOut(u32 id, const AudI2sConfig* config) {
    const auto device = FindOutput(id);
    // The order of the conditions matters: the configuration is dereferenced only once both the
    // device and the pointer are known to exist.
    return Result(device && config != nullptr && device->ConfigureI2s(*config));
}

s32 VEMO_AUDIO_ConfigI2sIn(u32 id, const AudI2sConfig* config) {
    const auto device = FindInput(id);
    return Result(device && config != nullptr && device->ConfigureI2s(*config));
}

s32 VEMO_AUDIO_ConfigPcmOut(u32 id, const AudPcmConfig* config) {
    const auto device = FindOutput(id);
    if (!device || config == nullptr) {
        return AUD_RESULT_FAILED;
    }
    // A width beyond 32 bits gets its own code before the device sees the configuration; for
    // input, every refusal reads AUD_RESULT_FAILED.
    return config->width > AUD_WIDTH_32 ? AUD_RESULT_BAD_WIDTH : Result(device->ConfigurePcm(*config));
}

s32 VEMO_AUDIO_ConfigPcmIn(u32 id, const AudPcmConfig* config) {
    const auto device = FindInput(id);
    return Result(device && config != nullptr && device->ConfigurePcm(*config));
}

s32 VEMO_AUDIO_OpenPcmOut(u32 id) {
    const auto device = FindOutput(id);
    return Result(device && device->Open());
}

s32 VEMO_AUDIO_OpenPcmIn(u32 id) {
    const auto device = FindInput(id);
    return Result(device && device->Open());
}

s32 VEMO_AUDIO_ClosePcmOut(u32 id) {
    const auto device = FindOutput(id);
    return Result(device && device->Close());
}

s32 VEMO_AUDIO_ClosePcmIn(u32 id) {
    const auto device = FindInput(id);
    return Result(device && device->Close());
}

// The second argument is part of the interface but has no effect.
s32 VEMO_AUDIO_StartPcmOut(u32 id, u32) {
    const auto device = FindOutput(id);
    return Result(device && device->Start());
}

s32 VEMO_AUDIO_StartPcmIn(u32 id, u32) {
    const auto device = FindInput(id);
    return Result(device && device->Start());
}

s32 VEMO_AUDIO_StopPcmOut(u32 id) {
    const auto device = FindOutput(id);
    return Result(device && device->Stop());
}

s32 VEMO_AUDIO_StopPcmIn(u32 id) {
    const auto device = FindInput(id);
    return Result(device && device->Stop());
}

s32 VEMO_AUDIO_PausePcmOut(u32 id) {
    const auto device = FindOutput(id);
    // Pausing and resuming address the DMA directly and pass by the Device methods that start and
    // stop use.
    return Result(device && DrvAudPauseDma(device->desc.dma));
}

s32 VEMO_AUDIO_ResumePcmOut(u32 id) {
    const auto device = FindOutput(id);
    return Result(device && DrvAudResumeDma(device->desc.dma));
}

s32 VEMO_AUDIO_WriteDataOut(u32 id, const void* samples, u32 bytes, u32 block) {
    const auto device = FindOutput(id);
    // A result of zero or more is a byte count, not a status, so callers must not compare it with
    // AUD_RESULT_OK. Any non-zero block asks for a blocking write.
    return device ? TransferResult(DrvAudWritePcm(device->desc.dma, samples, bytes, block != 0)) : AUD_RESULT_FAILED;
}

s32 VEMO_AUDIO_ReadDataIn(u32 id, void* samples, u32 bytes, u32 block) {
    const auto device = FindInput(id);
    return device ? TransferResult(DrvAudReadPcm(device->desc.dma, samples, bytes, block != 0)) : AUD_RESULT_FAILED;
}

s32 VEMO_AUDIO_IsPcmOutXrun(u32 id) {
    const auto device = FindOutput(id);
    // The driver's answer and the error share the return value, so a caller has to rule out
    // AUD_RESULT_REFUSED before reading it as yes or no.
    return device ? s32{DrvAudIsXrun(device->desc.dma)} : AUD_RESULT_REFUSED;
}

s32 VEMO_AUDIO_IsPcmInXrun(u32 id) {
    const auto device = FindInput(id);
    return device ? s32{DrvAudIsXrun(device->desc.dma)} : AUD_RESULT_REFUSED;
}

s32 VEMO_AUDIO_PrepareToRestartPcmOut(u32 id) {
    const auto device = FindOutput(id);
    return OkOrRefused(device && device->PrepareToRestart());
}

s32 VEMO_AUDIO_PrepareToRestartPcmIn(u32 id) {
    const auto device = FindInput(id);
    return OkOrRefused(device && device->PrepareToRestart());
}

s32 VEMO_AUDIO_SetGainOut(u32 id, s8 gain, u32 channel, u8 fading) {
    const auto device = FindOutput(id);
    return Result(device && device->SetGain(gain, channel, fading));
}

s32 VEMO_AUDIO_SetGainIn(u32 id, s8 gain, u32 channel) {
    const auto device = FindInput(id);
    // Inputs take no fading, and the empty optional tells SetGain so; an output passes its value
    // even when that is 0.
    return Result(device && device->SetGain(gain, channel, std::nullopt));
}

s32 VEMO_AUDIO_SetAdcGain(u32 id, u32 level, u32 channel) {
    const auto device = FindInput(id);
    return Result(device && device->SetAnalogGain(level, channel));
}

s32 VEMO_AUDIO_SetDmicGain(u32 id, s8 gain, u32 channel) {
    const auto device = FindInput(id);
    // The id only has to name a digital microphone; the driver is given the gain and the channel,
    // not the device.
    return Result(device && device->desc.digitalMic && DrvAudSetDigMicGain(gain, channel));
}

s32 VEMO_AUDIO_SetSrcGain(u32 id, s8 gain, u32 channel) {
    const auto device = FindOutput(id);
    return Result(device && device->SetConverterGain(gain, channel));
}

s32 VEMO_AUDIO_GetPcmOutCurrDataLen(u32 id, u32* bytes) {
    const auto device = FindOutput(id);
    // The driver fills the caller's variable through a reference, so the null check must come
    // before the call.
    return Result(device && bytes != nullptr && DrvAudGetBufCurrDataLen(device->desc.dma, *bytes));
}

s32 VEMO_AUDIO_GetPcmInCurrDataLen(u32 id, u32* bytes) {
    const auto device = FindInput(id);
    return Result(device && bytes != nullptr && DrvAudGetBufCurrDataLen(device->desc.dma, *bytes));
}

s32 VEMO_AUDIO_GetPcmOutStartPts(u32 id, u64* microseconds) {
    const auto device = FindOutput(id);
    return Result(device && microseconds != nullptr && DrvAudGetStartPts(device->desc.dma, *microseconds));
}

s32 VEMO_AUDIO_DmaSineGenOut(u32 id, AudSineGenConfig config) {
    const auto device = FindOutput(id);
    return Result(device && DrvAudDmaSineGen(device->desc.dma, config));
}

s32 VEMO_AUDIO_DmaSineGenIn(u32 id, AudSineGenConfig config) {
    const auto device = FindInput(id);
    return Result(device && DrvAudDmaSineGen(device->desc.dma, config));
}

s32 VEMO_AUDIO_AmpEnable(u32 enable, u32 amplifier) {
    // No device is looked up here, so the check for initialisation that Find otherwise makes is
    // done by hand.
    return OkOrRefused(gInitialised.Load() && DrvAudEnableAmp(enable, amplifier));
}
