#include "vcodec/drv/dec/vlc_pool.h"

#include "base/math.h"
#include "vcodec/drv/dec/channel.h"
#include "vcodec/hal/dma_memory.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kDecoderLog;

constinit std::array<VlcBuffer, 3> gEntries;
constinit Mutex gPoolMutex;

u32 IndexOf(const VlcBuffer& entry) {
    return static_cast<u32>(&entry - gEntries.data());
}

bool Allocate(const VlcBuffer& entry, VpuBuffer& memory, u32 size) {
    return AllocateBuffer(nullptr, memory, size, BufferName("vde_tmp", IndexOf(entry)), CodecType::Decoder);
}

void MarkFree(VlcBuffer& entry) {
    entry.state = VLC_BUFFER_STATE_FREE;
    entry.owner = kNoVlcOwner;
}

// A channel gives its entries back before it goes, so under the pool's mutex an owner is alive.
void ListOwners(const CodecDevice& device) {
    for (const VlcBuffer& entry : gEntries) {
        VEN_WARN(kLog, "vlc:%d chn:%d addr:0x%x state:%d", IndexOf(entry), entry.owner, Raw(entry.memory.phys_addr),
                 entry.state);
        const bool owned = entry.state == VLC_BUFFER_STATE_USING && entry.owner != kNoVlcOwner;
        if (const auto* owner = static_cast<DecChannel*>(owned ? device.channels[entry.owner].Load() : nullptr)) {
            VEN_WARN(kLog, "chn state:%d status:%d", Raw(owner->state), Raw(owner->eStatus.Load()));
        }
    }
}

}  // namespace

bool InitVlcBuffer() {
    Guard guard(gPoolMutex);
    for (VlcBuffer& entry : gEntries) {
        if (entry.memory.size == 0 && !Allocate(entry, entry.memory, kPageBytes)) {
            constexpr u32 kKnownLine = 352;  // the place that log readers match on
            VEN_ERROR(kLog, "%s:%d fail to allocate frame buffer", "InitVlcBuffer", kKnownLine);
            return false;
        }
    }
    return true;
}

bool ReleaseVlcBuffer() {
    Guard guard(gPoolMutex);
    for (VlcBuffer& entry : gEntries) {
        if (entry.state != VLC_BUFFER_STATE_FREE) {
            VEN_ERROR(kLog, "<%s> in wrong vlc buffer state=%d", __func__, entry.state);
            return false;
        }
        codec3_free_dma_memory(nullptr, kCore, entry.memory, CodecType::Decoder);
    }
    return true;
}

VlcBuffer* TakeVlcBuffer(const CodecChannel& channel) {
    Guard guard(gPoolMutex);
    for (VlcBuffer& entry : gEntries) {
        if (entry.state == VLC_BUFFER_STATE_FREE && entry.memory.size != 0) {
            entry.state = VLC_BUFFER_STATE_ASSIGNED;
            entry.owner = channel.u8CtxId;
            return &entry;
        }
    }
    VEN_WARN(kLog, "chn=%d no free vlc buffer", channel.u8CtxId);
    ListOwners(*channel.pDevHandle);
    return nullptr;
}

// The picture may have been finished and collected already.
void MarkVlcBufferInUse(VlcBuffer& entry) {
    Guard guard(gPoolMutex);
    if (entry.state == VLC_BUFFER_STATE_ASSIGNED) {
        entry.state = VLC_BUFFER_STATE_USING;
    }
}

VlcBuffer* FindVlcBuffer(BusAddr address, u8 channel) {
    Guard guard(gPoolMutex);
    for (VlcBuffer& entry : gEntries) {
        if (entry.memory.phys_addr == address && entry.owner == channel) {
            return &entry;
        }
    }
    VEN_ERROR(kLog, "<%s> Not found VlcBuffer with address: %08x and chn id: %d", __func__, Raw(address), channel);
    return nullptr;
}

void FreeVlcBuffer(VlcBuffer* entry) {
    if (entry != nullptr) {
        Guard guard(gPoolMutex);
        MarkFree(*entry);
    }
}

void ReleaseChnVlcBuffer(u8 channel) {
    Guard guard(gPoolMutex);
    for (VlcBuffer& entry : gEntries) {
        if (entry.owner == channel) {
            MarkFree(entry);
        }
    }
}

void FreeAllVlcBuffers() {
    Guard guard(gPoolMutex);
    std::ranges::for_each(gEntries, MarkFree);
}

bool ReallocVlcBuffer(VlcBuffer& entry, u32 size, VpuBuffer& old) {
    if (entry.state != VLC_BUFFER_STATE_USING) {
        VEN_ERROR(kLog, "<%s> The state:%d of the buffer:%p is not VLC_BUFFER_STATE_USING.", __func__, entry.state,
                  AsPointer(entry.memory.phys_addr));
        return false;
    }
    if (size == 0 || !Allocate(entry, old, size)) {
        VEN_ERROR(kLog, "<%s> Failed to allocate memory(%d)", __func__, size);
        return false;
    }
    ExchangeVlcMemory(entry, old);
    return true;
}

void ExchangeVlcMemory(VlcBuffer& entry, VpuBuffer& memory) {
    Guard guard(gPoolMutex);
    std::swap(entry.memory, memory);
}

}  // namespace vemo::vcodec
