// The instance's life, and the virtual queue that starts with it.
#include "ge/drv/api/interface.h"

#include "base/memory.h"
#include "ge/drv/api/framework.h"
#include "ge/drv/messages.h"
#include "ge/hal/memory_units.h"

namespace vemo::ge {
namespace {

constexpr u32 kInterfaceVersion = 0;

// Null until the first successful open and kept after an exit, so IsOpen can hold while IsStarted
// does not.
constinit Instance* pGEInstance = nullptr;
// What the engine has accepted. Each queue function changes one field and sends the whole.
constinit QueueSettings gQueue{};

// Dereferences pGEInstance unchecked: call it only after a null test or a successful Open.
InstancePrivate& Self() {
    return ZemoraInstanceGetPrivate(*pGEInstance);
}

bool Require(bool ready) {
    if (!ready) {
        GE_API_PRINT("\nshould call KApi_GFX_Init first\n");
    }
    return ready;
}

// The null test matters because ZemoraOpen wipes the instance; without it, a later call would
// discard a running engine's state.
bool Open(Caller caller = {}) {
    if (pGEInstance == nullptr && ZemoraOpen(kModuleId, pGEInstance, kInterfaceVersion) != kFrameworkOk) {
        GE_API_PRINT("%s fail [LINE:%d]    GFXOpen Fail\n", caller.function, caller.line);
        return false;
    }
    return true;
}

// Without a buffer in the configuration the queue starts disabled, with an empty buffer and the
// default thread values.
QueueSettings StartUpQueue(const GfxConfig& config) {
    const std::optional<QueueBuffer> buffer = QueueBufferOf(config);
    return {buffer.has_value(), buffer.value_or(QueueBuffer{}), kDefaultQueueThread, kDefaultQueueThread};
}

// Works on a copy and keeps it only once the handler has accepted it, so a refused value is not
// sent again with the next change of another field.
template <typename Value>
GfxResult ChangeQueue(Value QueueSettings::*field, Value value, Caller caller = {}) {
    QueueSettings queue = gQueue;
    queue.*field = value;
    const GfxResult result = Run(Ioctl_GFX_SetConfig, ConfigCommand::VirtualQueue, queue, caller);
    if (result == GFX_SUCCESS) {
        gQueue = queue;
    }
    return result;
}

}  // namespace

constinit FireInfo GFXFireInfo{};

bool IsOpen() {
    return Require(pGEInstance != nullptr);
}

bool IsStarted() {
    return Require(pGEInstance != nullptr && Self().initialised);
}

GfxResult NullRecord() {
    GE_API_PRINT("\n Input Parameter is NULL, please to check! \n");
    return GFX_NOT_READY;
}

// The handler is called directly, not through GFXIoctl, so its outcome is seen here. Anything but
// Done becomes GFX_FAIL.
GfxResult Run(Handler handler, const Command& command, Caller caller) {
    if (!IsStarted()) {
        return GFX_NOT_READY;
    }
    if (handler(Self(), command) != Outcome::Done) {
        GE_API_PRINT("%s fail [LINE:%d]\n", caller.function, caller.line);
        return GFX_FAIL;
    }
    return GFX_SUCCESS;
}

// Testing first avoids the log line that KApi_GE_Exit would write when nothing is running.
void CloseInterface() {
    if (pGEInstance != nullptr && Self().initialised) {
        KApi_GE_Exit();
    }
}

extern "C" {

GfxResult KApi_GFX_Init(const GfxConfig* config) {
    if (!Open()) {
        return GFX_FAIL;
    }
    // Read before the handler runs, since initialised may change there. Only a first start takes
    // the queue settings from the configuration; a repeated call leaves gQueue with the changes
    // made since.
    const bool wasStarted = Self().initialised;
    if (Ioctl_GFX_Init(Self(), {kOnlySub, const_cast<GfxConfig*>(config)}) != Outcome::Done) {
        GE_API_PRINT("%s fail [LINE:%d]    GFXIoctl Fail\n", __func__, __LINE__);
        return GFX_FAIL;
    }
    if (!wasStarted) {
        gQueue = StartUpQueue(*config);
    }
    return GFX_SUCCESS;
}

GfxResult KApi_GE_Exit() {
    const GfxResult result = Run(Ioctl_GFX_MISC, MiscCommand::Exit);
    // On success both the instance and the recorded state go, so nothing recorded earlier is drawn
    // with after a restart. If the exit fails, both stay for another attempt.
    if (result == GFX_SUCCESS) {
        Clear(Self());
        Clear(GFXFireInfo);
    }
    return result;
}

GfxResult KApi_GFX_GetConfig(u32 kind, GfxConfig* config, u32 size) {
    if (kind != 0 || config == nullptr || size != sizeof *config) {
        return GFX_BAD_PARAMETER;
    }
    // Opens the instance if need be but does not ask for a started engine, so the configuration
    // can be read before KApi_GFX_Init.
    if (!Open()) {
        return GFX_FAIL;
    }
    if (Ioctl_GFX_GetConfig(Self(), Command::Of(kStartUpConfigSub, *config)) != Outcome::Done) {
        CamOsPrintf("%s fail [LINE:%d]\n", __func__, __LINE__);
        return GFX_FAIL;
    }
    return GFX_SUCCESS;
}

GfxResult KApi_GFX_EnableVCmdQueue(bool enable) {
    return ChangeQueue(&QueueSettings::enable, enable);
}

GfxResult KApi_GFX_SetVCmdBuffer(u32 addressLow, u32 addressHigh, u32 sizeCode) {
    return ChangeQueue(&QueueSettings::buffer, {JoinAddress(addressLow, addressHigh), sizeCode});
}

GfxResult KApi_GE_SetVCmd_W_Thread(u8 value) {
    return ChangeQueue(&QueueSettings::writeThread, value);
}

GfxResult KApi_GE_SetVCmd_R_Thread(u8 value) {
    return ChangeQueue(&QueueSettings::readThread, value);
}

}  // extern "C"
}  // namespace vemo::ge
