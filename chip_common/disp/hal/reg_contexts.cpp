// The life of the three register contexts, and which one an object writes through.
#include "disp/debug.h"
#include "disp/hal/reg_access.h"
#include "disp/hal/reg_image.h"

namespace vemo::disp {
namespace {

constinit std::array<CmdqContext, kCmdqContextCount> gstDispUtilityCmdqCtx;
constinit std::array geDispRegAccessMode{AccessMode::Cmdq, AccessMode::Cmdq, AccessMode::Cmdq};
// Zero also means that there is no register image: HalDispUtilityInit creates it when it finds
// zero, and Strip destroys it once the last bit has gone.
constinit u32 u32DispUtilityCmdqInitFlag = 0;  // bit n: context n is set up

bool IsSetUp(u32 contextId) {
    return (u32DispUtilityCmdqInitFlag & (1u << contextId)) != 0;
}

template <typename T>
T* AllocateTable(u32 count) {
    return static_cast<T*>(CamOsMemCalloc(count, sizeof(T)));
}

// Gets the write table, the mutex and the command table in that order and stops at the first
// failure. What it already got stays in the context, so the caller has to run Strip after a false.
bool Equip(CmdqContext& context) {
    context.writes = AllocateTable<CmdqMaskedWrite>(CmdqContext::kMostWrites);
    if (context.writes == nullptr) {
        DISP_ERROR("%s %d, Cmdq:%d, DirectCmdqBUffer Memallc Failn", context.id);
        return false;
    }
    if (!context.mutex.Create()) {
        DISP_ERROR("%s %d, CreateMutex Fail\n");
        return false;
    }
    context.commands = AllocateTable<HalDispUtilityPollCmd>(CmdqContext::kMostCommands);
    if (context.commands == nullptr) {
        DISP_ERROR("%s %d, Cmdq:%d, PollCmdq Buffer Memallc Failn", context.id);
        return false;
    }
    return true;
}

// Takes back whatever Equip got, and with the last context the image.
void Strip(CmdqContext& context) {
    context.id = CmdqContext::kReleased;
    HalDispUtilityResetCmdqCnt(context);
    context.writeCount = 0;
    context.commandCount = 0;
    // The exchange leaves null in the context before the memory goes back, so no stale pointer
    // remains there.
    CamOsMemRelease(std::exchange(context.writes, nullptr));
    CamOsMemRelease(std::exchange(context.commands, nullptr));
    // Equip may have failed before it reached the mutex, so it is destroyed only if it was
    // created.
    if (context.mutex.IsLive()) {
        context.mutex.Destroy();
    }
    // The bit of the context being stripped is already clear here, or was never set. With contexts
    // 0 and 1 up the flag is 3; taking down 0 leaves 2 and the image stays, then taking down 1
    // leaves 0 and the image goes.
    if (u32DispUtilityCmdqInitFlag == 0) {
        DestroyRegisterImage();
    }
}

// Looks in the hardware's own table of contexts, not in the array above, so an entry must have
// been placed there first. An empty id returns quietly because the function that mapped it has
// already reported the error.
CmdqContext* ContextOf(const Ctx& ctx, std::optional<u32> contextId, u32 ownerId) {
    if (!contextId) {
        return nullptr;
    }
    CmdqContext* context = ctx.Hardware().cmdq[*contextId];
    if (context == nullptr) {
        DISP_ERROR("%s %d, CtxId%d, DevId:%d No Cmdq Handler Init\n", ctx.index, ownerId);
    }
    return context;
}

CmdqContext* ContextOfDevice(const Ctx& ctx, const DeviceContain& device) {
    return ContextOf(ctx, HalDispGetCmdqIdByDevId(device.id), device.id);
}

CmdqContext* ContextOfLayer(const Ctx& ctx, const VideoLayerContain& layer) {
    if (layer.device == nullptr) {
        DISP_ERROR("%s %d, VideoLayer(%d) No Bind Device \n", layer.id);
        return nullptr;
    }
    return ContextOfDevice(ctx, *layer.device);
}

// Climbs from port to layer to device, and the device decides the context. A link that is not
// bound ends the climb with null.
CmdqContext* ContextOfPort(const Ctx& ctx, const InputPortContain& port) {
    if (port.layer == nullptr) {
        DISP_ERROR("%s %d, Inputport(%d), VideoLayerContain is NULL\n", port.id);
        return nullptr;
    }
    return ContextOfLayer(ctx, *port.layer);
}

}  // namespace

bool HalDispUtilityInit(u32 contextId) {
    if (contextId >= kCmdqContextCount) {
        DISP_ERROR("%s %d, CtxId(%d) is bigger than CMDQ NUM (%d)\n", contextId, kCmdqContextCount);
        return false;
    }
    // A repeated call succeeds without touching the context, so writes already collected in it
    // survive.
    if (IsSetUp(contextId)) {
        DISP_TRACE(kTraceRegisters, "%s %d, CmdqCtx (%d) already Init\n", contextId);
        return true;
    }
    // Only the first context makes the image. If that fails, the context has not been changed yet
    // and needs no Strip.
    if (u32DispUtilityCmdqInitFlag == 0 && !CreateRegisterImage()) {
        return false;
    }
    // The queue stays as it is: it may have been handed over ahead of the device.
    CmdqContext& context = gstDispUtilityCmdqCtx[contextId];
    context.id = contextId;
    HalDispUtilityResetCmdqCnt(context);
    if (!Equip(context)) {
        Strip(context);
        return false;
    }
    // Set last, so that a set bit means both tables and the mutex exist.
    u32DispUtilityCmdqInitFlag |= 1u << contextId;
    return true;
}

// Answers true even for an id that is out of range or not set up, since there is nothing to take
// down.
bool HalDispUtilityDeInit(u32 contextId) {
    if (contextId < kCmdqContextCount && IsSetUp(contextId)) {
        // Has to come before Strip, which reads the flag to decide whether the image is still
        // needed.
        u32DispUtilityCmdqInitFlag &= ~(1u << contextId);
        // Cleared here and not in Strip, so that a failed HalDispUtilityInit keeps a queue that
        // was handed over early.
        gstDispUtilityCmdqCtx[contextId].queue = nullptr;
        Strip(gstDispUtilityCmdqCtx[contextId]);
    }
    return true;
}

CmdqContext* HalDispUtilityGetCmdqContext(u32 contextId) {
    if (!IsSetUp(contextId)) {
        DISP_ERROR("%s %d, No Disp Utility Init\n");
        return nullptr;
    }
    return &gstDispUtilityCmdqCtx[contextId];
}

// Works before the context is set up. The id is not checked, so it must be below
// kCmdqContextCount.
void HalDispUtilitySetCmdqInf(CmdqInterface* queue, u32 contextId) {
    gstDispUtilityCmdqCtx[contextId].queue = queue;
}

void HalDispUtilitySetRegAccessMode(u32 contextId, AccessMode mode) {
    geDispRegAccessMode[contextId] = mode;
}

AccessMode HalDispUtilityGetRegAccessMode(u32 contextId) {
    return geDispRegAccessMode[contextId];
}

void HalDispUtilityResetCmdqCnt(CmdqContext& context) {
    context.counters = {};
}

// Devices and contexts share their numbers: device 1 writes through context 1.
std::optional<u32> HalDispGetCmdqIdByDevId(u32 deviceId) {
    if (deviceId >= kDeviceCount) {
        DISP_ERROR("%s %d, UnSupport DevId: %d\n", deviceId);
        return std::nullopt;
    }
    return deviceId;
}

std::optional<u32> HalDispGetCmdqIdByDmaId(u32 dmaId) {
    if (dmaId >= kDmaCount) {
        DISP_ERROR("%s %d, UnSupport DmaId: %d\n", dmaId);
        return std::nullopt;
    }
    return kDmaCmdqContext;
}

CmdqContext* HalDispGetCmdqByCtx(const Ctx& ctx) {
    switch (ctx.type) {
    case ObjectType::Device:
        return ContextOfDevice(ctx, ctx.Device());
    case ObjectType::VideoLayer:
        return ContextOfLayer(ctx, ctx.Layer());
    case ObjectType::InputPort:
        return ContextOfPort(ctx, ctx.Port());
    case ObjectType::Dma:
        return ContextOf(ctx, HalDispGetCmdqIdByDmaId(ctx.Dma().id), ctx.Dma().id);
    }
    DISP_ERROR("%s %d, Unknown Ctx Type %d\n", static_cast<u32>(ctx.type));
    return nullptr;
}

}  // namespace vemo::disp
