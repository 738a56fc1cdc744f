// The protected heap: memory that only the VPU's bus clients may write, for the firmware and its work buffers.
#pragma once

#include <vemo/codec.h>

#include <array>

#include "base/sync.h"

extern "C" {
// Module parameters: how many encoder and decoder channels the heap has room for.
extern u16 VenMiuPChn;
extern u16 VdeMiuPChn;
}

namespace vemo::vcodec {

constexpr u32 kProtectedChannelBytes = 0x31000;

struct VcodecAttr {
    std::array<char, 64> u8KMAHeapName{};
    bool bMiuProtectHeapValid = false;
    u32 heapSize = 0;
    u32 encoderChannels = 0;
    u32 decoderChannels = 0;
    u32 protectedBuffers = 0;  // under the mutex
    Mutex mutex;
};

VcodecAttr* GetVemoVcodecAttr();

// At probe and at removal.
void codec_attr_parameters_init();
void codec_attr_parameters_deinit();

u32 _CalculateMaxMiuProtectHeapSize(u32 encoderChannels, u32 decoderChannels);

// An allocator without the two optional callbacks just gets no protection. Both answer 0 or -1.
s32 codec_miu_protect_enable(const CodecMemAllocatorCallbacks* pfnKmaCb);
s32 codec_miu_protect_disable(const CodecMemAllocatorCallbacks* pfnKmaCb);

}  // namespace vemo::vcodec
