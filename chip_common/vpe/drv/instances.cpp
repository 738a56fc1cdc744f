// The life of the interface and of its instances.
#include "vpe/drv/clock.h"
#include "vpe/drv/contexts.h"
#include "vpe/drv/interface.h"
#include "vpe/drv/interrupts.h"
#include "vpe/drv/os.h"
#include "vpe/hal/channel.h"
#include "vpe/hal/query.h"
#include "vpe/hal/utility.h"

namespace vemo::vpe {
namespace {

constexpr u16 kLongestInputSide = 8192;
constexpr u32 kLastInputDevice = 3;
constexpr u32 kCallerPortBits = 0x1FF;

struct Input {
    HalSclInputMode mode;
    u32 device;
    bool supported;
};

Input InputOf(const SclAttachConfig& config) {
    using enum HalSclInputMode;
    const u32 device = config.inputDevice <= kLastInputDevice ? config.inputDevice : 0;
    switch (config.inputMode) {
    case kSclInputMemory:
        return {device == 1 ? Dip : Rdma, device, device <= 1};
    case kSclInputVif:
        return {Vif, device, device == 0};
    case kSclInputRotation:
        return {Rot, device, device == 0};
    case kSclInputMap:
        return {Map, device, false};
    case kSclInputPattern:
        if (config.inputDevice > 1) {
            return {Unsupported, 0, false};
        }
        return {device == 0 ? Isp : Vif, 0, true};
    default:
        return {Isp, device, device == 0};
    }
}

u32 PortMaskOf(const SclAttachConfig& config) {
    if (config.inputMode == kSclInputRotation) {
        return 1u << kInputPortBit | 1u << kRotationPortBit;
    }
    const bool readsMemory = config.inputMode == kSclInputMemory || config.inputMode == kSclInputMap;
    return (config.outputPorts & kCallerPortBits) | u32{readsMemory} << kInputPortBit;
}

void _DrvSclIfFillVemoCtxSclInstance(SclVemoCtx& vemo, const SclAttachConfig& config) {
    const Input input = InputOf(config);
    if (!input.supported) {
        SCL_IF_ERROR("Not Support This Device Inputmode:%d Number:%d ", Raw(input.mode), input.device);
    }
    const Size size{std::min(config.width, kLongestInputSide), std::min(config.height, kLongestInputSide)};
    vemo.input = input.mode;
    vemo.inputDevice = input.device;
    vemo.inputSize = size;
    vemo.pattern = config.inputMode == kSclInputPattern ? Pattern::StaticByScaler : Pattern::None;
    vemo.portMask = PortMaskOf(config);
    vemo.frameCount = 0;
    vemo.ports.fill({.crop = {.size = size}, .size = size, .format = HalSclPixelFormat::Nv12});
}

bool Attach(SclHalCtx& ctx, const SclAttachConfig& config) {
    _DrvSclIfFillVemoCtxSclInstance(ctx.vemo, config);
    return HalSclCreateChannel(ctx);
}

bool Reset(SclHalCtx& ctx, bool total) {
    ctx.vemo.totalReset = total;
    return _DrvSclIfQueryExecute(ctx, HalSclQueryFunc::Reset, 0, HalSclSwResetCfg{}) == Verdict::Done;
}

bool IsLastOfItsInput(const SclInstCtx& instance) {
    const Peers peers = DrvSclCtxIsLastHandler(instance);
    return peers.count == 0 || (peers.onSameInput == 0 && Exists(instance.hal->vemo.input));
}

bool Detach(SclHalCtx& ctx, SclInstCtx& instance) {
    if (IsLastOfItsInput(instance)) {
        // Closing sleeps, and the frames of other inputs cannot wait.
        const Unguard unguard(gstSclCtxLockTbl);
        HalSclCloseHw(ctx);
    }
    // Counted only now: an instance that came during the sleep keeps its ports, and is not reset.
    const Peers peers = DrvSclCtxIsLastHandler(instance);
    HalSclReleasePorts(ctx.vemo.input, ctx.BoundOutputs() & ~peers.portsOnSameInput);
    const bool reset = peers.count != 0 || Reset(ctx, true);
    DrvSclCtxClean(instance);
    return reset;
}

bool IsGiven(const SclInstCtx* instance, const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    VEMO_LOG_IF(instance == nullptr, VEMO_EMERG VEMO_RED("[DRVSCLIF]%s@%d: Handler is Empty\n"), caller, line);
    return instance != nullptr;
}

}  // namespace

bool DrvSclIfInit(const SclMemAllocatorCallbacks* allocator) {
    const Guard guard(gstSclCtxLockTbl);
    if (genScinit == InitState::Initialised) {
        return true;
    }
    // The one step that can fail comes first, so there is nothing to undo.
    if (!DrvSclCtxInit()) {
        return false;
    }
    DrvSclOsKeepAllocFunction(allocator != nullptr ? *allocator : SclMemAllocatorCallbacks{});
    DrvSclOsSetAccessRegMode(AccessMode::Cpu);
    DrvSclIrqInit();
    DrvSclModuleClkInit();
    HalSclInit();
    DrvSclOsSetAccessRegMode(AccessMode::Buffered);
    genScinit = InitState::Initialised;
    return true;
}

void DrvSclIfDeInit() {
    const Guard guard(gstSclCtxLockTbl);
    if (genScinit != InitState::Initialised) {
        return;
    }
    HalSclDeInit();
    DrvSclCtxDeInit();
    DrvSclIrqExit();
    DrvSclOsKeepAllocFunction({});
    DrvSclOsSetAccessRegMode(AccessMode::Cpu);
    DrvSclModuleClkDeInit();
    genScinit = InitState::Nothing;
}

SclInstCtx* DrvSclIfCreateSclInstance() {
    const Guard guard(gstSclCtxLockTbl);
    SclInstCtx* instance = DrvSclCtxAllocate();
    if (instance == nullptr) {
        SCL_IF_ERROR("SclCtxAllocate Fail");
    }
    return instance;
}

bool DrvSclIfDestroySclInstance(SclInstCtx* instance) {
    if (!IsGiven(instance)) {
        return false;
    }
    const Guard guard(gstSclCtxLockTbl);
    DrvSclCtxFree(*instance);
    return true;
}

bool DrvSclIfAttachSclInstance(SclInstCtx* instance, const SclAttachConfig& config) {
    if (!IsGiven(instance)) {
        return false;
    }
    const bool attached = WithContext(*instance, Attach, config);
    if (!attached) {
        SCL_IF_ERROR("Attach Inst Fail");
    }
    return attached;
}

bool DrvSclIfDetachSclInstance(SclInstCtx* instance) {
    return IsGiven(instance) && WithContext(*instance, Detach, *instance);
}

bool DrvSclIfReset(SclHalCtx& ctx) {
    return Reset(ctx, false);
}

}  // namespace vemo::vpe
