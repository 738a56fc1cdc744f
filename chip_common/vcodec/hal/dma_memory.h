// Memory for the VPU, taken through the upper layer's allocator callbacks. Thread context; 0 or -1 unless noted.
#pragma once

#include <platform/os.h>

#include "vcodec/hal/device.h"

namespace vemo::vcodec {

// Whose allocator table serves a buffer. Common memory takes the encoder's when there is one.
enum class CodecType : u32 { Decoder = 0, Encoder = 1, Common = 2 };

// A mapped buffer is also zeroed.
enum class Mapping : bool { None, Kernel };

enum class Heap : bool { Default, Protected };

constexpr u32 kCommonMemoryBytes = 0xEA000;
constexpr u32 kCodeMemoryBytes = 0x80000;

// The name under which the allocator accounts a buffer.
class BufferName {
public:
    BufferName(const char* kind, u32 number) { CamOsSnprintf(_text, sizeof _text, "%s_%d", kind, number); }
    BufferName(const char* kind, u32 first, u32 second) {
        CamOsSnprintf(_text, sizeof _text, "%s_%d_%d", kind, first, second);
    }
    BufferName(const char* kind, const char* otherKind, u32 number) {
        CamOsSnprintf(_text, sizeof _text, "%s_%s_%d", kind, otherKind, number);
    }

    operator const char*() const { return _text; }

private:
    char _text[32];
};

// The caller sets `buffer.size`. A failure leaves kNoAddress. `owner` goes to the callbacks as it is; a heap name
// asks for the protected heap.
s32 _codec3_allocate_KMA_alloc(void* owner, VpuBuffer& buffer, const char* heapName, const char* name, Mapping mapping,
                               CodecType type);
void _codec3_allocate_KMA_free(void* owner, VpuBuffer& buffer, CodecType type, Heap heap);

// The same on the default heap. Freeing an empty buffer does nothing.
s32 codec3_allocate_dma_memory(void* owner, u32 core, VpuBuffer& buffer, const char* name, CodecType type,
                               Mapping mapping);
void codec3_free_dma_memory(void* owner, u32 core, VpuBuffer& buffer, CodecType type);

// Fills `buffer` from the default heap, or leaves it empty and answers false.
bool AllocateBuffer(void* owner, VpuBuffer& buffer, u32 size, const char* name, CodecType type,
                    Mapping mapping = Mapping::None);
// The same, mapped, from the protected heap; false too when there is none.
bool AllocateProtectedBuffer(void* owner, VpuBuffer& buffer, u32 size, const char* name, CodecType type);

// Whether a buffer of this type counts against the protected heap's channels.
constexpr bool codec3_miu_channel_buffer(bool protectOn, CodecType type) {
    return protectOn && type != CodecType::Common;
}

s32 codec3_allocate_common_memory(u32 core);
void codec3_free_common_memory(VpuDeviceInfo& device);

// Through either allocator's flush, or else the platform's.
void FlushForDevice(void* address, u32 size);
s32 _codec3_memset(void* address, u32 size);

// Both convert `data` in place, and answer its length.
s32 codec3_write_memory(u32 core, VpuBuffer buffer, std::span<u8> data, u32 endian);
s32 codec3_read_memory(u32 core, VpuBuffer buffer, std::span<u8> data, u32 endian);

}  // namespace vemo::vcodec
