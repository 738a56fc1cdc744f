#include <vemo/divp.h>

#include "base/memory.h"
#include "divp/drv/channels.h"
#include "divp/drv/os.h"
#include "divp/hal/debug.h"
#include "divp/hal/engine.h"
#include "module/steps.h"

using namespace vemo;
using namespace vemo::divp;

namespace {

constexpr s32 kOk = 0;
constexpr s32 kFailed = -1;
constexpr u32 kCapabilities = 7;

bool DRV_DIVP_CheckDevId(u32 device, const char* caller = __builtin_FUNCTION()) {
    if (!HAL_DIVP_CheckDevId(device)) {
        DIVP_ERROR_AS(caller, "No such device: %u", device);
        return false;
    }
    return true;
}

template <typename T>
T ValueAt(const void* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

s32 VEMO_DIVP_Init(u32 device) {
    if (!DRV_DIVP_CheckDevId(device)) {
        return kFailed;
    }
    gstDivpRes.initialised = true;
    gstDivpRes.interruptsCleared = 0;
    DRV_DIVP_OS_Init();
    // Without a clock of its own the engine may still run, on the scaler's.
    DRV_DIVP_OS_ClkOn();
    DRV_DIVP_Init();
    return kOk;
}

s32 VEMO_DIVP_DeInit(u32 device) {
    if (!DRV_DIVP_CheckDevId(device)) {
        return kFailed;
    }
    DRV_DIVP_DeInit();
    DRV_DIVP_OS_ClkOff();
    DRV_DIVP_OS_DeInit();
    gstDivpRes.initialised = false;
    return kOk;
}

s32 VEMO_DIVP_GetChipCapbility(u32 device, u32* capabilities) {
    if (!DRV_DIVP_CheckDevId(device)) {
        return kFailed;
    }
    if (capabilities == nullptr) {
        DIVP_ERROR("Null pointer : pu32Caps = %p .", capabilities);
        return kFailed;
    }
    *capabilities = kCapabilities;
    return kOk;
}

s32 VEMO_DIVP_CreateInstance(u32 device, u16 shortTag, u16 secondShortTag, u32 tag, u32 secondTag, u32,
                             DivpInstance** instance) {
    if (!DRV_DIVP_CheckDevId(device) || instance == nullptr) {
        return kFailed;
    }
    Owned<DivpInstance> created = New<DivpInstance>();
    if (!created) {
        DIVP_ERROR("Malloc error, pDivpInst == NULL");
        return kFailed;
    }
    const auto slot = std::ranges::find(gstDivpRes.instances, nullptr);
    if (slot == gstDivpRes.instances.end()) {
        DIVP_ERROR("Open too many channels!!!!");
        return kFailed;
    }
    created->channel = static_cast<u8>(slot - gstDivpRes.instances.begin());
    created->tags = {shortTag, secondShortTag, tag, secondTag};
    CamOsSnprintf(created->name, sizeof created->name, "%s%d", "DIVP_Ctx", ++gstDivpRes.instanceCount);
    DRV_DIVP_CreateInstance(created->channel);
    *instance = *slot = created.Leak();
    return kOk;
}

s32 VEMO_DIVP_DestroyInstance(DivpInstance* instance) {
    if (instance == nullptr) {
        DIVP_ERROR("Free memory error, pDivpInst == NULL");
        return kFailed;
    }
    gstDivpRes.instances[instance->channel] = nullptr;
    if (--gstDivpRes.instanceCount == 0) {
        DRV_DIVP_DeInit();
    }
    DRV_DIVP_DestroyInstance(instance->channel);
    Delete(instance);
    return kOk;
}

s32 VEMO_DIVP_CaptureTiming() {
    DIVP_ERROR("Not support!");
    return kFailed;
}

s32 VEMO_DIVP_SetAttr(DivpInstance* instance, u32 id, const void* value) {
    if (instance == nullptr) {
        DIVP_ERROR("pDivpInst = NULL");
        return kFailed;
    }
    if (id > kDivpAttrInputSource) {
        DIVP_ERROR("Unkonwn parameter type !!!!");
        return kFailed;
    }
    if (value == nullptr && id != kDivpAttrIgnored) {
        return kFailed;
    }
    switch (id) {
    case kDivpAttrTnr:
        if (ValueAt<u32>(value) != 0) {
            DIVP_ERROR("E_VEMO_DIVP_ATTR_TNR is not support .");
            return kFailed;
        }
        break;
    case kDivpAttrDi:
        if (ValueAt<u32>(value) != 0) {
            DIVP_ERROR("E_VEMO_DIVP_ATTR_DI is not support .");
            return kFailed;
        }
        break;
    case kDivpAttrRotation:
        instance->rotation = ValueAt<u32>(value);
        break;
    case kDivpAttrMirrorFlip:
        instance->mirror = ValueAt<DivpMirrorFlip>(value).mirror != 0;
        instance->flip = ValueAt<DivpMirrorFlip>(value).flip != 0;
        break;
    case kDivpAttrInputSource:
        instance->source = ValueAt<u32>(value);
        break;
    }
    return kOk;
}

s32 VEMO_DIVP_ProcessDramData(DivpInstance* instance, const DivpInputInfo* input, const DivpOutputInfo* output,
                              CmdqInterface* queue) {
    if (instance == nullptr || input == nullptr || output == nullptr) {
        return kDivpJobRefused;
    }
    gstDivpRes.finalChannel = instance->channel;
    return DRV_DIVP_Process(*instance, *input, *output, queue) ? kOk : kDivpJobRefused;
}

s32 VEMO_DIVP_EnableFrameDoneIsr(u8 enable) {
    DRV_DIVP_EnableFrameDoneIsr(enable != 0);
    return kOk;
}

s32 VEMO_DIVP_CleanFrameDoneIsr() {
    ++gstDivpRes.interruptsCleared;
    HAL_DIVP_CleanFrameDoneIsr(nullptr);
    return kOk;
}

s32 VEMO_DIVP_WaitCmdQFrameDone(CmdqInterface* queue, u32 event, u32) {
    if (event != kDivpEventFrameDone) {
        DIVP_ERROR("Unkonwn CmdQ event ID!!!!");
        return kFailed;
    }
    if (queue == nullptr || queue->CmdqAddWaitEventCmd(queue, event) < 0) {
        return kFailed;
    }
    return HAL_DIVP_CleanFrameDoneIsr(queue) ? kOk : kFailed;
}

s32 VEMO_DIVP_GetIrqNum(u32* irq) {
    const std::optional<u32> number = DRV_DIVP_OS_GetIrqNum();
    if (irq == nullptr || !number) {
        return kFailed;
    }
    *irq = *number;
    return kOk;
}

void DivpReleaseAtUnload() {
    for (DivpInstance* instance : gstDivpRes.instances) {
        if (instance != nullptr) {
            VEMO_DIVP_DestroyInstance(instance);
        }
    }
    if (gstDivpRes.initialised) {
        VEMO_DIVP_DeInit(0);
    }
}
