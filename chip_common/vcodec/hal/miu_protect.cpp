#include "vcodec/hal/miu_protect.h"

#include "vcodec/hal/dma_memory.h"
#include "vcodec/log.h"

constinit u16 VenMiuPChn = 8;
constinit u16 VdeMiuPChn = 8;

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Vcodec;

constexpr std::array<u16, 4> kVpuBusClients{0x20, 0x21, 0x70, 0x73};
constexpr s32 kAlreadyInThatState = -2;
constexpr s32 kDestroyHeap = -1;

constinit VcodecAttr gAttributes;

const char* HeapName() {
    return gAttributes.u8KMAHeapName.data();
}

bool CanProtect(const CodecMemAllocatorCallbacks& allocator) {
    return allocator.GetKMaHeapName != nullptr && allocator.SetMiuProtectKMa != nullptr;
}

s32 ResizeHeap(const CodecMemAllocatorCallbacks& allocator, s32 size) {
    auto& name = gAttributes.u8KMAHeapName;
    const s32 result = allocator.GetKMaHeapName(name.data(), name.size(), 0, size);
    name.back() = '\0';
    return result;
}

s32 SwitchProtection(const CodecMemAllocatorCallbacks& allocator, bool on) {
    const s32 result = allocator.SetMiuProtectKMa(HeapName(), kVpuBusClients.data(), kVpuBusClients.size(), on);
    if (result == kAlreadyInThatState && on) {
        VEN_WARN(kLog, "%s:%d SetMiuProtectKMa is already enabled, s32Ret=0x%x.", __func__, __LINE__, result);
    } else if (result == kAlreadyInThatState) {
        VEN_WARN(kLog, "%s:%d SetMiuProtectKMa is already disabled, s32Ret=0x%x.", __func__, __LINE__, result);
    } else if (result != 0) {
        VEN_WARN(kLog, "%s:%d SetMiuProtectKMa invalid s32Ret=0x%x.", __func__, __LINE__, result);
    }
    return result;
}

void ForgetHeap() {
    gAttributes.bMiuProtectHeapValid = false;
    gAttributes.heapSize = 0;
    gAttributes.u8KMAHeapName = {};
}

}  // namespace

VcodecAttr* GetVemoVcodecAttr() {
    return &gAttributes;
}

void codec_attr_parameters_init() {
    const u32 encoders = VenMiuPChn;
    const u32 decoders = VdeMiuPChn;
    const bool valid = encoders <= kMaxInstances && decoders <= kMaxInstances && encoders + decoders != 0;
    if (!valid) {
        VEN_ERROR(kLog, "Invalid miu pro channl num:Ven:%d Vde:%d", encoders, decoders);
    }
    ForgetHeap();
    gAttributes.encoderChannels = valid ? encoders : 0;
    gAttributes.decoderChannels = valid ? decoders : 0;
    gAttributes.protectedBuffers = 0;
}

void codec_attr_parameters_deinit() {
    gAttributes.protectedBuffers = 0;
}

u32 _CalculateMaxMiuProtectHeapSize(u32 encoderChannels, u32 decoderChannels) {
    VEN_MESSAGE(kLog, "vcodec miu protect channel:venc:%d vdec:%d", encoderChannels, decoderChannels);
    return (encoderChannels + decoderChannels) * kProtectedChannelBytes + kCommonMemoryBytes;
}

s32 codec_miu_protect_enable(const CodecMemAllocatorCallbacks* pfnKmaCb) {
    if (pfnKmaCb == nullptr) {
        VEN_ERROR(kLog, "%s:%d no KMACB to use", __func__, __LINE__);
        return -1;
    }
    if (!CanProtect(*pfnKmaCb)) {
        gAttributes.bMiuProtectHeapValid = false;
        return 0;
    }
    if (gAttributes.bMiuProtectHeapValid) {
        return 0;
    }

    ForgetHeap();
    gAttributes.heapSize = _CalculateMaxMiuProtectHeapSize(gAttributes.encoderChannels, gAttributes.decoderChannels);
    const s32 created = ResizeHeap(*pfnKmaCb, static_cast<s32>(gAttributes.heapSize));
    gAttributes.bMiuProtectHeapValid = created == 0 && *HeapName() != '\0';
    VEN_NOTICE(kLog, "%s:%d s32Ret=0x%x, bMiuProtectHeapValid=%d u8KMAHeapName=%s, heapsize=%d.", __func__, __LINE__,
               created, gAttributes.bMiuProtectHeapValid, HeapName(), gAttributes.heapSize);

    if (gAttributes.bMiuProtectHeapValid) {
        const s32 switched = SwitchProtection(*pfnKmaCb, true);
        VEN_NOTICE(kLog, "%s:%d SetMiuProtectKMa s32Ret=0x%x.", __func__, __LINE__, switched);
    }
    return 0;
}

s32 codec_miu_protect_disable(const CodecMemAllocatorCallbacks* pfnKmaCb) {
    if (pfnKmaCb == nullptr) {
        VEN_ERROR(kLog, "%s:%d no KMACB to use", __func__, __LINE__);
        return -1;
    }
    if (!gAttributes.bMiuProtectHeapValid) {
        return 0;
    }
    if (!CanProtect(*pfnKmaCb)) {
        VEN_ERROR(kLog, "%s:%d pfnKmaCb->SetMiuProtectKMa/GetKMaHeapName is null.", __func__, __LINE__);
        return -1;
    }

    const s32 switched = SwitchProtection(*pfnKmaCb, false);
    VEN_NOTICE(kLog, "%s:%d disable SetMiuProtectKMa s32Ret=0x%x.", __func__, __LINE__, switched);

    const s32 destroyed = ResizeHeap(*pfnKmaCb, kDestroyHeap);
    if (destroyed != 0) {
        VEN_ERROR(kLog, "%s:%d destory kma_codec_heap, s32Ret=0x%x.", __func__, __LINE__, destroyed);
    }
    VEN_NOTICE(kLog, "%s:%d destory GetKMaHeapName=%s s32Ret=0x%x.", __func__, __LINE__, HeapName(), destroyed);
    ForgetHeap();
    return 0;
}

}  // namespace vemo::vcodec
