// The decoder half of the VPU's firmware.
#include <algorithm>
#include <bit>
#include <cstring>

#include "sim/vpu.h"

namespace vemo::sim {
namespace {

// The arguments of the stream commands (INIT_SEQ, DEC_PIC, UPDATE_BS), and those of UPDATE_VLC_INFO.
constexpr u32 kStreamReadPointer = 0x118;
constexpr u32 kStreamWritePointer = 0x11C;
constexpr u32 kStreamFlags = 0x120;
constexpr u32 kEndOfData = 0;        // bit of kStreamFlags
constexpr u32 kReadPointerSet = 31;  // bit of kStreamFlags
constexpr u32 kNewVlcAddress = 0x11C;
constexpr u32 kNewVlcSize = 0x120;

// The arguments of DEC_PIC; UPDATE_LINEAR_INFO changes the output's.
constexpr u32 kScaledSize = 0x154;  // width << 16 | height
constexpr u32 kOutputLuma = 0x158;
constexpr u32 kOutputChroma = 0x15C;
constexpr u32 kOutputStride = 0x164;
constexpr u32 kVlcAddress = 0x168;
constexpr u32 kVlcSize = 0x16C;
constexpr u32 kCropColumns = 0x170;  // width << 16 | x
constexpr u32 kCropLines = 0x174;    // height << 16 | y
// A linear-output query can replace these words in a waiting job; the VLC words have a command of
// their own.
constexpr u32 kLinearOutputWords[] = {kScaledSize, kOutputLuma, kOutputChroma, kOutputStride, kCropColumns, kCropLines};

// The arguments and results of the decoder's queries.
constexpr u32 kDisplaySet = 0x118;
constexpr u32 kDisplayClear = 0x11C;
constexpr u32 kQueriedPointer = 0x11C;
constexpr u32 kQueriedVlcAddress = 0x11C;
constexpr u32 kQueriedVlcSize = 0x120;

// A sequence's description.
constexpr u32 kProfile = 0x120;    // from bit 24
constexpr u32 kBitDepths = 0x124;  // luma in bits 0 to 3, chroma in bits 4 to 7
constexpr u32 kMinFrameBuffers = 0x138;
constexpr u32 kFrameBufferDelay = 0x13C;
constexpr u32 kUserDataFlags = 0x148;
constexpr u32 kPictureSize = 0x14C;  // width << 16 | height
constexpr u32 kSequenceCropLines = 0x150;
constexpr u32 kSequenceCropColumns = 0x154;

// A picture's result.
constexpr u32 kSequenceChanged = 0x144;
constexpr u32 kPictureType = 0x160;
constexpr u32 kHint = 0x168;
constexpr u32 kDecodedIndex = 0x170;
constexpr u32 kDisplayIndex = 0x174;
constexpr u32 kDisplayFlagsWord = 0x17C;
constexpr u32 kShownLuma = 0x188;
constexpr u32 kShownChroma = 0x18C;
constexpr u32 kShownCr = 0x190;
constexpr u32 kUsedVlcBuffer = 0x1AC;

// Of kPictureType.
constexpr u32 kHasIntraSlices = 0x1;
constexpr u32 kHasPredictedSlices = 0x2;
constexpr u32 kNalUnitTypeShift = 4;
constexpr u32 kH264IdrUnit = 5;
constexpr u32 kH265IdrUnit = 19;
constexpr u32 kPlainSliceUnit = 1;

constexpr u32 kNoFrame = 0xFFFFFFFF;
constexpr u32 kNoSequenceHeader = 0x5000;
constexpr u32 kNoPictureData = 0x5001;
constexpr u32 kSizeChanged = 0x10000;

// The crop is in luma samples of the scaled picture, for chroma too. A width of 0 stands for no
// crop.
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
    // Without a crop, a scaled size of 0 copies nothing; with one, both halves of `scaled` must be
    // nonzero, as they divide below.
    if (crop.width == 0) {
        crop = {0, 0, scaledWidth, scaledHeight};
    }
    for (u32 line = 0; line < crop.height / sample; ++line) {
        const u8* from = source + (crop.y / sample + line) * picture.height / scaledHeight * picture.width;
        const std::span<u8> to = memory.Dma(address + line * stride, crop.width, "VPU picture");
        for (u32 x = 0; x < crop.width; ++x) {
            // For chroma, halving gives the pair and the remainder picks Cb or Cr again. From 1920
            // to 960 wide without a crop, byte 5 lies in pair 2, which maps to pair 4, so byte 4 *
            // 2 + 1 = 9 is read.
            to[x] = from[(crop.x + x) / sample * picture.width / scaledWidth * sample + x % sample];
        }
    }
}

// Decode also calls this with a default header when it has found none, and the size is then 0.
// Multiplying the depth by 0x11 fills both 4-bit fields: 8 becomes 0x88.
Vpu::Registers Describe(const VpuPictureHeader& header) {
    return {{kProfile, header.profile << 24},
            {kBitDepths, header.bitDepth * 0x11},
            {kMinFrameBuffers, header.minFrameBuffers},
            {kFrameBufferDelay, header.frameBufferDelay},
            {kUserDataFlags, 0},
            {kPictureSize, header.width << 16 | header.height},
            {kSequenceCropLines, 0},
            {kSequenceCropColumns, 0}};
}

}  // namespace

// The stream pointers and the end flag belong to the instance, not to a job, so a new command also
// changes what jobs queued earlier see when Decode runs.
u32 Vpu::DecoderCommand(Instance& instance, u32 command) {
    switch (command) {
    case kInitSequence:
    case kCodePicture:
        if (BitOf(Get(kStreamFlags), kReadPointerSet)) {
            instance.read = Get(kStreamReadPointer);
        }
        instance.write = Get(kStreamWritePointer);
        instance.noMoreData = BitOf(Get(kStreamFlags), kEndOfData);
        return Enqueue(instance, {command, Arguments()});
    case kUpdateBitstream:
        instance.write = Get(kStreamWritePointer);
        instance.noMoreData = BitOf(Get(kStreamFlags), kEndOfData);
        Resume(instance, Waits::Data);
        return kTaken;
    case kUpdateVlcBuffer:
        // Without this wait, front() could be another job, or the queue empty. The waiting job's
        // own arguments are patched because Decode compares its size with them again.
        if (instance.waits != Waits::VlcBuffer) {
            return kUnknown;
        }
        instance.jobs.front().arguments[kVlcAddress] = Get(kNewVlcAddress);
        instance.jobs.front().arguments[kVlcSize] = Get(kNewVlcSize);
        Resume(instance, Waits::VlcBuffer);
        return kTaken;
    case kFlushInstance:
        // A refused flush must leave the read pointer alone; one that is taken drops the unread
        // data by making both pointers equal.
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
        // Clearing comes last, so a bit in both words ends up clear: flags 0b0011, set 0b0100 and
        // clear 0b0101 give 0b0010.
        instance.displayFlags = (instance.displayFlags | Get(kDisplaySet)) & ~Get(kDisplayClear);
        return Report({{kDisplayFlagsWord, instance.displayFlags}});
    case kReadPointer:
        return Report({{kQueriedPointer, instance.read}});
    case kSetReadPointer:
        instance.read = Get(kQueriedPointer);
        return kTaken;
    case kVlcInfo:
        return instance.waits == Waits::VlcBuffer
                   ? Report({{kQueriedVlcAddress, instance.jobs.front().arguments[kVlcAddress]},
                             {kQueriedVlcSize, instance.vlcWanted}})
                   : kNotReady;
    case kLinearOutput:
        for (const u32 offset : kLinearOutputWords) {
            // The front job is then the picture that Decode put back after a size change, and it
            // can be sent to an output of the new size. In other states the words are ignored, yet
            // the query succeeds.
            if (instance.waits == Waits::FrameBuffers) {
                instance.jobs.front().arguments[offset] = Get(offset);
            }
        }
        return kTaken;
    default:
        return kUnknown;
    }
}

// Joins the unread bytes into one piece, so Decode can search them without regard to the ring's
// end; nothing is consumed. Offsets are unsigned: with the ring at 0x1000, address 0xFFF gives
// 0xFFFFFFFF, which is cut to the ring's size.
std::vector<u8> Vpu::Unread(const Instance& instance) {
    const std::span<u8> ring = _chip.memory.Dma(instance.ring, instance.ringSize, "VPU bitstream");
    const auto at = [&](u32 address) { return ring.begin() + std::min<size_t>(address - instance.ring, ring.size()); };
    // A pointer outside the ring, on either side, counts as its end.
    const auto read = at(instance.read);
    const auto write = at(instance.write);
    // Equal pointers mean no data, so a ring filled to the last byte would read as empty.
    if (read <= write) {
        return {read, write};
    }
    std::vector<u8> bytes(read, ring.end());
    bytes.insert(bytes.end(), ring.begin(), write);
    return bytes;
}

// Without a pool, the picture goes to the output in the job's arguments, as index 0. With one, it
// goes to a free frame at the pool's size and stride, and those arguments are ignored.
Vpu::Registers Vpu::Show(Instance& instance, Registers& arguments, const VpuPictureHeader& header, const u8* pixels) {
    Planes planes{arguments[kOutputLuma], arguments[kOutputChroma]};
    u32 stride = arguments[kOutputStride];
    u32 scaled = arguments[kScaledSize];
    Window crop{BitsOf(arguments[kCropColumns], 0, 15), BitsOf(arguments[kCropLines], 0, 15),
                BitsOf(arguments[kCropColumns], 16, 31), BitsOf(arguments[kCropLines], 16, 31)};
    u32 index = 0;
    if (!instance.pool.empty()) {
        // A set bit marks a frame still in use, and the lowest clear one is taken: flags 0b0111
        // give index 3. The host frees a frame with a kDisplayFlags query.
        index = std::countr_one(instance.displayFlags);
        // With no frame free, nothing is copied, but Decode still finishes the picture and moves
        // past it.
        if (index >= instance.pool.size()) {
            return {{kDecodedIndex, kNoFrame}, {kDisplayIndex, kNoFrame}};
        }
        instance.displayFlags |= 1u << index;
        planes = instance.pool[index];
        stride = instance.poolStride;
        scaled = instance.poolSize;
        crop = {};
    }
    CopyPlane(_chip.memory, pixels, header, scaled, crop, planes.luma, stride, 1);
    CopyPlane(_chip.memory, pixels + header.width * header.height, header, scaled, crop, planes.chroma, stride, 2);
    return {{kDecodedIndex, index},
            {kDisplayIndex, index},
            {kShownLuma, planes.luma},
            {kShownChroma, planes.chroma},
            {kShownCr, 0}};
}

// The read pointer moves only once a picture is through, so a suspended job can run again from the
// start. The order of the tests matters: those after the data tests rely on a complete header.
void Vpu::Decode(Instance& instance, Job& job) {
    const bool headerOnly = job.command == kInitSequence;
    const std::vector<u8> data = Unread(instance);
    const auto magic = std::bit_cast<std::array<u8, 4>>(VpuPictureHeader::kMagic);
    // Without a magic, `start` is data.size() and `end` falls beyond the data, so a missing header
    // counts as missing data. Bytes before the magic, such as user data, are skipped.
    const size_t start = std::ranges::search(data, magic).begin() - data.begin();
    VpuPictureHeader header;
    size_t end = start + sizeof header;
    if (end <= data.size()) {
        std::memcpy(&header, &data[start], sizeof header);
        end += headerOnly ? 0 : header.PixelBytes();
    }

    const u32 vlcAddress = job.arguments[kVlcAddress];
    Registers result = Describe(header);
    result.merge(Registers{{kSequenceChanged, 0},
                           {kPictureType, 0},
                           {kHint, 0},
                           {kDecodedIndex, kNoFrame},
                           {kDisplayIndex, kNoFrame},
                           {kDisplayFlagsWord, instance.displayFlags},
                           {kUsedVlcBuffer, vlcAddress}});
    if (end > data.size() && !instance.noMoreData) {
        Suspend(instance, Waits::Data, kBitstream);
    } else if (end > data.size()) {
        result.merge(Registers{{kErrorReason, headerOnly ? kNoSequenceHeader : kNoPictureData}, {kResultGood, 0}});
        Finish(instance, result, headerOnly ? kSequence : kPicture);
    } else if (headerOnly) {
        // The read pointer stays before the header, because the picture command has to find the
        // same header again.
        instance.sequence = header;
        Finish(instance, result, kSequence);
    } else if (!instance.sequence || instance.sequence->width != header.width ||
               instance.sequence->height != header.height) {
        // The picture is reported, and then held until it has new frame buffers.
        instance.sequence = header;
        // The new sequence is already stored, so the sizes match when the job runs again. Suspend
        // takes no result, so the wait is set here and Finish delivers the report.
        instance.waits = Waits::FrameBuffers;
        instance.jobs.push_front(job);
        result[kSequenceChanged] = kSizeChanged;
        Finish(instance, result, kPicture);
    } else if (header.vlcBytes > job.arguments[kVlcSize]) {
        instance.vlcWanted = header.vlcBytes;
        Suspend(instance, Waits::VlcBuffer, kVlc);
    } else {
        _chip.memory.Dma(vlcAddress, job.arguments[kVlcSize], "VPU VLC buffer");
        Registers shown = Show(instance, job.arguments, header, &data[start] + sizeof header);
        // merge keeps entries that exist already, so the indices from Show win over the kNoFrame
        // defaults.
        shown.merge(result);
        // An H.265 IDR picture gives 1 | 19 << 4 = 0x131, an H.264 one 0x51, and a predicted
        // picture 2 | 1 << 4 = 0x12.
        shown[kPictureType] = header.idr != 0
                                  ? kHasIntraSlices | (instance.h265 ? kH265IdrUnit : kH264IdrUnit) << kNalUnitTypeShift
                                  : kHasPredictedSlices | kPlainSliceUnit << kNalUnitTypeShift;
        // Show may have set a bit since `result` was filled.
        shown[kDisplayFlagsWord] = instance.displayFlags;
        // `end` counts from the read pointer, skipped bytes included. In a ring of 100 bytes,
        // offset 90 plus 30 wraps to 20.
        instance.read = instance.ring + (instance.read - instance.ring + end) % instance.ringSize;
        Finish(instance, shown, kPicture);
    }
}

}  // namespace vemo::sim
