// The exported calls that make and destroy the device and its contexts.
#include "jpe/drv/context.h"
#include "jpe/drv/nodes.h"

using namespace vemo;
using namespace vemo::jpe;

namespace {

constexpr auto kLog = LogRow::Jenc;

// Guards the pointer and the device's count of users.
constinit Mutex gDeviceLock;
constinit JpeDevice* g_jpe_dev = nullptr;

JpeDevice* NewDevice() {
    Counted<JpeDevice> device = NewCounted<JpeDevice>();
    if (!device) {
        VEN_ERROR(kLog, "MEM_ALLOC g_jpe_dev fail");
        return nullptr;
    }
    device->ios = JpeIosAcquire();
    if (!device->ios) {
        return nullptr;
    }
    jpe_dev_init(device->clocks);
    JpeProcInit(*device);
    return device.Leak();
}

void DeleteDevice(JpeDevice* device) {
    JpeProcDeInit();
    jpe_dev_deinit(device->clocks);
    DeleteCounted(device);
}

// Only the probe makes the device: one made without it would have no register bank and no interrupt.
u32 CreateDevice(JpeDevice** device, bool atProbe) {
    if (device == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    const Guard guard(gDeviceLock);
    if (g_jpe_dev == nullptr && !atProbe) {
        VEN_ERROR(kLog, "%s, jpe node not probed", __func__);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (g_jpe_dev == nullptr) {
        g_jpe_dev = NewDevice();
    }
    if (g_jpe_dev == nullptr) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    ++g_jpe_dev->users;
    *device = g_jpe_dev;
    return VEMO_CODEC_OK;
}

}  // namespace

u32 vemo::jpe::JpeDevCreateAtProbe(JpeDevice** device) {
    return CreateDevice(device, true);
}

u32 VEMO_JPE_CreateDevice(u32, JpeDevice** device) {
    return CreateDevice(device, false);
}

u32 VEMO_JPE_DestroyDevice(JpeDevice* device) {
    const Guard guard(gDeviceLock);
    if (device == nullptr || device != g_jpe_dev) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (device->users == 1 && HasContexts(*device)) {
        VEN_ERROR(kLog, "%s with live contexts", __func__);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (--device->users == 0) {
        DeleteDevice(std::exchange(g_jpe_dev, nullptr));
    }
    return VEMO_CODEC_OK;
}

u32 VEMO_JPE_CreateInstance(JpeDevice* device, JpeContext** context) {
    if (device == nullptr || context == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    JpeContext* acquired = JpeCtxAcquire(*device);
    if (acquired == nullptr) {
        VEN_ERROR(kLog, "%s:%d JpeCtxAcquire Fail", __func__, __LINE__);
        VEN_ERROR(kLog, "%s:%d", __func__, __LINE__);
        return VEMO_CODEC_ERR_BUSY;
    }
    *context = acquired;
    return VEMO_CODEC_OK;
}

u32 VEMO_JPE_DestroyInstance(JpeContext* context) {
    if (context == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return _JpeCtxRelease(*context) ? VEMO_CODEC_OK : VEMO_CODEC_ERR_ILLEGAL_PARAM;
}

u32 VEMO_JPE_QueryBufSize(JpeContext* context, VencInternalBuffers* buffers) {
    if (context == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (buffers == nullptr) {
        return VEMO_CODEC_OK;
    }
    constexpr u32 kPageBytes = 4096;
    buffers->workSize = AlignUp(JpeCtxGetCfg<InternalBufferNeed>(*context).size, kPageBytes);
    buffers->referenceCount = 0;
    buffers->referenceSize = 0;
    for (VencReferenceBuffer& reference : buffers->references) {
        reference.size = 0;
    }
    buffers->extra.size = 0;
    return VEMO_CODEC_OK;
}
