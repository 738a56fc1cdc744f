// The exported functions.
#include <vemo/jpd.h>

#include "base/memory.h"
#include "jpd/drv/log.h"
#include "jpd/drv/picture.h"

using namespace vemo;
using namespace vemo::jpd;

constinit u8 vemo::jpd::gDebugLevel = kDebugWARN;

namespace {

constinit Mutex gInitLock;
constinit Atomic<bool> gInitialised;

s32 RefuseNull(const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    CamOsPrintf("E_VEMO_JPD_DBG_ERR[VEMO_JPD,%s]Fun:%s Line:%d Check pointer is NULL !\n", caller, caller, line);
    return JPD_RESULT_NULL_ARGUMENT;
}

s32 RefuseParameter(u32 parameter, const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    VEMO_LOG_IF(gDebugLevel <= kDebugWARN, "E_VEMO_JPD_DBG_WARN[VEMO_JPD,%s]%s:%d_Unkwon cmd = 0x%x\n", caller, caller,
                line, parameter);
    return JPD_RESULT_UNSUPPORTED;
}

// Null too for an instance whose device is gone.
Instance* LiveInstance(JpdContext* context) {
    Instance* instance = static_cast<Instance*>(context);
    return instance != nullptr && instance->device != nullptr ? instance : nullptr;
}

Owned<Instance> JPD_AllocCtx() {
    Owned<Instance> instance = New<Instance>();
    if (!instance) {
        CamOsPrintf("> CamOsMemCalloc Fail \n");
    }
    return instance;
}

template <typename T, typename Owner>
s32 Store(JpdContext* context, T Owner::*member, const void* value, const char* caller = __builtin_FUNCTION(),
          int line = __builtin_LINE()) {
    if (context == nullptr) {
        return RefuseNull(caller, line);
    }
    Instance& instance = static_cast<Instance&>(*context);
    const Guard guard(instance.lock);
    std::memcpy(&(instance.*member), value, sizeof(T));
    return JPD_RESULT_OK;
}

template <typename T>
s32 Give(void* to, T value) {
    std::memcpy(to, &value, sizeof value);
    return JPD_RESULT_OK;
}

}  // namespace

s32 VEMO_JPD_Init() {
    const Guard guard(gInitLock);
    if (!gInitialised.Load()) {
        KApi_JPD_Init();
        DrvJpdOsSetClk(kDefaultClockHz);
        gInitialised.Store(true);
    }
    return JPD_RESULT_OK;
}

s32 VEMO_JPD_CreateDevice(u32 id, JpdDevice** device) {
    if (device == nullptr) {
        return RefuseNull();
    }
    *device = nullptr;
    JPD_LOG(NONE, "E_VEMO_JPD_DBG_NONE[VEMO_JPD,%s]%s\n", __func__);
    if (!gInitialised.Load()) {
        JPD_LOG(ERR, "E_VEMO_JPD_DBG_ERR[VEMO_JPD,%s]JPD Warning!! KApi_JPD_Init must be executed first!!\n");
        return JPD_RESULT_NOT_INITIALISED;
    }
    return CreateDevice(id, *device);
}

s32 VEMO_JPD_DestroyDevice(JpdDevice* device) {
    if (device == nullptr) {
        return RefuseNull();
    }
    JPD_LOG(INFO, "E_VEMO_JPD_DBG_INFO[VEMO_JPD,%s]%s\n", __func__);
    DestroyDevice(*device);
    return JPD_RESULT_OK;
}

s32 VEMO_JPD_CreateInstance(JpdDevice* device, JpdContext** context) {
    if (device == nullptr) {
        JPD_LOG(ERR, "E_VEMO_JPD_DBG_ERR[VEMO_JPD,%s]Pls Create JPD device first !!!\n");
        return JPD_RESULT_FAILED;
    }
    if (context == nullptr) {
        return RefuseNull();
    }
    Owned<Instance> instance = JPD_AllocCtx();
    if (!instance) {
        JPD_LOG(ERR, "E_VEMO_JPD_DBG_ERR[VEMO_JPD,%s]JPD_AllocCtx fail !!!\n");
        return JPD_RESULT_NO_MEMORY_FOR_INSTANCE;
    }
    if (JPD_CtxRegister(*device, *instance) < 0) {
        JPD_LOG(ERR, "E_VEMO_JPD_DBG_ERR[VEMO_JPD,%s]%s:%d Fail !!!\n", __func__, __LINE__);
        return JPD_RESULT_NO_FREE_SLOT;
    }
    *context = instance.Leak();
    JPD_LOG(INFO, "E_VEMO_JPD_DBG_INFO[VEMO_JPD,%s]%s success\n", __func__);
    return JPD_RESULT_OK;
}

s32 VEMO_JPD_DestroyInstance(JpdContext* context) {
    // An instance that outlived its device is an error, but its memory still goes.
    const Owned<Instance> instance(static_cast<Instance*>(context));
    if (LiveInstance(context) == nullptr) {
        return RefuseNull();
    }
    UnregisterInstance(*instance);
    return JPD_RESULT_OK;
}

s32 VEMO_JPD_SetParam(JpdContext* context, u32 parameter, const void* value) {
    if (value == nullptr) {
        return RefuseNull();
    }
    switch (parameter) {
    case JPD_PARAM_MAX_BASELINE_SIZE:
        return Store(context, &Instance::maxBaselineSize, value);
    case JPD_PARAM_MAX_PROGRESSIVE_SIZE:
        return Store(context, &Instance::maxProgressiveSize, value);
    case JPD_PARAM_OUTPUT_FORMAT:
        return Store(context, &Instance::outputFormat, value);
    case JPD_PARAM_INPUT_BUFFER:
        return Store(context, &Instance::input, value);
    case JPD_PARAM_OUTPUT_MODE:
        return Store(context, &Instance::outputMode, value);
    case JPD_PARAM_RING_LINES:
        return Store(context, &Instance::ringLines, value);
    case JPD_PARAM_DEBUG_STOP:
        return Store(context, &Instance::debugStop, value);
    case JPD_PARAM_ALLOCATOR:
        return SetAllocator(*static_cast<const JpdMemAllocatorCallbacks*>(value)) ? JPD_RESULT_OK : JPD_RESULT_FAILED;
    default:
        return RefuseParameter(parameter);
    }
}

s32 VEMO_JPD_GetParam(JpdContext* context, u32 parameter, void* value) {
    if (context == nullptr || value == nullptr) {
        return RefuseNull();
    }
    Instance& instance = static_cast<Instance&>(*context);
    const Guard guard(instance.lock);
    const Picture& picture = instance.picture;
    switch (parameter) {
    case JPD_PARAM_MAX_BASELINE_SIZE:
        return Give(value, instance.maxBaselineSize);
    case JPD_PARAM_MAX_PROGRESSIVE_SIZE:
        return Give(value, instance.maxProgressiveSize);
    case JPD_PARAM_OUTPUT_SIZE:
        return Give(value, JpdSize{picture.geometry.ImgWidth, picture.geometry.ImgHeight});
    case JPD_PARAM_SOURCE_SIZE:
        return Give(value, picture.headers.size);
    case JPD_PARAM_OUTPUT_FORMAT:
        return Give(value, instance.outputFormat);
    case JPD_PARAM_SAMPLING:
        return Give(value, picture.geometry.sampling);
    case JPD_PARAM_OUTPUT_MODE_USED:
        return Give(value, instance.outputModeUsed);
    default:
        return RefuseParameter(parameter);
    }
}

s32 VEMO_JPD_ExtractJpgInfo(JpdContext* context, const JpdInputBuffer* input, JpdSize* size) {
    Instance* instance = LiveInstance(context);
    if (instance == nullptr || input == nullptr || size == nullptr) {
        return RefuseNull();
    }
    const Guard guard(instance->lock);
    instance->input = *input;
    if (!ParsePicture(*instance)) {
        return JPD_RESULT_BAD_HEADER;
    }
    *size = {instance->picture.geometry.ImgWidth, instance->picture.geometry.ImgHeight};
    return JPD_RESULT_OK;
}

s32 VEMO_JPD_StartDecodeOneFrame(JpdContext* context, JpdFrameParam* frame) {
    Instance* instance = LiveInstance(context);
    if (instance == nullptr || frame == nullptr) {
        return RefuseNull();
    }
    JPD_LOG(NONE, "E_VEMO_JPD_DBG_NONE[VEMO_JPD,%s]%s jpd_init_flag =%d \n", __func__, gInitialised.Load());
    const Guard guard(instance->lock);
    instance->outputFormat = frame->outputFormat;
    instance->input = frame->input;
    instance->output = frame->output;
    JPD_LOG(NONE, "E_VEMO_JPD_DBG_NONE[VEMO_JPD,%s]InBuf(PA):%llx,Output(PA)= %llx\n", frame->input.firstAddress,
            frame->output.planes[0]);

    if (KApi_JPD_Start_Decode(*instance)) {
        JPD_LOG(DBG, "E_VEMO_JPD_DBG_DBG[VEMO_JPD,%s]Decode_state: OKAY\n");
    } else {
        JPD_LOG(ERR, "E_VEMO_JPD_DBG_ERR[VEMO_JPD,%s]Decode_state: Decode failed\n");
    }
    frame->outputModeUsed = instance->outputModeUsed;
    const Geometry& geometry = instance->picture.geometry;
    JPD_LOG(NONE, "E_VEMO_JPD_DBG_NONE[VEMO_JPD,%s][size:%dx%d]skip CRC\n", geometry.ImgWidth, geometry.ImgHeight);
    return JPD_RESULT_OK;
}

s32 VEMO_JPD_CheckDecodeStatus(JpdContext* context, u32* state) {
    Instance* instance = LiveInstance(context);
    if (instance == nullptr || state == nullptr) {
        return RefuseNull();
    }
    const Guard guard(instance->lock);
    *state = KApi_JPD_GetEventStatus(*instance);
    return *state == JPD_STATE_NOT_STARTED || *state == JPD_STATE_FAILED ? JPD_RESULT_FAILED : JPD_RESULT_OK;
}

s32 VEMO_JPD_RegisterIsrCallback(JpdDevice* device, JpdCompletionCallback callback) {
    if (device == nullptr) {
        return RefuseNull();
    }
    KApi_JPD_SetCbFunc(*device, callback);
    return JPD_RESULT_OK;
}

s32 VEMO_JPD_UnRegisterIsrCallback(JpdDevice* device) {
    if (device == nullptr) {
        return RefuseNull();
    }
    KApi_JPD_SetCbFunc(*device, nullptr);
    return JPD_RESULT_OK;
}

s32 VEMO_JPD_ResetDev(JpdDevice* device) {
    if (device == nullptr) {
        return RefuseNull();
    }
    KApi_JPD_Rst(*device);
    return JPD_RESULT_OK;
}

s32 VEMO_JPD_SetDebugLvl(JpdContext* context) {
    if (context == nullptr) {
        return RefuseNull();
    }
    if (context->JPD_DbgLevel > kDebugERR) {
        return JPD_RESULT_UNSUPPORTED;
    }
    gDebugLevel = context->JPD_DbgLevel;
    return JPD_RESULT_OK;
}

s32 VEMO_JPD_Decodetimes() {
    return 0;
}
