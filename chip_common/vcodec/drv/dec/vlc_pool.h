// The buffers for a picture's entropy-decoded data. Every picture in flight needs one, and all decoder channels share
// three. Thread context.
#pragma once

#include "vcodec/drv/codec_device.h"

namespace vemo::vcodec {

enum VlcBufferState : u32 { VLC_BUFFER_STATE_FREE = 0, VLC_BUFFER_STATE_ASSIGNED = 1, VLC_BUFFER_STATE_USING = 2 };

constexpr u8 kNoVlcOwner = kMaxInstances;

struct VlcBuffer {
    VpuBuffer memory{};
    VlcBufferState state = VLC_BUFFER_STATE_FREE;
    u8 owner = kNoVlcOwner;
};

// Gives a page to each entry that has no memory; and frees them, stopping at one that is in use.
bool InitVlcBuffer();
bool ReleaseVlcBuffer();

// Null, after a list of the owners, when none is free.
VlcBuffer* TakeVlcBuffer(const CodecChannel& channel);
void MarkVlcBufferInUse(VlcBuffer& entry);
VlcBuffer* FindVlcBuffer(BusAddr address, u8 channel);
// Null is ignored.
void FreeVlcBuffer(VlcBuffer* entry);
void ReleaseChnVlcBuffer(u8 channel);
void FreeAllVlcBuffers();

// Gives an entry in use new memory, and its old memory to the caller, who frees that once the firmware has let go.
bool ReallocVlcBuffer(VlcBuffer& entry, u32 size, VpuBuffer& old);
void ExchangeVlcMemory(VlcBuffer& entry, VpuBuffer& memory);

}  // namespace vemo::vcodec
