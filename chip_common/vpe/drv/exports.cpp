// The picture interface: checks the arguments, calls the layer below, and says how that went.
#include <vemo/scaler.h>

#include "vpe/drv/contexts.h"
#include "vpe/drv/interface.h"
#include "vpe/drv/interrupts.h"
#include "vpe/drv/module.h"
#include "vpe/hal/interrupts.h"

using namespace vemo;
using namespace vemo::vpe;

namespace {

constexpr const char* kLogTag = "VEMO_SCL";

// Bits of gbDbgLevel.
enum Trace : u8 { kTraceArguments = 0x01, kTraceConfiguration = 0x02, kTraceFrames = 0x08 };

// What an export says when the layer below fails, and which trace shows its result.
struct Outcome {
    // Printed only on failure, whatever gbDbgLevel says.
    const char* failure;
    Trace trace;
    // Chooses how loud the failure is: a red line at emergency level when true, an ordinary debug
    // line when false.
    bool isError = false;
};

// The default arguments are evaluated where the function is called, so the message names the
// exported function and its line, not this helper. Calling it through another wrapper would make
// it name the wrapper.
bool IsGiven(const SclInstCtx* instance, const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    VEMO_LOG_IF(instance == nullptr, VEMO_DEBUG "[%s] [%s @ %d] Input Data Empty, InstCtx [%p]\n", kLogTag, caller,
                line, instance);
    return instance != nullptr;
}

bool AreGiven(const SclInstCtx* instance, const void* config, const char* caller = __builtin_FUNCTION(),
              int line = __builtin_LINE()) {
    const bool given = instance != nullptr && config != nullptr;
    VEMO_LOG_IF(!given, VEMO_DEBUG "[%s] [%s @ %d] Input Data Empty, InstCtx [%p] Cfg [%p]\n", kLogTag, caller, line,
                instance, config);
    return given;
}

// The common end of the exported calls: reports a failure, traces the result and turns it into the
// 1 or 0 that the caller gets. `done` is worked out before the call, so where it comes from
// WithContext the lock has already been released when the printing starts.
u32 Conclude(const SclInstCtx* instance, bool done, Outcome outcome, const char* caller = __builtin_FUNCTION(),
             int line = __builtin_LINE()) {
    VEMO_LOG_IF(!done, outcome.isError ? VEMO_EMERG VEMO_RED("[%s] [%s @ %d] %s\n") : VEMO_DEBUG "[%s] [%s @ %d] %s\n",
                kLogTag, caller, line, outcome.failure);
    // Shows successes and failures alike. With gbDbgLevel at 0x0a, the results of configuration
    // and frame calls appear but the arguments do not.
    SCL_BARE_TRACE_IF(gbDbgLevel & outcome.trace, "[%s] [%s @ %d] InstCtx [%p] Ret [%hhd]\n", kLogTag, caller, line,
                      instance, done);
    return done;
}

}  // namespace

u32 VemoVpeSclInit(const SclMemAllocatorCallbacks* allocator) {
    return DrvSclIfInit(allocator);
}

u32 VemoVpeSclDeInit() {
    DrvSclIfDeInit();
    return true;
}

u32 VemoVpeSclDbgLevel(const u8* level) {
    if (level == nullptr) {
        return false;
    }
    // Replaces all the bits at once. The "vpescl" message level writes the same variable, so the
    // later of the two wins.
    gbDbgLevel = *level;
    return true;
}

u32 VemoVpeCreateSclInstance(SclInstCtx** instance) {
    if (instance == nullptr) {
        return false;
    }
    *instance = DrvSclIfCreateSclInstance();
    // The caller's pointer has been written by now, so after a failure it holds null and not its
    // earlier value.
    if (*instance == nullptr) {
        SCL_ERROR("Create Inst Fail");
        return false;
    }
    SCL_TRACE_IF(gbDbgLevel & kTraceConfiguration, "Create Inst OK, InstCtx [%p] KI:[%p]", *instance, instance);
    return true;
}

u32 VemoVpeDestroySclInstance(SclInstCtx* instance) {
    if (!DrvSclIfDestroySclInstance(instance)) {
        SCL_ERROR("Destroy Inst Fail");
        return false;
    }
    // Only the address of the handle is printed here; nothing is read through it, as the context
    // behind it is gone.
    SCL_TRACE_IF(gbDbgLevel & kTraceConfiguration, "Destroy Inst OK, InstCtx [%p]", instance);
    return true;
}

u32 VemoVpeSclInstanceAttach(SclInstCtx* instance, const SclAttachConfig* config) {
    if (config == nullptr) {
        return false;
    }
    if (!DrvSclIfAttachSclInstance(instance, *config)) {
        SCL_ERROR("Attach Inst Fail, Input [%d] InputDev [%d] OutMode [%x]", config->inputMode, config->inputDevice,
                  config->outputPorts);
        return false;
    }
    SCL_TRACE_IF(gbDbgLevel & kTraceConfiguration, "Attach Inst OK, InstCtx [%p] Input [%d] InputDev [%d] OutMode [%x]",
                 instance, config->inputMode, config->inputDevice, config->outputPorts);
    return true;
}

u32 VemoVpeSclInstanceDetach(SclInstCtx* instance) {
    if (!DrvSclIfDetachSclInstance(instance)) {
        SCL_ERROR("Detach Inst Fail InstCtx [%p]", instance);
        return false;
    }
    SCL_TRACE_IF(gbDbgLevel & kTraceConfiguration, "Detach Inst OK, InstCtx [%p]", instance);
    return true;
}

u32 VemoVpeSclPreCropConfig(SclInstCtx* instance, const SclCropConfig* config) {
    if (!AreGiven(instance, config)) {
        return false;
    }
    SCL_TRACE_IF(gbDbgLevel & kTraceArguments, "InstCtx [%p] Port [%d] CropXYWH (%hu, %hu, %hu, %hu) En [%d]", instance,
                 config->port, config->x, config->y, config->width, config->height, config->enable);
    // An empty rectangle matters only when cropping is on. Switching it off with a size of 0 by 0
    // passes, while enabling 1920 by 0 is refused.
    if (config->enable != 0 && (config->width == 0 || config->height == 0)) {
        SCL_ERROR("Port [%d] PreCrop size is 0", config->port);
        return false;
    }
    // WithContext also answers false for an instance that is no longer live, so this failure text
    // covers that case as well as a refused configuration. The same holds for the other calls made
    // this way.
    return Conclude(instance, WithContext(*instance, DrvSclIfPreCropConfig, *config),
                    {"PreCrop Config Fail", kTraceConfiguration});
}

u32 VemoVpeSclPortSizeConfig(SclInstCtx* instance, const SclPortSizeConfig* config) {
    if (!AreGiven(instance, config)) {
        return false;
    }
    SCL_TRACE_IF(gbDbgLevel & kTraceArguments, "InstCtx [%p] Port [%d] WH (%hu, %hu)", instance, config->port,
                 config->width, config->height);
    // Unlike the crop there is no enable flag, so a zero width or height is refused in every case.
    if (config->width == 0 || config->height == 0) {
        SCL_ERROR("Port [%d] Dma size is 0", config->port);
        return false;
    }
    return Conclude(instance, WithContext(*instance, DrvSclIfPortSizeConfig, *config),
                    {"Port Size Config Fail", kTraceConfiguration});
}

u32 VemoVpeSclRotationConfig(SclInstCtx* instance, const SclRotationConfig* config) {
    if (!AreGiven(instance, config)) {
        return false;
    }
    // There is no check or trace of the values here; the layer below alone judges the rotation.
    return Conclude(instance, WithContext(*instance, DrvSclIfRotationConfig, *config),
                    {"Port Rot Config Fail", kTraceConfiguration});
}

u32 VemoVpeSclPortMirrorFlipConfig(SclInstCtx* instance, const SclMirrorFlipConfig* config) {
    if (!AreGiven(instance, config)) {
        return false;
    }
    SCL_TRACE_IF(gbDbgLevel & kTraceArguments, "InstCtx [%p] Port [%d] Mirror [%d] Flip [%d]", instance, config->port,
                 config->mirror, config->flip);
    return Conclude(instance, WithContext(*instance, DrvSclIfMirrorFlipConfig, *config),
                    {"Port Mirror/Flip Config Fail", kTraceConfiguration});
}

u32 VemoVpeSclDmaPortConfig(SclInstCtx* instance, const SclDmaPortConfig* config) {
    if (!AreGiven(instance, config)) {
        return false;
    }
    SCL_TRACE_IF(gbDbgLevel & kTraceArguments, "InstCtx [%p] Port [%d] Compress [%d] OutFormat [%d] MatchV [%hu]",
                 instance, config->port, config->compression, config->format, config->matchLine);
    return Conclude(instance, WithContext(*instance, DrvSclIfDmaPortConfig, *config),
                    {"Port Attr Config Fail", kTraceConfiguration});
}

// `value` may be null, in which case the histogram is read and only traced. On failure the
// caller's variable is left untouched.
u32 VemoVpeSclGetQpHistogram(SclInstCtx* instance, u32 port, u32* value) {
    if (instance == nullptr) {
        SCL_NOTE("Input Data Empty, Port [%d]", port);
        return false;
    }
    u32 histogram = 0;
    // WithContext passes its arguments on as lvalues, so the function below can fill in
    // `histogram` while the lock is held.
    const bool done = WithContext(*instance, DrvSclIfGetQpHistogram, port, histogram);
    if (!done) {
        SCL_NOTE("Get QP Hist Fail");
    } else if (value != nullptr) {
        *value = histogram;
    }
    SCL_TRACE_IF(gbDbgLevel & kTraceConfiguration, "Port [%u] QP [%u] Ret [%hhd]", port, histogram, done);
    return done;
}

u32 VemoVpeSclReset(SclInstCtx* instance) {
    if (!IsGiven(instance)) {
        return false;
    }
    // A failed reset is reported as an error, unlike a refused configuration, and its result
    // belongs to the frame trace.
    return Conclude(instance, WithContext(*instance, DrvSclIfReset),
                    {.failure = "Reset Fail", .trace = kTraceFrames, .isError = true});
}

u32 VemoVpeSclSendSwMessage(SclInstCtx* instance, const SclSwMessage* message) {
    if (!IsGiven(instance)) {
        return false;
    }
    // The instance is needed only for the check and the log, since the message goes down without
    // it. A null message ends the expression early and is reported as a failed send.
    return Conclude(instance, message != nullptr && DrvSclIfSendSwMessage(*message),
                    {.failure = "Send Sw Message Fail", .trace = kTraceFrames, .isError = true});
}

u32 VemoVpeSclReceiveSwMessage(SclInstCtx* instance, SclSwMessage* message) {
    if (!IsGiven(instance)) {
        return false;
    }
    // Follows the same pattern as sending: the message does not depend on the instance, and a null
    // one counts as a failure.
    return Conclude(instance, message != nullptr && DrvSclIfReceiveSwMessage(*message),
                    {.failure = "Receive Sw Message Fail", .trace = kTraceFrames, .isError = true});
}

u32 VemoVpeSclProcess(SclInstCtx* instance, CmdqInterface* cmdq, const SclProcessConfig* frame) {
    if (!AreGiven(instance, frame)) {
        return false;
    }
    // The lock is taken inside DrvSclIfProcess, which needs the id of the instance as well as its
    // context.
    return Conclude(instance, DrvSclIfProcess(*instance, cmdq, *frame),
                    {.failure = "Process All Port Fail", .trace = kTraceFrames, .isError = true});
}

u32 VemoVpeSclSetWaitDone(SclInstCtx* instance, CmdqInterface* cmdq, u32) {
    if (instance == nullptr) {
        SCL_NOTE("Input Data Empty, InstCtx [%p] Cmdq [%p]", instance, cmdq);
        return false;
    }
    return Conclude(instance, WithContext(*instance, DrvSclIfSetWaitDone, cmdq), {"Wait Done Fail", kTraceFrames});
}

u32 VemoVpeSclGetIrqNum(u32* irq, const SclIrqConfig* config) {
    if (config == nullptr) {
        return false;
    }
    // The configuration gives the interrupt type, the type gives its group, and the group gives
    // the number.
    const u32 number = DrvSclOsGetSclIrqID(InterruptGroupOf(IsrTypeOf(*config)));
    if (irq != nullptr) {
        *irq = number;
    }
    // The number 0 means that there is no interrupt. It is still written to the caller's variable,
    // but the call then returns false. Without an output pointer the call succeeds whatever the
    // number is.
    const bool done = irq == nullptr || number != 0;
    SCL_TRACE_IF(gbDbgLevel & kTraceFrames, "IntMode [%x] IrqNum [%u] Ret [%hhd]", config->mode, number, done);
    return done;
}

u32 VemoVpeSclEnableIrq(const SclIrqConfig* config) {
    if (config == nullptr) {
        return false;
    }
    const bool done = DrvSclIfEnableIrq(*config);
    SCL_TRACE_IF(gbDbgLevel & kTraceFrames, "IntMode [%x] Ret [%hhd]", config->mode, done);
    return done;
}

// Touches nothing and reports success.
u32 VemoVpeSclClearIrq() {
    return true;
}

u32 VemoVpeSclCheckIrq(const SclIrqConfig* config) {
    if (config == nullptr) {
        return 0;
    }
    // This runs the interrupt handler itself with the current time, so the call is more than a
    // query. The result is the handler's set of events and not a success flag; 0 is also the
    // answer for a null configuration.
    const u32 events = DrvSclIrqIsrHandler(IsrTypeOf(*config), DrvSclOsGetSystemTimeStamp());
    SCL_TRACE_IF(gbDbgLevel & kTraceFrames, "IntMode [%x] IrqStat [%hhd]", config->mode, events);
    return events;
}

u32 VemoVpeSclGetActiveBuf(SclActiveBufInfo* ports) {
    if (ports != nullptr) {
        DrvSclIfGetActiveBuf(ports);
    }
    // The result is true even for a null pointer, for which nothing is filled in.
    return true;
}
