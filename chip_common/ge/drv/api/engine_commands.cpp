// The handlers for the engine as a whole: start-up, power and the interrupt.
#include "ge/drv/api/bracket.h"
#include "ge/drv/blit.h"
#include "ge/drv/messages.h"

namespace vemo::ge {
namespace {

void ChoosePixelMode(InstancePrivate& self) {
    KDrv_GE_SetOnePixelMode(self.drv, !self.chip->hasMultiPixelMode);
}

bool Suspend(GeDrvContext& drv) {
    if (!GE_Get_Resource(drv)) {
        return false;
    }
    KDrv_GE_WaitIdle(drv);
    if (drv.hal.hung) {
        return GE_Free_Resource(drv);
    }
    KDrv_GE_SetPowerState(drv, GFX_POWER_SUSPEND);
    return true;
}

bool Resume(InstancePrivate& self) {
    KDrv_GE_SetClock(self.drv, true);
    KDrv_GE_SetPowerState(self.drv, GFX_POWER_RESUME);
    KDrv_GE_SetVCmd_W_Thread(self.drv, kDefaultQueueThread);
    KDrv_GE_SetVCmd_R_Thread(self.drv, kDefaultQueueThread);
    ChoosePixelMode(self);
    return GE_Free_Resource(self.drv);
}

}  // namespace

Outcome Ioctl_GFX_Init(InstancePrivate& self, const Command& command) {
    if (command.record == nullptr) {
        GE_API_PRINT("GFX init FAIL\n");
        return Outcome::Failed;
    }
    if (!self.initialised && KDrv_GE_Init(self.drv, command.As<GfxConfig>()) != Status::Ok) {
        return Outcome::Failed;
    }
    const Outcome outcome = WithEngine(self, [&] {
        self.chip = KDrv_GE_Chip_Proprity_Init(self.drv);
        ChoosePixelMode(self);
        return Status::Ok;
    });
    if (outcome == Outcome::Done) {
        self.initialised = true;
    } else if (!self.initialised) {
        KDrv_GE_Exit(self.drv);
    }
    return outcome;
}

Outcome Ioctl_GFX_GetConfig(InstancePrivate&, const Command& command) {
    return OutcomeOf(command.sub == kStartUpConfigSub ? KDrv_GE_GetConfig(command.As<GfxConfig>())
                                                      : UnknownSubCommand(command));
}

Outcome Ioctl_GFX_PowerState(InstancePrivate& self, const Command& command) {
    bool done = false;
    switch (const u32 state = command.As<u32>()) {
    case GFX_POWER_SUSPEND:
        GE_API_PRINT(" [%s][%d] E_POWER_SUSPEND Start\n", __func__, __LINE__);
        done = Suspend(self.drv);
        GE_API_PRINT(" [%s][%d] E_POWER_SUSPEND End\n", __func__, __LINE__);
        break;
    case GFX_POWER_RESUME:
        GE_API_PRINT(" [%s][%d] E_POWER_RESUME Start\n", __func__, __LINE__);
        done = Resume(self);
        GE_API_PRINT(" [%s][%d] E_POWER_RESUME End\n", __func__, __LINE__);
        break;
    default:
        UnknownSubCommand({.sub = state});
    }
    return done ? Outcome::Done : Outcome::Failed;
}

Outcome Ioctl_GFX_TagIsFinish(InstancePrivate& self, const Command& command) {
    TagQuery& query = command.As<TagQuery>();
    query.finished = KDrv_GE_TagFinish(self.drv, query.tag);
    return Outcome::Done;
}

Outcome Ioctl_GFX_EnableInterrupt(InstancePrivate& self, const Command&) {
    return OutcomeOf(KDrv_GE_EnableInterrupt(self.drv));
}

Outcome Ioctl_GFX_DisableInterrupt(InstancePrivate& self, const Command&) {
    return OutcomeOf(KDrv_GE_DisableInterrupt(self.drv));
}

Outcome Ioctl_GFX_ClearInterrupt(InstancePrivate& self, const Command&) {
    return OutcomeOf(KDrv_GE_ClearInterrupt(self.drv));
}

Outcome Ioctl_GFX_SupportInterrupt(InstancePrivate&, const Command& command) {
    command.As<bool>() = KDrv_GE_SupportInterrupt();
    return Outcome::Done;
}

u32 Ioctl_GFX_GetIrqNum() {
    return KDrv_GE_GetIsrNum();
}

}  // namespace vemo::ge
