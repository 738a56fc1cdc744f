// The layer below the exports: it turns their records into an instance's settings, and those into queries.
// A function that takes a SclHalCtx needs the configuration lock; the others take it themselves.
#pragma once

#include <vemo/scaler.h>

#include "vpe/hal/context.h"
#include "vpe/hal/log.h"

// This layer's own form of an error.
#define SCL_IF_ERROR(format, ...) \
    CamOsPrintf(VEMO_EMERG VEMO_RED("[DRVSCLIF]%s@%d: " format "\n"), __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

namespace vemo::vpe {

enum class InitState : u32 { Nothing, ModuleStarted, Initialised };
inline constinit InitState genScinit = InitState::Nothing;

// Which of the exports' traces are printed.
inline constinit u8 gbDbgLevel = 0;

bool DrvSclIfInit(const SclMemAllocatorCallbacks* allocator);
void DrvSclIfDeInit();

SclInstCtx* DrvSclIfCreateSclInstance();
bool DrvSclIfDestroySclInstance(SclInstCtx* instance);
bool DrvSclIfAttachSclInstance(SclInstCtx* instance, const SclAttachConfig& config);
bool DrvSclIfDetachSclInstance(SclInstCtx* instance);
bool DrvSclIfReset(SclHalCtx& ctx);

bool DrvSclIfPreCropConfig(SclHalCtx& ctx, const SclCropConfig& config);
bool DrvSclIfPortSizeConfig(SclHalCtx& ctx, const SclPortSizeConfig& config);
bool DrvSclIfRotationConfig(SclHalCtx& ctx, const SclRotationConfig& config);
bool DrvSclIfMirrorFlipConfig(SclHalCtx& ctx, const SclMirrorFlipConfig& config);
bool DrvSclIfDmaPortConfig(SclHalCtx& ctx, const SclDmaPortConfig& config);
bool DrvSclIfGetQpHistogram(SclHalCtx& ctx, u32 portId, u32& value);

bool DrvSclIfProcess(SclInstCtx& instance, CmdqInterface* cmdq, const SclProcessConfig& frame);
bool DrvSclIfSetWaitDone(SclHalCtx& ctx, CmdqInterface* cmdq);

bool DrvSclIfSendSwMessage(const SclSwMessage& message);
bool DrvSclIfReceiveSwMessage(SclSwMessage& message);

// kNoPort for an id that names none.
constexpr u32 _DrvSclIfGetHalPortId(u32 portId) {
    if (portId == kSclPortInput) {
        return kInputPort;
    }
    if (portId == kSclPortRotationOutput) {
        return kRotationPort;
    }
    return portId < kOutputPorts ? portId : kNoPort;
}

constexpr u32 _DrvSclIfGetIfPortId(u32 port) {
    if (port < kOutputPorts) {
        return port;
    }
    return port == kInputPort ? kSclPortInput : kSclPortRotationOutput;
}

// The port that stands for the instance in a query about all of it; kNoPort when it has none.
u32 _DrvSclIfGetFlipPortId(const SclVemoCtx& vemo);

}  // namespace vemo::vpe
