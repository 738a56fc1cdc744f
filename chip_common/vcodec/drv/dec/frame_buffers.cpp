// The frame buffers of a decoder channel: how many, how large, and their side buffers.
#include "base/math.h"
#include "vcodec/drv/dec/channel.h"
#include "vcodec/hal/dma_memory.h"
#include "vcodec/hal/geometry.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kDecoderLog;

constexpr u32 kMaxBitDepth = 8;
constexpr u32 kExtraLinearBuffers = 4;
constexpr u32 kInterpolationLines = 8;

// The counts come from the stream, so they are bounded before anything is indexed with them.
bool GetDecFrameBufNum(DecChannel& channel) {
    const VpuDecOpenParam& open = channel.Open();
    const u32 minimum = channel.sequence.minFrameBufferCount;
    const u32 hint = channel.frameBufferHint;
    const bool pooled = open.wtlEnable != 0 && channel.HasDisplayPool();
    if (minimum == 0 || minimum > kMaxDecFrames ||
        (pooled && channel.sequence.frameBufferDelay > kMaxDecFrames - kExtraLinearBuffers)) {
        return false;
    }
    if (open.inplaceMode == 0) {
        channel.compressedFbCount = hint != 0 && hint < minimum ? hint + 1 : minimum;
    } else {
        channel.compressedFbCount = open.inplaceMode;
        if (open.inplaceMode + 1 < minimum) {
            VEN_WARN(kLog, "Chn %d inplace mode(%d) but minFrameBufferCount(%d), decoder may not work well.",
                     channel.u8CtxId, open.inplaceMode, minimum);
        }
    }
    channel.linearFbCount = pooled ? channel.sequence.frameBufferDelay + kExtraLinearBuffers : 0;
    return true;
}

FrameLayout CompressedLayout(DecChannel& channel) {
    VpuDecOpenParam& open = channel.Open();
    const PictureSize size = channel.sequence.size;
    if (open.maxVerticalMV > size.height) {
        VEN_WARN(kLog, "maxVerticalMV %d exceed pic height %d, force maxVerticalMV to height", open.maxVerticalMV,
                 size.height);
        open.maxVerticalMV = size.height;
    }
    const u32 height = size.height + (open.inplaceMode != 0 ? AlignUp(open.maxVerticalMV + kInterpolationLines, 4) : 0);
    return {.mapType = MapType::Compressed,
            .format = FrameFormat::Yuv420,
            .cbcrInterleave = open.cbcrInterleave,
            .stride = CalcStride({size.width, height}, FrameFormat::Yuv420, MapType::Compressed),
            .height = AlignUp(height, 32),
            .endian = kEndianNoSwap};
}

FrameLayout LinearLayout(DecChannel& channel) {
    PictureSize size = channel.sequence.size;
    ScalerInfo scaler{};
    VPU_GiveCmdDec(channel.pHandle, DEC_GET_SCALER_INFO, &scaler);
    if (channel.scaler.enable != 0 && scaler.enable != 0) {
        size = scaler.size;
    }
    return {.mapType = MapType::Linear,
            .format = channel.linearFormat,
            .cbcrInterleave = channel.Open().cbcrInterleave,
            .nv21 = channel.Open().nv21,
            .stride = CalcStride(size, channel.linearFormat, MapType::Linear),
            .height = AlignUp(size.height, 2),
            .endian = kEndianNoSwap};
}

// The name and the lines by which log readers know the failures of each set.
struct AllocationPlaces {
    u32 allocation;
    u32 completion;
};
constexpr AllocationPlaces kCompressedPlaces{883, 897};
constexpr AllocationPlaces kLinearPlaces{943, 963};
constexpr const char* kAllocator = "AllocateDecFrameBuffer";

bool AllocateSet(DecChannel& channel, const FrameLayout& layout, u32 first, u32 count) {
    const bool compressed = IsCompressed(layout.mapType);
    const AllocationPlaces& places = compressed ? kCompressedPlaces : kLinearPlaces;
    const u32 bytes = AlignUp(VPU_GetFrameBufSize(kCore, layout), kPageBytes);
    if (bytes == 0 || static_cast<s32>(layout.stride) <= 0) {
        VEN_ERROR(kLog, "AllocateDecFrameBuffer failed! Invalid parameters: framebufStride = %d, framebufSize = %d",
                  layout.stride, bytes);
        return false;
    }
    for (u32 index = first; index < first + count; ++index) {
        const BufferName name =
            compressed ? BufferName("vde_rec", index, channel.u8CtxId) : BufferName("vde_disp", index);
        VpuBuffer& memory = channel.frameMemory[index];
        if (!AllocateBuffer(&channel, memory, bytes, name, CodecType::Decoder)) {
            VEN_ERROR(kLog, "%s:%d fail to allocate frame buffer", kAllocator, places.allocation);
            return false;
        }
        channel.frames[index] = {.bufY = memory.phys_addr,
                                 .bufCb = kNoAddress,
                                 .bufCr = kNoAddress,
                                 .width = channel.sequence.size.width,
                                 .size = bytes,
                                 .updateFbInfo = 1};
    }
    const auto set = std::span(channel.frames).subspan(first, count);
    if (const RetCode result = VPU_DecAllocateFrameBuffer(channel.pHandle, layout, FrameSet::Decoding, set)) {
        if (compressed) {
            VEN_ERROR(kLog, "%s:%d failed to VPU_DecAllocateFrameBuffer(), ret(%d)", kAllocator, places.completion,
                      result);
        } else {
            VEN_ERROR(kLog, "%s:%d failed to VPU_DecAllocateFrameBuffer() ret:%d", kAllocator, places.completion,
                      result);
        }
        return false;
    }
    return true;
}

bool AllocateDecFrameBuffer(DecChannel& channel) {
    channel.framebufStride = AlignUp(channel.sequence.size.width, 32);
    Clear(channel.frames);
    VEN_INFO(kLog, "ALLOC MEM - FB compressedFbCount:%d linearFbCount:%d", channel.compressedFbCount,
             channel.linearFbCount);
    return AllocateSet(channel, CompressedLayout(channel), 0, channel.compressedFbCount) &&
           (channel.linearFbCount == 0 ||
            AllocateSet(channel, LinearLayout(channel), channel.compressedFbCount, channel.linearFbCount));
}

u32 MotionVectorBytes(Standard standard, PictureSize size) {
    if (standard == Standard::H265) {
        return ProductCalculateAuxBufferSize(AuxBuffer::MotionVectors, standard, size);
    }
    constexpr u32 kBytesPerMacroblock = 80;
    constexpr u32 kSpareMacroblocks = 16;
    return (DivRoundUp(size.height, 16) * (AlignUp(size.width, 256) / 16) + kSpareMacroblocks) * kBytesPerMacroblock;
}

bool VEMO_VDEC_AllocMemory(DecChannel& channel) {
    DecInfo& info = channel.Info();
    const u32 inplaceMode = channel.Open().inplaceMode;
    u32& count = info.sequence.minFrameBufferCount;
    if (inplaceMode != 0 && inplaceMode + 1 > count) {
        VEN_WARN(kLog, "Chn %d inplace mode(%d)+1 > minFrameBufferCount(%d)", channel.u8CtxId, inplaceMode, count);
        count = inplaceMode + 1;
    }
    const PictureSize size = info.sequence.size;
    const struct {
        SideBuffers& buffers;
        const char* kind;
        const char* trace;
        u32 bytes;
    } sides[] = {
        {info.frames.motionVectors, "vde_mv", "ALLOC MEM - MV",
         MotionVectorBytes(channel.Open().bitstreamFormat, size)},
        {info.frames.lumaTables, "vde_fcty", "ALLOC MEM - FBC Y TBL", LumaTableBytes(size)},
        {info.frames.chromaTables, "vde_fctc", "ALLOC MEM - FBC C TBL", ChromaTableBytes(size)},
    };
    for (const auto& side : sides) {
        VEN_DEBUG(kLog, "%s", side.trace);
        for (u32 index = 0; index < count; ++index) {
            VpuBuffer& buffer = side.buffers[index];
            if (buffer.size == 0 &&
                !AllocateBuffer(&channel, buffer, AlignUp(side.bytes, kPageBytes) + kPageBytes,
                                BufferName(side.kind, index, channel.u8CtxId), CodecType::Decoder)) {
                return false;
            }
        }
    }
    return true;
}

s32 AllocateAndRegister(DecChannel& channel) {
    if (!GetDecFrameBufNum(channel)) {
        VEN_ERROR(kLog, "GetDecFrameBufNum failed");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (!AllocateDecFrameBuffer(channel)) {
        VEN_ERROR(kLog, "AllocateDecFrameBuffer failed");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (!VEMO_VDEC_AllocMemory(channel)) {
        VEN_ERROR(kLog, "VEMO_VDEC_AllocMemory failed");
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    if (const RetCode result = VPU_DecRegisterFrameBufferEx(
            channel.pHandle, channel.frames.data(), channel.compressedFbCount, channel.linearFbCount,
            channel.framebufStride, channel.sequence.size.height, MapType::Compressed)) {
        VEN_ERROR(kLog, "%s:%d Failed to VPU_DecRegisterFrameBufferEx(%d)", __func__, __LINE__, result);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    return VEMO_CODEC_OK;
}

}  // namespace

bool CheckDecResolution(const DecChannel& channel) {
    const VpuDecSeqInfo& sequence = channel.sequence;
    const PictureSize limit = Device().maxDecodeSize;
    if (!FitsLimit(sequence.size, limit)) {
        VEN_ERROR(kLog, "chn=%d invalid decoder resolution=%d:%d max=%d:%d.", channel.u8CtxId, sequence.size.width,
                  sequence.size.height, limit.width, limit.height);
        return false;
    }
    if (sequence.lumaBitdepth > kMaxBitDepth || sequence.chromaBitdepth > kMaxBitDepth) {
        VEN_ERROR(kLog, "Bit depth exceeds MAX_LUMA_CHROMA_BIT_DEPTH: lumaBitdepth = %d, chromaBitdepth = %d",
                  sequence.lumaBitdepth, sequence.chromaBitdepth);
        return false;
    }
    return true;
}

s32 SetUpFrameBuffers(DecChannel& channel) {
    const s32 result = AllocateAndRegister(channel);
    if (result != VEMO_CODEC_OK) {
        DropFrameBuffers(channel);
    }
    return result;
}

void FreeDecMvFbcBuffers(DecChannel& channel) {
    FreeSideBuffers(&channel, channel.Info().frames);
}

void ReleaseDecFrameBuffer(DecChannel& channel) {
    for (VpuBuffer& memory : channel.frameMemory) {
        codec3_free_dma_memory(&channel, kCore, memory, CodecType::Decoder);
    }
}

void DropFrameBuffers(DecChannel& channel) {
    ReleaseDecFrameBuffer(channel);
    FreeDecMvFbcBuffers(channel);
    VPU_GiveCmdDec(channel.pHandle, DEC_FORGET_FRAME_BUFFERS);
}

}  // namespace vemo::vcodec
