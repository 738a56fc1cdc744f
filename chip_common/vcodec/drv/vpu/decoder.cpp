// The decoder half of the VPU API: an instance's life, its frame buffers and its bitstream buffer.
#include "base/math.h"
#include "base/memory.h"
#include "vcodec/drv/vpu/instance_ops.h"
#include "vcodec/hal/debug.h"
#include "vcodec/hal/dma_memory.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kApiLog;

bool IsRing(const DecInfo& info) {
    return info.openParam.bitstreamMode == BitstreamMode::Ring;
}

// Whatever an earlier stream left behind is forgotten; the settings of the give commands stay.
void StartStream(DecInfo& info) {
    const VpuDecOpenParam& open = info.openParam;
    info.streamStart = open.bitstreamBuffer;
    info.streamSize = open.bitstreamBufferSize;
    info.streamEnd = info.streamStart + info.streamSize;
    info.streamReadAddr = info.streamStart;
    info.streamWrPtr = info.streamStart;
    info.readPointerFromHost = false;
    info.wtlEnable = open.wtlEnable == 1;
    info.wtlMode = info.wtlEnable ? open.wtlMode : 0;
    info.displayPool = open.displayPool == 1;
    info.rotator.orientation.mirrorDirection = 0;
    info.linearStrideIndex = kNoFrame;
    info.compressedStrideIndex = kNoFrame;
    info.sequenceKnown = false;
    info.stride = 0;
    info.frameDisplayFlag = 0;
}

// A ring keeps one byte free, to tell full from empty.
u32 FreeRoom(const DecInfo& info, BusAddr read) {
    const u32 toEnd = info.streamEnd - info.streamWrPtr;
    if (!IsRing(info)) {
        return toEnd;
    }
    if (read < info.streamStart || read > info.streamEnd) {
        return 0;
    }
    const u32 gap = read > info.streamWrPtr ? read - info.streamWrPtr : toEnd + (read - info.streamStart);
    const u32 reserve = 2 * CoreAttributes().bitstreamMargin + 1;
    return gap > reserve ? gap - reserve : 0;
}

RetCode AdvanceWritePointer(DecInfo& info, u32 size) {
    const bool overruns = info.streamReadAddr > info.streamWrPtr && info.streamReadAddr - info.streamWrPtr <= size;
    if (overruns || size > FreeRoom(info, info.streamReadAddr)) {
        return VPU_REFUSE(kLog);
    }
    const u32 offset = info.streamWrPtr - info.streamStart + size;
    info.streamWrPtr = info.streamStart + (IsRing(info) ? offset % info.streamSize : offset);
    return RETCODE_SUCCESS;
}

void DeriveRecords(VpuCodecInstance& instance, std::span<VpuFrameBuffer> records, u32 linearCount) {
    const DecInfo& info = DecInfoOf(instance);
    const VpuDecOpenParam& open = info.openParam;
    const bool deep = info.sequence.lumaBitdepth > 8 || info.sequence.chromaBitdepth > 8;
    for (VpuFrameBuffer& record : records) {
        record.updateFbInfo = 1;
    }

    FrameLayout layout{info.mapType,        deep ? FrameFormat::Yuv420Deep : FrameFormat::Yuv420,
                       open.cbcrInterleave, open.nv21,
                       info.stride,         info.frameBufferHeight,
                       open.frameEndian};
    ProductVpuAllocateFramebuffer(instance, records.first(info.numFbsForDecoding), layout, 0);

    layout.mapType = info.wtlMode == kLinearFrameMode ? MapType::Linear : MapType::LinearField;
    layout.format = info.linearFormat;
    ProductVpuAllocateFramebuffer(instance, records.last(linearCount), layout, 0);
}

RetCode DecRegisterFrameBuffer(VpuCodecInstance& instance, const VpuFrameBuffer* frames, u32 numFbsForDecoding,
                               u32 numFbsForWTL, u32 stride, u32 height, MapType map) {
    if (numFbsForDecoding > kMaxDecFrames || numFbsForWTL > kMaxDecFrames) {
        return VPU_REFUSE(kLog);
    }
    DecInfo& info = DecInfoOf(instance);
    info.frameBufferCount = numFbsForDecoding + numFbsForWTL;
    info.numFbsForDecoding = numFbsForDecoding;
    info.numFbsForWTL = info.displayPool ? numFbsForWTL : 0;
    info.stride = stride;
    info.frameBufferHeight = height;
    info.mapType = map;

    VPU_CHECK(ProductVpuDecCheckCapability(instance));
    if (!info.sequenceKnown) {
        return RETCODE_WRONG_CALL_SEQUENCE;
    }
    if (stride < info.sequence.size.width || !IsAligned(stride, 8) || height < info.sequence.size.height) {
        return RETCODE_INVALID_STRIDE;
    }

    CoreGuard guard(instance.coreIdx);
    Clear(info.frames.records);
    const auto records = std::span(info.frames.records).first(info.frameBufferCount);
    if (frames != nullptr) {
        std::copy_n(frames, records.size(), records.begin());
    } else {
        DeriveRecords(instance, records, numFbsForWTL);
    }
    info.decodingAreaAddress = info.frames.records.front().bufY;
    return ProductVpuRegisterFramebuffer(instance);
}

}  // namespace

RetCode CheckDecoder(const VpuCodecInstance* instance) {
    if (CheckInstanceValidity(instance) != RETCODE_SUCCESS || instance->inUse == 0) {
        return RETCODE_INVALID_HANDLE;
    }
    return ProductVpuDecCheckCapability(*instance);
}

void FreeSideBuffers(void* owner, DecFrameBufferInfo& frames) {
    for (SideBuffers* buffers : {&frames.motionVectors, &frames.lumaTables, &frames.chromaTables}) {
        for (VpuBuffer& buffer : *buffers) {
            codec3_free_dma_memory(owner, kCore, buffer, CodecType::Decoder);
        }
    }
}

void FreeInstanceBuffers(void* owner, DecInfo& info) {
    if (!info.keepDecodingArea) {
        codec3_free_dma_memory(owner, kCore, info.frames.decodingArea, CodecType::Decoder);
    }
    FreeSideBuffers(owner, info.frames);
    if (!info.keepLinearArea) {
        codec3_free_dma_memory(owner, kCore, info.frames.linearArea, CodecType::Decoder);
    }
    codec3_free_dma_memory(owner, kCore, info.frames.postProcessArea, CodecType::Decoder);
}

RetCode VPU_DecOpen(VpuCodecInstance& instance) {
    DecInfo& info = DecInfoOf(instance);
    VPU_CHECK(ProductCheckDecOpenParam(&info.openParam));
    CoreGuard guard(instance.coreIdx);
    if (ProductVpuIsInit(instance.coreIdx) == 0) {
        return RETCODE_NOT_INITIALIZED;
    }
    instance.isDecoder = 1;
    instance.codecMode =
        info.openParam.bitstreamFormat == Standard::H265 ? CodecMode::H265Decoder : CodecMode::H264Decoder;
    StartStream(info);
    return ProductVpuDecBuildUpOpenParam(instance, info.openParam);
}

RetCode VPU_DecClose(void* owner, VpuCodecInstance* instance) {
    VPU_CHECK(CheckDecoder(instance));
    RetCode result;
    {
        CoreGuard guard(instance->coreIdx);
        result = DestroyFirmwareInstance(*instance, ProductVpuDecFiniSeq);
    }
    if (result != RETCODE_VPU_STILL_RUNNING) {
        FreeInstanceBuffers(owner, DecInfoOf(*instance));
    }
    return result;
}

RetCode VPU_DecIssueSeqInit(VpuCodecInstance* instance) {
    return IssueSequence(instance, ProductVpuDecInitSeq);
}

RetCode VPU_DecCompleteSeqInit(VpuCodecInstance* instance, VpuDecSeqInfo* sequence) {
    VPU_CHECK(CheckDecoder(instance));
    if (sequence == nullptr) {
        return VPU_REFUSE(kLog);
    }
    DecInfo& info = DecInfoOf(*instance);
    CoreGuard guard(instance->coreIdx);
    const RetCode result = ProductVpuDecGetSeqInfo(*instance, *sequence);
    info.sequenceKnown |= result == RETCODE_SUCCESS;
    sequence->rdPtr = ProductVpuDecGetRdPtr(*instance);
    sequence->wrPtr = info.streamWrPtr;
    info.sequence = *sequence;
    return result;
}

RetCode VPU_DecSetEscSeqInit(VpuCodecInstance* instance, bool escape) {
    VPU_CHECK(CheckDecoder(instance));
    DecInfo& info = DecInfoOf(*instance);
    return IsRing(info) ? Assign(info.escapeSeqInit, escape) : VPU_REFUSE(kLog);
}

RetCode VPU_DecGetInitialInfo(VpuCodecInstance* instance, VpuDecSeqInfo* sequence) {
    VPU_CHECK(CheckDecoder(instance));
    if (sequence == nullptr) {
        return VPU_REFUSE(kLog);
    }
    if (DecBitstreamBufEmpty(DecInfoOf(*instance))) {
        return RETCODE_WRONG_CALL_SEQUENCE;
    }
    VPU_CHECK(VPU_DecIssueSeqInit(instance));
    const s32 reasons = VPU_WaitInterruptEx(*instance, __VPU_BUSY_TIMEOUT);
    if (reasons == -1) {
        return RETCODE_VPU_RESPONSE_TIMEOUT;
    }
    VPU_ClearInterruptEx(*instance, reasons);
    return VPU_DecCompleteSeqInit(instance, sequence);
}

RetCode VPU_DecAllocateFrameBuffer(VpuCodecInstance* instance, const FrameLayout& layout, FrameSet set,
                                   std::span<VpuFrameBuffer> frames) {
    VPU_CHECK(CheckDecoder(instance));
    if (frames.data() == nullptr) {
        return VPU_REFUSE(kLog);
    }
    DecInfo& info = DecInfoOf(*instance);
    const bool callerOwns = !frames.empty() && frames.front().updateFbInfo == 1;
    if (set == FrameSet::Decoding) {
        info.keepDecodingArea |= callerOwns;
        info.decodingAreaAddress = info.frames.decodingArea.phys_addr;
        return ProductVpuAllocateFramebuffer(*instance, frames, layout, 0);
    }
    if (set != FrameSet::PostProcessing) {
        return RETCODE_SUCCESS;
    }
    if (info.frameBufferCount == 0) {
        return RETCODE_WRONG_CALL_SEQUENCE;
    }
    info.keepLinearArea = callerOwns;
    return ProductVpuAllocateFramebuffer(*instance, frames, layout, info.numFbsForDecoding);
}

RetCode VPU_DecRegisterFrameBufferEx(VpuCodecInstance* instance, const VpuFrameBuffer* frames, u32 numFbsForDecoding,
                                     u32 numFbsForWTL, u32 stride, u32 height, MapType map) {
    VPU_CHECK(CheckDecoder(instance));
    return DecRegisterFrameBuffer(*instance, frames, numFbsForDecoding, numFbsForWTL, stride, height, map);
}

RetCode VPU_DecRegisterFrameBuffer(VpuCodecInstance* instance, const VpuFrameBuffer* frames, u32 count, u32 stride,
                                   u32 height, MapType map) {
    VPU_CHECK(CheckDecoder(instance));
    const u32 linearCount = DecInfoOf(*instance).wtlEnable ? count : 0;
    return DecRegisterFrameBuffer(*instance, frames, count, linearCount, stride, height, map);
}

RetCode VPU_DecGetFrameBuffer(VpuCodecInstance* instance, s32 index, VpuFrameBuffer* frame) {
    VPU_CHECK(CheckDecoder(instance));
    const DecInfo& info = DecInfoOf(*instance);
    if (static_cast<u32>(index) >= info.frameBufferCount) {
        return VPU_REFUSE(kLog);
    }
    return Fetch(info.frames.records[index], frame);
}

RetCode VPU_DecGetBitstreamBuffer(VpuCodecInstance& instance, BitstreamState& state) {
    const DecInfo& info = DecInfoOf(instance);
    CoreGuard guard(instance.coreIdx);
    const BusAddr read = ProductVpuDecGetRdPtr(instance);
    state = {read, info.streamWrPtr, FreeRoom(info, read)};
    if (!IsRing(info) && info.readPointerFromHost) {
        VEN_WARN(kLog, "pDecoderInfomation->streamReadAddr:0x%x fw rdPtr:0x%x confused, return invalid rdPtr",
                 Raw(info.streamReadAddr), Raw(read));
        state.read = BusAddr{};
    }
    return RETCODE_SUCCESS;
}

RetCode VPU_DecUpdateBitstreamBuffer(VpuCodecInstance* instance, s32 size) {
    VPU_CHECK(CheckDecoder(instance));
    DecInfo& info = DecInfoOf(*instance);
    CoreGuard guard(instance->coreIdx);
    const BusAddr before = info.streamWrPtr;
    if (size > 0) {
        VPU_CHECK(AdvanceWritePointer(info, size));
    }
    const RetCode result = ProductVpuDecSetBitstreamFlag(*instance, size);
    if (result != RETCODE_SUCCESS) {
        // The caller will declare the same bytes again.
        info.streamWrPtr = before;
    }
    return result;
}

RetCode VPU_DecSetRdPtr(VpuCodecInstance* instance, BusAddr address, bool alsoWritePointer) {
    VPU_CHECK(CheckDecoder(instance));
    DecInfo& info = DecInfoOf(*instance);
    // Whole pictures may fill the buffer, so there a pointer can rest at its very end.
    if (address < info.streamStart || address > info.streamEnd || (address == info.streamEnd && IsRing(info))) {
        return VPU_REFUSE(kLog);
    }
    CoreGuard guard(instance->coreIdx);
    if (IsRing(info)) {
        VPU_CHECK(VfwVpuDecSetRdPtr(*instance, address));
    }
    info.streamReadAddr = address;
    if (alsoWritePointer) {
        info.streamWrPtr = address;
    }
    info.readPointerFromHost = true;
    return RETCODE_SUCCESS;
}

RetCode VPU_DecStartOneFrame(VpuCodecInstance* instance, const VpuDecParam& param) {
    VPU_CHECK(CheckDecoder(instance));
    DecInfo& info = DecInfoOf(*instance);
    if (info.stride == 0) {
        return RETCODE_WRONG_CALL_SEQUENCE;
    }
    CoreGuard guard(instance->coreIdx);
    info.frameStart = info.streamReadAddr;
    return ProductVpuDecode(*instance, param);
}

RetCode VPU_DecFrameBufferFlush(VpuCodecInstance* instance, u32* count) {
    constexpr u32 kFlushLogCode = 8;
    VPU_CHECK(CheckDecoder(instance));
    CoreGuard guard(instance->coreIdx);
    VPU_CHECK(ProductVpuDecFlush(*instance));
    if (count != nullptr) {
        *count = 0;
    }
    LogCommand(*instance, kFlushLogCode, LogPhase::End);
    return RETCODE_SUCCESS;
}

RetCode VPU_DecClrDispFlag(VpuCodecInstance* instance, s32 index) {
    VPU_CHECK(CheckDecoder(instance));
    const DecInfo& info = DecInfoOf(*instance);
    if (static_cast<u32>(index) >= (info.wtlEnable ? info.numFbsForWTL : info.numFbsForDecoding)) {
        return VPU_REFUSE(kLog);
    }
    CoreGuard guard(instance->coreIdx);
    return ProductClrDispFlag(*instance, index);
}

}  // namespace vemo::vcodec
