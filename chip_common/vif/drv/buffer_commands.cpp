// The text commands that lend frame buffers to port 0 of a device and take them back. They allow two bytes a pixel.
#include <algorithm>
#include <optional>

#include "base/log.h"
#include "base/sync.h"
#include "vif/drv/allocator.h"
#include "vif/drv/commands.h"
#include "vif/drv/context.h"

namespace vemo::vif {
namespace {

constexpr u32 kBytesPerPixel = 2;

struct NumberedBuffer {
    u64 address = 0;
    u32 size = 0;
};

// Those that "qframe" makes live until "dqframe" has written them out.
using OneShotBuffers = std::array<DirectMemory, kVifPipeCount * kVifRingSlotCount>;

constinit Mutex gLock;
constinit Slot<OneShotBuffers> gOneShotBuffers;
constinit u32 gOneShotCount = 0;
constexpr u32 kNumberedBufferCount = 9;  // "alloc_buf" takes ids 0 to 8
constinit std::array<NumberedBuffer, kNumberedBufferCount> gNumberedBuffers;

struct FrameRequest {
    u32 device;
    u32 pictureBytes;
    u32 bufferBytes;  // 0 when the size makes no sense
    VifRingBufElm element;
};

enum class Exposures { One, AsTheGroupHas };

FrameRequest ParseFrame(const Arguments& arguments, Exposures exposures) {
    constexpr u32 kLongestSide = 0x7FFF;  // so that a doubled height fits its field, and the size 32 bits
    const u32 device = arguments.Number(1);
    const u32 width = arguments.Number(4);
    const u32 height = arguments.Number(5);
    FrameRequest request{.device = device, .pictureBytes = width * height * kBytesPerPixel};
    if (device >= kVifDeviceCount || width > kLongestSide || height > kLongestSide) {
        return request;
    }

    // The ring itself puts the exposure of a second device behind the first; any other HDR frame is twice as tall.
    const VifHdrMode hdr = exposures == Exposures::One ? u32{kVifHdrOff} : DrvVif_GetHdrMode(GroupOf(device));
    const u32 pictures = hdr == kVifHdrOff ? 1 : 2;
    request.bufferBytes = request.pictureBytes * pictures;
    request.element.pitch = width * kBytesPerPixel;
    request.element.crop.width = static_cast<u16>(width);
    request.element.crop.height = static_cast<u16>(IsTwoDeviceHdr(hdr) ? height : height * pictures);
    request.element.pixelFormat = kVifPixelBayerFirst + arguments.Number(2);
    request.element.precision = PrecisionOfBits(arguments.Number(3));
    return request;
}

bool Queue(FrameRequest& request, BusAddr address) {
    request.element.address = address;
    return request.bufferBytes != 0 && Vemo_VIF_QueueFrameBuffer(request.device, 0, &request.element) == 0;
}

std::optional<BusAddr> TakeReadyFrame(u32 device) {
    u32 ready = 0;
    VifRingBufElm element{};
    if (Vemo_VIF_QueryFrames(device, 0, &ready) != 0 || ready == 0 ||
        Vemo_VIF_DequeueFrameBuffer(device, 0, &element) != 0) {
        CamOsPrintf("No frame available.\n");
        return std::nullopt;
    }
    CamOsPrintf("Dequeue frame addr 0x%X\n", Raw(element.address));
    return element.address;
}

template <typename Predicate>
DirectMemory* FindOneShotBuffer(Predicate matches) {
    if (!gOneShotBuffers) {
        gOneShotBuffers.Emplace();
    }
    DirectMemory* found = std::ranges::find_if(*gOneShotBuffers, matches);
    return found != gOneShotBuffers->end() ? found : nullptr;
}

NumberedBuffer* FindNumberedBuffer(u32 id) {
    if (id >= gNumberedBuffers.size()) {
        CamOsPrintf("Invalid BufID.\n");
        return nullptr;
    }
    return &gNumberedBuffers[id];
}

MemAllocatorCallbacks Allocator() {
    MemAllocatorCallbacks allocator{};
    DrvVifGetSysMemAlloc(&allocator);
    return allocator;
}

void Free(NumberedBuffer& buffer) {
    if (buffer.address != 0) {
        Allocator().free(0, std::exchange(buffer, {}).address);
    }
}

void Dump(BusAddr address, u32 size, std::string_view path) {
    const auto* bytes = static_cast<const u8*>(CamOsDirectMemPhysToVirt(PhysicalOf(address)));
    CamOsMemInvalidate(bytes, size);
    VifFileOpen(path).Write({bytes, size});
}

}  // namespace

void QueueNewFrame(const Arguments& arguments) {
    FrameRequest request = ParseFrame(arguments, Exposures::AsTheGroupHas);
    CamOsPrintf("Dev=%u, BufSize=%d\n", request.device, request.pictureBytes);

    const Guard guard(gLock);
    char name[16];
    CamOsSnprintf(name, sizeof name, "WDMA%d", gOneShotCount++);
    DirectMemory* place = FindOneShotBuffer([](const DirectMemory& buffer) { return !buffer; });
    DirectMemory memory = request.bufferBytes != 0 ? DirectMemory(name, request.bufferBytes) : DirectMemory();
    if (!memory || place == nullptr) {
        CamOsPrintf("Failed to allocate dma buffer.\n");
    } else if (Queue(request, memory.Bus())) {
        *place = std::move(memory);
    }
}

// A buffer that the upper layer queued is neither read nor freed: its size is not known here.
void DequeueFrameToFile(const Arguments& arguments) {
    const u32 device = arguments.Number(1);
    CamOsPrintf("Dev=%u, File=%.*s\n", device, VEMO_TEXT_ARGS(arguments[2]));

    const Guard guard(gLock);
    const std::optional<BusAddr> address = TakeReadyFrame(device);
    if (!address) {
        return;
    }
    const auto* numbered = std::ranges::find(gNumberedBuffers, Raw(*address), &NumberedBuffer::address);
    if (numbered != gNumberedBuffers.end()) {
        Dump(*address, numbered->size, arguments[2]);
    } else if (DirectMemory* own = FindOneShotBuffer([&](const DirectMemory& one) { return one.Bus() == *address; })) {
        Dump(*address, own->size(), arguments[2]);
        *own = {};
    }
}

void QueueFrameAtAddress(const Arguments& arguments) {
    FrameRequest request = ParseFrame(arguments, Exposures::One);
    CamOsPrintf("Dev=%u, BufSize=%d\n", request.device, request.pictureBytes);
    if (const u32 physical = arguments.Number(6, Radix::Hex); physical >= CAM_OS_DRAM_BASE) {
        Queue(request, BusOf(physical));
    }
}

void DequeueFrame(const Arguments& arguments) {
    CamOsPrintf("dequeue buf Dev=%u \n", arguments.Number(1));
    TakeReadyFrame(arguments.Number(1));
}

void AllocateNumberedBuffer(const Arguments& arguments) {
    const u32 id = arguments.Number(1);
    const u32 size = arguments.Number(2, Radix::Hex);
    CamOsPrintf("ID=%u, Size=0x%X\n", id, size);

    const Guard guard(gLock);
    NumberedBuffer* buffer = FindNumberedBuffer(id);
    if (buffer == nullptr) {
        return;
    }
    if (buffer->address != 0) {
        CamOsPrintf("BufID %d exist, MiuAddr=0x%llX\n", id, buffer->address);
        return;
    }
    char name[16];
    CamOsSnprintf(name, sizeof name, "VifBuf%d", id);
    if (size == 0 || Allocator().alloc(0, name, size, &buffer->address) != 0) {
        CamOsPrintf("Failed to allocate dma buffer.\n");
        return;
    }
    buffer->size = size;
    CamOsPrintf("Allocated a BufID=%d MiuAddr=0x%llX\n", id, buffer->address);
}

void FreeNumberedBuffer(const Arguments& arguments) {
    const Guard guard(gLock);
    NumberedBuffer* buffer = FindNumberedBuffer(arguments.Number(1));
    if (buffer != nullptr && buffer->address != 0) {
        CamOsPrintf("Free BufID=%d MiuAddr=0x%llX\n", arguments.Number(1), buffer->address);
        Free(*buffer);
    }
}

void QueueNumberedBuffer(const Arguments& arguments) {
    const u32 id = arguments.Number(6);
    FrameRequest request = ParseFrame(arguments, Exposures::AsTheGroupHas);
    CamOsPrintf("Dev=%u, BufSize=%d, BufID=%d\n", request.device, request.pictureBytes, id);

    const Guard guard(gLock);
    const NumberedBuffer* buffer = FindNumberedBuffer(id);
    if (buffer != nullptr && request.bufferBytes <= buffer->size) {
        Queue(request, BusAddr{static_cast<u32>(buffer->address)});
    }
}

void ReleaseTestBuffers() {
    const Guard guard(gLock);
    gOneShotBuffers.Reset();
    std::ranges::for_each(gNumberedBuffers, Free);
}

}  // namespace vemo::vif
