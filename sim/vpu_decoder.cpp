// The decoder half of the VPU's firmware.
#include <algorithm>
#include <bit>
#include <cstring>

#include "sim/vpu.h"

namespace vemo::sim {
namespace {

constexpr u32 kNoFrame = 0xFFFFFFFF;
constexpr u32 kNoSequenceHeader = 0x5000;
constexpr u32 kNoPictureData = 0x5001;
constexpr u32 kSizeChanged = 0x10000;

struct Window {
    u32 x;
    u32 y;
    u32 width;
    u32 height;
};

// Scales to the nearest sample and crops. `sample` is 2 for a plane of Cb-Cr pairs, which has half the lines.
void CopyPlane(Memory& memory, const u8* source, const VpuPictureHeader& picture, u32 scaled, Window crop, u32 address,
               u32 stride, u32 sample) {
    const u32 scaledWidth = BitsOf(scaled, 16, 31);
    const u32 scaledHeight = BitsOf(scaled, 0, 15);
    if (crop.width == 0) {
        crop = {0, 0, scaledWidth, scaledHeight};
    }
    for (u32 line = 0; line < crop.height / sample; ++line) {
        const u8* from = source + (crop.y / sample + line) * picture.height / scaledHeight * picture.width;
        const std::span<u8> to = memory.Dma(address + line * stride, crop.width, "VPU picture");
        for (u32 x = 0; x < crop.width; ++x) {
            to[x] = from[(crop.x + x) / sample * picture.width / scaledWidth * sample + x % sample];
        }
    }
}

Vpu::Registers Describe(const VpuPictureHeader& header) {
    return {{0x120, header.profile << 24},
            {0x124, header.bitDepth * 0x11},
            {0x138, header.minFrameBuffers},
            {0x13C, header.frameBufferDelay},
            {0x148, 0},
            {0x14C, header.width << 16 | header.height},
            {0x150, 0},
            {0x154, 0}};
}

}  // namespace

u32 Vpu::DecoderCommand(Instance& instance, u32 command) {
    switch (command) {
    case kInitSequence:
    case kCodePicture:
        if (BitOf(Get(0x120), 31)) {
            instance.read = Get(0x118);
        }
        instance.write = Get(0x11C);
        instance.noMoreData = BitOf(Get(0x120), 0);
        return Enqueue(instance, {command, Arguments()});
    case kUpdateBitstream:
        instance.write = Get(0x11C);
        instance.noMoreData = BitOf(Get(0x120), 0);
        Resume(instance, Waits::Data);
        return kTaken;
    case kUpdateVlcBuffer:
        if (instance.waits != Waits::VlcBuffer) {
            return kUnknown;
        }
        instance.jobs.front().arguments[0x168] = Get(0x11C);
        instance.jobs.front().arguments[0x16C] = Get(0x120);
        Resume(instance, Waits::VlcBuffer);
        return kTaken;
    case kFlushInstance:
        if (const u32 refusal = Stop(instance)) {
            return refusal;
        }
        instance.read = instance.write;
        return kTaken;
    default:
        return kUnknown;
    }
}

u32 Vpu::DecoderQuery(Instance& instance, u32 option) {
    switch (option) {
    case kDisplayFlags:
        instance.displayFlags = (instance.displayFlags | Get(0x118)) & ~Get(0x11C);
        return Report({{0x17C, instance.displayFlags}});
    case kReadPointer:
        return Report({{0x11C, instance.read}});
    case kSetReadPointer:
        instance.read = Get(0x11C);
        return kTaken;
    case kVlcInfo:
        return instance.waits == Waits::VlcBuffer
                   ? Report({{0x11C, instance.jobs.front().arguments[0x168]}, {0x120, instance.vlcWanted}})
                   : kNotReady;
    case kLinearOutput:
        for (const u32 offset : {0x154, 0x158, 0x15C, 0x164, 0x170, 0x174}) {
            if (instance.waits == Waits::FrameBuffers) {
                instance.jobs.front().arguments[offset] = Get(offset);
            }
        }
        return kTaken;
    default:
        return kUnknown;
    }
}

std::vector<u8> Vpu::Unread(const Instance& instance) {
    const std::span<u8> ring = _chip.memory.Dma(instance.ring, instance.ringSize, "VPU bitstream");
    const auto at = [&](u32 address) { return ring.begin() + std::min<size_t>(address - instance.ring, ring.size()); };
    // A pointer outside the ring, on either side, counts as its end.
    const auto read = at(instance.read);
    const auto write = at(instance.write);
    if (read <= write) {
        return {read, write};
    }
    std::vector<u8> bytes(read, ring.end());
    bytes.insert(bytes.end(), ring.begin(), write);
    return bytes;
}

Vpu::Registers Vpu::Show(Instance& instance, Registers& arguments, const VpuPictureHeader& header, const u8* pixels) {
    Planes planes{arguments[0x158], arguments[0x15C]};
    u32 stride = arguments[0x164];
    u32 scaled = arguments[0x154];
    Window crop{BitsOf(arguments[0x170], 0, 15), BitsOf(arguments[0x174], 0, 15), BitsOf(arguments[0x170], 16, 31),
                BitsOf(arguments[0x174], 16, 31)};
    u32 index = 0;
    if (!instance.pool.empty()) {
        index = std::countr_one(instance.displayFlags);
        if (index >= instance.pool.size()) {
            return {{0x170, kNoFrame}, {0x174, kNoFrame}};
        }
        instance.displayFlags |= 1u << index;
        planes = instance.pool[index];
        stride = instance.poolStride;
        scaled = instance.poolSize;
        crop = {};
    }
    CopyPlane(_chip.memory, pixels, header, scaled, crop, planes.luma, stride, 1);
    CopyPlane(_chip.memory, pixels + header.width * header.height, header, scaled, crop, planes.chroma, stride, 2);
    return {{0x170, index}, {0x174, index}, {0x188, planes.luma}, {0x18C, planes.chroma}, {0x190, 0}};
}

void Vpu::Decode(Instance& instance, Job& job) {
    const bool headerOnly = job.command == kInitSequence;
    const std::vector<u8> data = Unread(instance);
    const auto magic = std::bit_cast<std::array<u8, 4>>(VpuPictureHeader::kMagic);
    const size_t start = std::ranges::search(data, magic).begin() - data.begin();
    VpuPictureHeader header;
    size_t end = start + sizeof header;
    if (end <= data.size()) {
        std::memcpy(&header, &data[start], sizeof header);
        end += headerOnly ? 0 : header.PixelBytes();
    }

    const u32 vlcAddress = job.arguments[0x168];
    Registers result = Describe(header);
    result.merge(Registers{{0x144, 0},
                           {0x160, 0},
                           {0x168, 0},
                           {0x170, kNoFrame},
                           {0x174, kNoFrame},
                           {0x17C, instance.displayFlags},
                           {0x1AC, vlcAddress}});
    if (end > data.size() && !instance.noMoreData) {
        Suspend(instance, Waits::Data, kBitstream);
    } else if (end > data.size()) {
        result.merge(Registers{{0x1D8, headerOnly ? kNoSequenceHeader : kNoPictureData}, {0x1DC, 0}});
        Finish(instance, result, headerOnly ? kSequence : kPicture);
    } else if (headerOnly) {
        instance.sequence = header;
        Finish(instance, result, kSequence);
    } else if (!instance.sequence || instance.sequence->width != header.width ||
               instance.sequence->height != header.height) {
        // The picture is reported, and then held until it has new frame buffers.
        instance.sequence = header;
        instance.waits = Waits::FrameBuffers;
        instance.jobs.push_front(job);
        result[0x144] = kSizeChanged;
        Finish(instance, result, kPicture);
    } else if (header.vlcBytes > job.arguments[0x16C]) {
        instance.vlcWanted = header.vlcBytes;
        Suspend(instance, Waits::VlcBuffer, kVlc);
    } else {
        _chip.memory.Dma(vlcAddress, job.arguments[0x16C], "VPU VLC buffer");
        Registers shown = Show(instance, job.arguments, header, &data[start] + sizeof header);
        shown.merge(result);
        shown[0x160] = header.idr != 0 ? 1 | (instance.h265 ? 19 : 5) << 4 : 2 | 1 << 4;
        shown[0x17C] = instance.displayFlags;
        instance.read = instance.ring + (instance.read - instance.ring + end) % instance.ringSize;
        Finish(instance, shown, kPicture);
    }
}

}  // namespace vemo::sim
