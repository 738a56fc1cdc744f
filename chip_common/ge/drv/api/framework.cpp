/*
 * Dispatches numbered commands to their handlers and passes power changes to the driver, around a
 * single instance in static storage. ZemoraOpen resets that instance and hands out its address;
 * GFXIoctl reaches its private block and calls the handler found at the command's code. The
 * registration, open and close functions go through framework calls that do nothing but answer
 * success.
 */
#include "ge/drv/api/framework.h"

#include "base/memory.h"
#include "ge/drv/messages.h"
#include "ge/drv/unsupported.h"

namespace vemo::ge {
namespace {

constexpr u32 kModuleBytes = 8;
constexpr u32 kSuspendStateBytes = 1540;
constexpr s32 kNullInstance = 34;

// By command code.
constexpr Handler kHandlers[] = {
    Ioctl_GFX_Init,
    Ioctl_GFX_GetInfo,
    Ioctl_GFX_LineDraw,
    Ioctl_GFX_RectFill,
    Ioctl_GFX_BitBlt,
    Ioctl_GFX_SetABL,
    Ioctl_GFX_SetConfig,
    Ioctl_GFX_GetConfig,
    Ioctl_GFX_Bitmap,
    Ioctl_GFX_Font,
    Ioctl_GFX_PowerState,
    Ioctl_GFX_CB,
    Ioctl_GFX_MISC,
    Ioctl_GFX_TwoSrcBitBlt,
    Ioctl_GFX_TLB,
    Ioctl_GFX_GetCaps,
    Ioctl_GFX_DrawOval,
    Ioctl_GFX_TriFill,
    Ioctl_GFX_SpanFill,
    nullptr,
    Ioctl_GFX_EnableInterrupt,
    Ioctl_GFX_DisableInterrupt,
    Ioctl_GFX_ClearInterrupt,
    Ioctl_GFX_TagIsFinish,
    Ioctl_GFX_SupportInterrupt,
};

// Both live as long as the program, so a pointer from ZemoraOpen never dangles, and all who open
// share the same state.
constinit InstancePrivate stgGeInstPriv{};
constinit Instance stgGeInstance{};

}  // namespace

u32 ZemoraOpen(u32 moduleId, Instance*& instance, u32 version) {
    Clear(stgGeInstPriv);
    stgGeInstance = {&stgGeInstPriv, moduleId, version};
    instance = &stgGeInstance;
    return kFrameworkOk;
}

void GFXRegisterToZemora() {
    ZemoraModuleCreate(kModuleId, kModuleBytes);
    ZemoraModuleRegister(kModuleId);
    ZemoraModuleSetupFunctionPtr(kModuleId, GFXOpen, GFXClose, GFXIoctl);
    ZemoraModuleSetupSTRFunctionPtr(kModuleId, GFXStr);
    ZemoraModuleSetSTRPrivate(kModuleId, kSuspendStateBytes);
    ZemoraModuleAddResourceStart(kModuleId);
    ZemoraResourceCreate("ge0");
    ZemoraResourceRegister(kModuleId);
    ZemoraModuleAddResourceEnd(kModuleId);
}

// Leaves *instance unwritten, because the create call ignores its arguments. An instance comes
// from ZemoraOpen.
u32 GFXOpen(Instance** instance) {
    return ZemoraInstanceCreate(sizeof(InstancePrivate), instance);
}

u32 GFXClose(Instance* instance) {
    GE_API_PRINT("\n[GFX INFO] GFX close");
    ZemoraInstanceDelete(instance);
    return GFX_SUCCESS;
}

s32 GFXIoctl(Instance* instance, u32 code, const Command& command) {
    if (instance == nullptr) {
        GE_API_PRINT("[%s:%s:%d]GFXIoctl's pInstance =NULL\n", "ge/drv/src/api/kapiGFX", __func__, __LINE__);
        return kNullInstance;
    }
    // Code 19 finds the null entry and codes from 25 up lie past the table; both end in the branch
    // below, which logs and answers 0.
    const Handler handler = code < std::size(kHandlers) ? kHandlers[code] : nullptr;
    if (handler == nullptr) {
        GE_API_PRINT("[%s][%d]\n", __func__, __LINE__);
        return 0;
    }
    const Outcome outcome = handler(ZemoraInstanceGetPrivate(*instance), command);
    // Only the outcome of Ioctl_GFX_GetConfig reaches the caller, negated. After any other handler
    // the answer is 0, whatever it reported.
    return handler == Ioctl_GFX_GetConfig ? -Raw(outcome) : 0;
}

// Suspend and resume answer kFrameworkOk without a check on the driver call. Other states never
// reach the driver and answer Raw(Outcome::Failed).
u32 GFXStr(u32 powerState) {
    switch (powerState) {
    case GFX_POWER_SUSPEND:
        GE_API_PRINT("[%s][%d] Kernel STR Suspend Start!!!!!\n", __func__, __LINE__);
        KDrv_GE_STR_SetPowerState(powerState);
        GE_API_PRINT("[%s][%d] Kernel STR Suspend End!!!!!\n", __func__, __LINE__);
        return kFrameworkOk;
    case GFX_POWER_RESUME:
        GE_API_PRINT("[%s][%d] Kernel STR Resume Start!!!!!\n", __func__, __LINE__);
        KDrv_GE_STR_SetPowerState(powerState);
        GE_API_PRINT("[%s][%d] Kernel STR Resume End!!!!!\n", __func__, __LINE__);
        return kFrameworkOk;
    default:
        GE_API_PRINT("[%s][%d] PowerState:%x not Implement now!!!\n", __func__, __LINE__, powerState);
        return Raw(Outcome::Failed);
    }
}

}  // namespace vemo::ge
