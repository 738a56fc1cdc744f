// The encoder half of the VPU API.
#include "base/math.h"
#include "vcodec/drv/vpu/instance_ops.h"
#include "vcodec/hal/device.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kApiLog;

constexpr u32 kBitstreamUnit = 16;
constexpr u32 kMaxH264Qp = 51;
constexpr u32 kMaxH265Qp = 63;
constexpr u32 kFirstHeaderType = 4;
constexpr u32 kLastHeaderType = 28;

bool ForcedQpValid(const VpuCodecInstance& instance, const VpuEncParam& param) {
    if (instance.codecMode == CodecMode::H264Encoder) {
        return param.pictureQp <= kMaxH264Qp;
    }
    return param.forceQpEnable == 0 || std::max({param.forceQpI, param.forceQpP, param.forceQpB}) <= kMaxH265Qp;
}

RetCode CheckRegistration(const VpuCodecInstance& instance, u32 count, s32 stride, s32 height) {
    const EncInfo& info = EncInfoOf(instance);
    if (info.stride != 0) {
        return RETCODE_CALLED_BEFORE;
    }
    if (!info.sequenceKnown) {
        return RETCODE_WRONG_CALL_SEQUENCE;
    }
    if (count < info.sequence.minFrameBufferCount) {
        return RETCODE_INSUFFICIENT_FRAME_BUFFERS;
    }
    if (stride <= 0 || !IsAligned(stride, 8)) {
        return RETCODE_INVALID_STRIDE;
    }
    if (height < 1 || count > kMaxEncFrameBuffers) {
        return VPU_REFUSE(kLog);
    }
    return info.openParam->IsH265() && !IsAligned(stride, 32) ? RETCODE_INVALID_STRIDE : RETCODE_SUCCESS;
}

RetCode CompleteRecords(VpuCodecInstance& instance, std::span<VpuFrameBuffer> records) {
    EncInfo& info = EncInfoOf(instance);
    const VpuEncOpenParam& config = *info.openParam;
    const FrameLayout layout{info.mapType, config.srcFormat,       config.cbcrInterleave, 0,
                             info.stride,  info.frameBufferHeight, config.sourceEndian};
    const VpuFrameBuffer& first = info.frameBuffers.front();
    if (first.bufCb == kNoAddress && first.bufCr == kNoAddress) {
        info.planesDerivedHere = true;
        if (info.mapType == MapType::Linear) {
            info.frameArea = {info.frameBufferCount * ProductCalculateFrameBufSize(layout), first.bufY};
        }
    }
    return ProductVpuAllocateFramebuffer(instance, records, layout, 0);
}

RetCode RequestHeader(VpuCodecInstance& instance, const VpuEncHeaderParam& header) {
    const bool ownBuffer = EncInfoOf(instance).openParam->ringBufferEnable == 0;
    if (header.headerType < kFirstHeaderType || header.headerType > kLastHeaderType ||
        (header.headerType & kCodePictureData) != 0) {
        return VPU_REFUSE(kLog);
    }
    if (ownBuffer && (!IsAligned(Raw(header.buffer), kBitstreamUnit) || header.size == 0)) {
        return VPU_REFUSE(kLog);
    }
    return VfwVpuEncGetHeader(instance, header);
}

// The sequence was opened for a picture of one shape.
RetCode SetAngle(EncInfo& info, u32 angle) {
    const bool valid = IsRightAngle(angle) && !(info.sequenceKnown && angle % 180 != 0);
    return valid ? Assign(info.orientation.angle, angle) : VPU_REFUSE(kLog);
}

RetCode SetSramUse(VpuSecAxiInfo& secAxi, const SecAxiUse& use) {
    secAxi.useSecondEncoderLine = use.useSecondEncoderLine;
    secAxi.useThirdEncoderLine = use.useThirdEncoderLine;
    return RETCODE_SUCCESS;
}

}  // namespace

RetCode VPU_EncOpen(VpuCodecInstance* instance, VpuEncOpenParam* config, SecAxiUse& sramUse) {
    VPU_CHECK(ProductCheckEncOpenParam(config));
    CoreGuard guard;
    if (ProductVpuIsInit(kCore) == 0) {
        return RETCODE_NOT_INITIALIZED;
    }
    if (instance == nullptr) {
        return RETCODE_FAILURE;
    }
    instance->isDecoder = 0;
    sramUse.useSecondEncoderLine = 1;
    sramUse.useThirdEncoderLine = 1;
    codec3_set_sram_memory(kCore, &kDefaultSram);
    const RetCode result = ProductVpuEncBuildUpOpenParam(*instance, *config);
    if (result != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "ProductVpuEncBuildUpOpenParam error ret:%d", result);
    }
    return result;
}

RetCode VPU_EncClose(VpuCodecInstance* instance) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    CoreGuard guard(instance->coreIdx);
    return DestroyFirmwareInstance(*instance, [](VpuCodecInstance& encoder) {
        EncInfo& info = EncInfoOf(encoder);
        VfwEncStoreWritePointer(info.streamWrPtr);
        VfwEncStoreReadPointer(info.streamRdPtr);
        const RetCode result = ProductVpuEncFiniSeq(encoder);
        if (result != RETCODE_VPU_STILL_RUNNING) {
            info.streamWrPtr = VfwEncLoadWritePointer();
        }
        return result;
    });
}

RetCode VPU_EncIssueSeqInit(VpuCodecInstance* instance) {
    return IssueSequence(instance, ProductVpuEncInitSeq);
}

RetCode VPU_EncCompleteSeqInit(VpuCodecInstance* instance, VpuEncSeqInfo* sequence) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    if (sequence == nullptr) {
        return VPU_REFUSE(kLog);
    }
    EncInfo& info = EncInfoOf(*instance);
    CoreGuard guard(instance->coreIdx);
    const RetCode result = ProductVpuEncGetSeqInfo(*instance, *sequence);
    info.sequenceKnown |= result == RETCODE_SUCCESS;
    info.sequence = *sequence;
    return result;
}

RetCode VPU_EncInitInfoGet(VpuCodecInstance* instance, VpuEncSeqInfo* sequence) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    if (sequence == nullptr) {
        return VPU_REFUSE(kLog);
    }
    CoreGuard guard(instance->coreIdx);
    return ProductVpuEncSetup(*instance);
}

RetCode VPU_EncAllocateFrameBuffer(VpuCodecInstance* instance, const FrameLayout& layout, FrameSet set,
                                   std::span<VpuFrameBuffer> frames) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    if (frames.empty() || layout.stride == 0 || layout.height == 0) {
        return VPU_REFUSE(kLog);
    }
    EncInfo& info = EncInfoOf(*instance);
    if (set == FrameSet::Decoding) {
        info.planesDerivedHere = true;
        return ProductVpuAllocateFramebuffer(*instance, frames, layout, 0);
    }
    return info.stride != 0 ? ProductVpuAllocateFramebuffer(*instance, frames, layout, info.frameBufferCount)
                            : RETCODE_WRONG_CALL_SEQUENCE;
}

RetCode VPU_EncRegisterFrameBuffer(VpuCodecInstance* instance, std::span<const VpuFrameBuffer> frames, s32 stride,
                                   s32 height, MapType map) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    VPU_CHECK(CheckRegistration(*instance, frames.size(), stride, height));
    EncInfo& info = EncInfoOf(*instance);
    CoreGuard guard(instance->coreIdx);
    info.frameBufferCount = frames.size();
    info.stride = stride;
    info.frameBufferHeight = height;
    info.mapType = map;
    std::ranges::copy(frames, info.frameBuffers.begin());
    if (!info.planesDerivedHere) {
        VPU_CHECK(CompleteRecords(*instance, std::span(info.frameBuffers).first(frames.size())));
    }
    return ProductVpuRegisterFramebuffer(*instance);
}

RetCode CheckEncParam(const VpuCodecInstance& instance, const VpuEncParam* param) {
    if (param == nullptr || param->endOfSource > 1) {
        return VPU_REFUSE(LogRow::Vfun);
    }
    if (param->endOfSource == 0 && param->sourceFrame == nullptr) {
        return RETCODE_INVALID_FRAME_BUFFER;
    }
    if (param->endOfSource == 0 && param->sourceReady > 1) {
        return VPU_REFUSE(LogRow::Vfun);
    }
    if (EncInfoOf(instance).openParam->bitRate == 0 && !ForcedQpValid(instance, *param)) {
        return VPU_REFUSE(LogRow::Vfun);
    }
    if (!IsAligned(Raw(param->bitstreamBuffer), kBitstreamUnit) || param->bitstreamBufferSize == 0 ||
        !IsAligned(param->bitstreamBufferSize, kBitstreamUnit)) {
        return VPU_REFUSE(LogRow::Vfun);
    }
    return RETCODE_SUCCESS;
}

RetCode VPU_EncStartOneFrame(VpuCodecInstance* instance, const VpuEncParam* param) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    if (EncInfoOf(*instance).stride == 0) {
        return RETCODE_WRONG_CALL_SEQUENCE;
    }
    VPU_CHECK(CheckEncParam(*instance, param));
    CoreGuard guard(instance->coreIdx);
    return ProductVpuEncode(*instance, *param);
}

RetCode VPU_EncGetOutputInfo(VpuCodecInstance* instance, VpuEncOutputInfo* output) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    return Exchange<VpuEncOutputInfo>(*instance, output, ProductVpuEncGetResult);
}

RetCode VPU_BitstreamBufGet(VpuCodecInstance* instance, BitstreamState& state) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    const EncInfo& info = EncInfoOf(*instance);
    CoreGuard guard(instance->coreIdx);
    ProductVpuEncGetRdWrPtr(*instance, state.read, state.write);
    const bool wrapped = state.read > state.write;
    if (wrapped && !info.streamWraps) {
        return VPU_REFUSE(kLog);
    }
    state.bytes = state.write - state.read + (wrapped ? info.streamEnd - info.streamStart : 0);
    return RETCODE_SUCCESS;
}

RetCode VPU_EncUpdateNewBitstreamBuffer(VpuCodecInstance* instance, BusAddr address, s32 size) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    if (size < 1) {
        return VPU_REFUSE(kLog);
    }
    EncInfo& info = EncInfoOf(*instance);
    CoreGuard guard(instance->coreIdx);
    info.UseStream(address, size);
    info.streamRdPtr = address;
    return ProductVpuEncUpdateBitstreamBuffer(*instance);
}

RetCode VPU_EncSetWrPtr(VpuCodecInstance* instance, BusAddr address, bool alsoReadPointer) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    EncInfo& info = EncInfoOf(*instance);
    CoreGuard guard(instance->coreIdx);
    VfwEncStoreWritePointer(address);
    info.streamWrPtr = address;
    if (alsoReadPointer) {
        info.streamRdPtr = address;
    }
    return RETCODE_SUCCESS;
}

RetCode VPU_EncGiveCommand(VpuCodecInstance* instance, GiveCommand command, void* param) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    EncInfo& info = EncInfoOf(*instance);
    switch (command) {
    case ENABLE_ROTATION:
    case DISABLE_ROTATION:
        return Assign(info.orientation.rotate, command == ENABLE_ROTATION);
    case ENABLE_MIRRORING:
    case DISABLE_MIRRORING:
        return Assign(info.orientation.mirror, command == ENABLE_MIRRORING);
    case SET_MIRROR_DIRECTION:
        return StoreAtMost(info.orientation.mirrorDirection, kMirrorBoth, param);
    case SET_ROTATION_ANGLE:
        return WithParam<u32>(param, [&](u32 angle) { return SetAngle(info, angle); });
    case SET_SRAM_USE:
        return WithParam<SecAxiUse>(param, [&](const SecAxiUse& use) { return SetSramUse(info.secAxi, use); });
    case ENC_REQUEST_HEADER:
        return WithParam<VpuEncHeaderParam>(param,
                                            [&](const auto& header) { return RequestHeader(*instance, header); });
    case ENC_SET_SUB_FRAME_STATE: {
        CoreGuard guard(instance->coreIdx);
        return ProductVpuEncGiveCommand(*instance, command, static_cast<SubFrameState*>(param));
    }
    case ENC_SET_PARA_CHANGE:
        return WithParam<VpuEncChangeParam>(param,
                                            [&](const auto& change) { return VfwVpuEncParaChange(*instance, change); });
    case ENC_GET_QUEUE_STATUS:
        return Fetch(info.queue, param);
    case ENC_SELECT_POINTERS:
        return Store(info.pointerSelect, param);
    case ENC_GET_RELEASED_SOURCES:
        return Exchange<u32>(*instance, param, ProductVpuGetSrcBufFlag);
    default:
        return GiveCommonCommand(*instance, info.host, info.clock, command, param);
    }
}

}  // namespace vemo::vcodec
