#include "vcodec/drv/vpu/product.h"

#include "base/math.h"
#include "vcodec/hal/geometry.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Prod;

void FillRecord(const VpuCodecInstance& instance, VpuFrameBuffer& frame, const FrameLayout& layout, u32 index) {
    const bool compressed = IsCompressed(layout.mapType);
    frame.updateFbInfo = 0;
    frame.index = index;
    frame.stride = layout.stride;
    frame.height = layout.height;
    frame.mapType = layout.mapType;
    frame.format = layout.format;
    frame.nv21 = layout.nv21;
    frame.cbcrInterleave = compressed ? 1 : layout.cbcrInterleave;
    frame.endian = compressed ? kEndianNoSwap : layout.endian;
    frame.burst = 0;
    if (instance.isDecoder != 0) {
        frame.lumaBitDepth = DecInfoOf(instance).sequence.lumaBitdepth;
        frame.chromaBitDepth = DecInfoOf(instance).sequence.chromaBitdepth;
    } else {
        frame.lumaBitDepth = EncInfoOf(instance).openParam->internalBitDepth;
        frame.chromaBitDepth = frame.lumaBitDepth;
    }
}

// Either set may come first among the records. The second starts at the count for decoding.
RetCode RegisterDecoderSets(VpuCodecInstance& instance) {
    const DecInfo& info = DecInfoOf(instance);
    const std::span records(info.frames.records);
    const u32 secondSet = info.numFbsForDecoding;
    const bool linearFirst = info.wtlEnable && !IsCompressed(records.front().mapType);

    if (info.wtlEnable) {
        const auto linear = records.subspan(linearFirst ? 0 : secondSet, info.numFbsForWTL);
        if (const RetCode result = VfwVpuDecRegisterFramebuffer(instance, linear, MapType::Linear);
            result != RETCODE_SUCCESS) {
            return result;
        }
    }
    const auto compressed = records.subspan(linearFirst ? secondSet : 0, info.numFbsForDecoding);
    return VfwVpuDecRegisterFramebuffer(instance, compressed, MapType::Compressed);
}

u32 MotionVectorBytes(Standard standard, PictureSize size) {
    if (standard == Standard::H264) {
        const u32 pictureBytes = AlignUp(size.width, 32) * AlignUp(size.height, 32) * 3 / 2;
        return AlignUp(DivRoundUp(pictureBytes, 5), 8);
    }
    return standard == Standard::H265 ? DivRoundUp(size.width, 64) * DivRoundUp(size.height, 64) * 256 + 64 : 0;
}

}  // namespace

RetCode ProductVpuGetProductInfo(u32 core, VpuCoreAttr& attributes) {
    if (core != kCore) {
        return VPU_REFUSE(kLog);
    }
    attributes = CoreAttributes();
    return RETCODE_SUCCESS;
}

RetCode ProductVpuDecCheckCapability(const VpuCodecInstance& instance) {
    const DecInfo& info = DecInfoOf(instance);
    const bool knownMap = info.mapType == MapType::Linear || info.mapType == MapType::Compressed ||
                          info.mapType == MapType::CompressedLossy || info.mapType == MapType::CompressedLossyDeep;
    const bool capable = knownMap && Offers(CoreAttributes().decoderStandards, info.openParam.bitstreamFormat);
    return capable ? RETCODE_SUCCESS : RETCODE_NOT_SUPPORTED_FEATURE;
}

BusAddr ProductVpuDecGetRdPtr(VpuCodecInstance& instance) {
    DecInfo& info = DecInfoOf(instance);
    BusAddr pointer = info.streamReadAddr;
    if (VfwVpuDecGetRdPtr(instance, pointer) == RETCODE_SUCCESS &&
        info.openParam.bitstreamMode == BitstreamMode::Ring) {
        info.streamReadAddr = pointer;
    }
    return pointer;
}

RetCode ProductVpuEncGetRdWrPtr(VpuCodecInstance& instance, BusAddr& read, BusAddr& write) {
    EncInfo& info = EncInfoOf(instance);
    const RetCode result = VfwVpuEncGetRdWrPtr(instance, info.streamRdPtr, info.streamWrPtr);
    read = info.streamRdPtr;
    write = info.streamWrPtr;
    return result;
}

RetCode ProductVpuDecSetBitstreamFlag(VpuCodecInstance& instance, s32 size) {
    const bool keepsMark = size > 0 || size == kStreamDrain;
    const bool endOfStream = keepsMark ? DecInfoOf(instance).streamEnded : size == kStreamEnd;
    return VfwVpuDecSetBitstreamFlag(instance, endOfStream, size == kStreamDrain);
}

RetCode ProductVpuAllocateFramebuffer(const VpuCodecInstance& instance, std::span<VpuFrameBuffer> frames,
                                      const FrameLayout& layout, u32 startIndex) {
    const bool encoder = instance.isDecoder == 0;
    for (u32 position = 0; position < frames.size(); ++position) {
        if (frames[position].updateFbInfo == 1) {
            FillRecord(instance, frames[position], layout, startIndex + position);
        }
    }
    const MapType map = layout.mapType;
    if (map == MapType::Linear || map == MapType::LinearField || map == MapType::Compressed) {
        UpdateFrameBufferAddr(map, frames, CalcLumaSize(layout), CalcChromaSize(layout),
                              encoder ? EncInfoOf(instance).sourcePlaneOffset : 0);
    }
    for (u32 position = 0; encoder && startIndex != 0 && position < frames.size(); ++position) {
        const VpuFrameBuffer& frame = frames[position];
        VEN_DEBUG(kLog, "SOURCE FB[%02d] Y(0x%08x), Cb(0x%08x), Cr(0x%08x)", position, Raw(frame.bufY),
                  Raw(frame.bufCb), Raw(frame.bufCr));
    }
    return RETCODE_SUCCESS;
}

RetCode ProductVpuRegisterFramebuffer(VpuCodecInstance& instance) {
    if (instance.isDecoder != 0) {
        return IsCompressed(DecInfoOf(instance).mapType) ? RegisterDecoderSets(instance)
                                                         : RETCODE_NOT_SUPPORTED_FEATURE;
    }
    const EncInfo& info = EncInfoOf(instance);
    if (!IsCompressed(info.mapType)) {
        return RETCODE_NOT_SUPPORTED_FEATURE;
    }
    return VfwVpuEncRegisterFramebuffer(instance, std::span(info.frameBuffers).first(info.frameBufferCount),
                                        MapType::Compressed);
}

u32 ProductCalculateFrameBufSize(const FrameLayout& layout) {
    const u32 chromaPlanes = IsCompressed(layout.mapType) ? 1 : 2;
    return CalcLumaSize(layout) + chromaPlanes * CalcChromaSize(layout);
}

u32 ProductCalculateAuxBufferSize(AuxBuffer kind, Standard standard, PictureSize size) {
    switch (kind) {
    case AuxBuffer::MotionVectors:
        return MotionVectorBytes(standard, size);
    case AuxBuffer::LumaTable:
        return LumaTableBytes(size);
    case AuxBuffer::ChromaTable:
        return ChromaTableBytes(size);
    }
    return 0;
}

}  // namespace vemo::vcodec
