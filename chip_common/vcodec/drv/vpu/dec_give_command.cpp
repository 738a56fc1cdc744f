// The settings and small requests of a decoder instance.
#include "base/math.h"
#include "base/memory.h"
#include "vcodec/drv/vpu/instance_ops.h"
#include "vcodec/hal/dma_memory.h"
#include "vcodec/hal/geometry.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kApiLog;

constexpr u32 kLastOutputOrder = 6;

bool StrideCovers(const DecInfo& info, u32 stride, u32 angle) {
    return stride >= (angle % 180 == 0 ? info.sequence.size.width : info.sequence.size.height);
}

RetCode SwitchOnRotatorStage(const DecInfo& info, bool& stage) {
    return info.rotator.stride != 0 ? Assign(stage, true) : RETCODE_ROTATOR_STRIDE_NOT_SET;
}

RetCode GiveRotatorCommand(DecInfo& info, GiveCommand command, void* param) {
    Rotator& rotator = info.rotator;
    switch (command) {
    case ENABLE_ROTATION:
        return SwitchOnRotatorStage(info, rotator.orientation.rotate);
    case DISABLE_ROTATION:
        return Assign(rotator.orientation.rotate, false);
    case ENABLE_MIRRORING:
        return SwitchOnRotatorStage(info, rotator.orientation.mirror);
    case DISABLE_MIRRORING:
        return Assign(rotator.orientation.mirror, false);
    case ENABLE_DERINGING:
        return SwitchOnRotatorStage(info, rotator.dering);
    case DISABLE_DERINGING:
        return Assign(rotator.dering, false);
    case SET_MIRROR_DIRECTION:
        return StoreAtMost(rotator.orientation.mirrorDirection, kMirrorBoth, param);
    case SET_ROTATION_ANGLE:
        return WithParam<u32>(param, [&](u32 angle) {
            const bool valid =
                IsRightAngle(angle) && (rotator.stride == 0 || StrideCovers(info, rotator.stride, angle));
            return valid ? Assign(rotator.orientation.angle, angle) : VPU_REFUSE(kLog);
        });
    case SET_ROTATOR_OUTPUT:
        rotator.outputGiven |= param != nullptr;
        return Store(rotator.output, param);
    case SET_ROTATOR_STRIDE:
        return WithParam<u32>(param, [&](u32 stride) {
            const bool valid =
                stride != 0 && IsAligned(stride, 8) && StrideCovers(info, stride, rotator.orientation.angle);
            return valid ? Assign(rotator.stride, stride) : RETCODE_INVALID_STRIDE;
        });
    default:
        return RETCODE_INVALID_COMMAND;
    }
}

RetCode GiveUserDataCommand(UserDataOptions& userData, GiveCommand command, void* param) {
    const bool bufferSet = userData.address != BusAddr{} && userData.size != 0;
    if (!bufferSet && (command == ENABLE_REP_DATA || command == SET_USER_DATA_MASK)) {
        return RETCODE_USERDATA_BUF_NOT_SET;
    }
    switch (command) {
    case ENABLE_REP_DATA:
        return Store(userData.reportEnable, param);
    case DISABLE_REP_DATA:
        return Assign(userData.reportEnable, 0);
    case SET_USER_DATA_ADDRESS:
        return WithParam<BusAddr>(param, [&](BusAddr address) {
            const bool valid = address != BusAddr{} && IsAligned(Raw(address), 8);
            return valid ? Assign(userData.address, address) : VPU_REFUSE(kLog);
        });
    case SET_USER_DATA_MASK:
        return WithParam<u32>(
            param, [&](u32 mask) { return mask != 0 ? Assign(userData.enableMask, mask) : VPU_REFUSE(kLog); });
    case SET_USER_DATA_SIZE:
        return Store(userData.size, param);
    case SET_USER_DATA_MODE:
        return StoreAtMost(userData.reportMode, 1, param);
    default:
        return RETCODE_INVALID_COMMAND;
    }
}

RetCode AllocateSideBuffer(VpuBuffer& buffer, const char* name, u32 bytes) {
    codec3_free_dma_memory(nullptr, kCore, buffer, CodecType::Decoder);
    const bool allocated =
        AllocateBuffer(nullptr, buffer, AlignUp(bytes, kPageBytes) + kPageBytes, name, CodecType::Decoder);
    return allocated ? RETCODE_SUCCESS : RETCODE_INSUFFICIENT_RESOURCE;
}

RetCode GiveSideBufferCommand(DecInfo& info, GiveCommand command, u32 index) {
    if (index >= kMaxDecFrameBuffers) {
        return VPU_REFUSE(kLog);
    }
    DecFrameBufferInfo& frames = info.frames;
    const PictureSize size{AlignUp(info.sequence.size.width, 64), AlignUp(info.sequence.size.height, 64)};
    switch (command) {
    case DEC_FREE_TABLES:
        codec3_free_dma_memory(nullptr, kCore, frames.lumaTables[index], CodecType::Decoder);
        codec3_free_dma_memory(nullptr, kCore, frames.chromaTables[index], CodecType::Decoder);
        return RETCODE_SUCCESS;
    case DEC_FREE_MOTION_VECTORS:
        codec3_free_dma_memory(nullptr, kCore, frames.motionVectors[index], CodecType::Decoder);
        return RETCODE_SUCCESS;
    case DEC_ALLOC_LUMA_TABLE:
        return AllocateSideBuffer(frames.lumaTables[index], "vde_fcty", LumaTableBytes(size));
    case DEC_ALLOC_CHROMA_TABLE:
        return AllocateSideBuffer(frames.chromaTables[index], "vde_fctc", ChromaTableBytes(size));
    default:
        return AllocateSideBuffer(frames.motionVectors[index], "vde_mv", size.width / 4 * size.height);
    }
}

RetCode ForgetFrameBuffers(DecInfo& info) {
    DecFrameBufferInfo& frames = info.frames;
    Clear(frames.decodingArea);
    Clear(frames.linearArea);
    Clear(frames.lumaTables);
    Clear(frames.chromaTables);
    Clear(frames.motionVectors);
    info.frameDisplayFlag = 0;
    // The caller has freed the frame buffers, and the firmware still holds them: no picture may start on them until a
    // new set is registered.
    info.stride = 0;
    return RETCODE_SUCCESS;
}

bool ScalerCanReach(u32 scaled, u32 source) {
    return scaled >= std::max(8u, AlignUp(source / 8, 8)) && scaled <= AlignUp(source, 8) && IsAligned(scaled, 2);
}

RetCode SetScaler(DecInfo& info, const ScalerInfo& request) {
    if (!info.sequenceKnown) {
        return RETCODE_WRONG_CALL_SEQUENCE;
    }
    const PictureSize source = info.sequence.size;
    info.scaler.enable = request.enable;
    if (request.enable == 1 &&
        !(ScalerCanReach(request.size.width, source.width) && ScalerCanReach(request.size.height, source.height))) {
        return VPU_REFUSE(kLog);
    }
    return Assign(info.scaler.size, request.size);
}

RetCode SetSramUse(VpuSecAxiInfo& secAxi, const SecAxiUse& use) {
    secAxi.useSclEnable = use.useSclEnable;
    secAxi.useBitEnable = use.useBitEnable;
    secAxi.useIpEnable = use.useIpEnable;
    secAxi.useLfRowEnable = use.useLfRowEnable;
    return RETCODE_SUCCESS;
}

RetCode GiveOptionCommand(VpuCodecInstance& instance, GiveCommand command, void* param) {
    DecInfo& info = DecInfoOf(instance);
    const bool h265 = info.openParam.bitstreamFormat == Standard::H265;
    switch (command) {
    case DEC_SET_STREAM_OPTION:
        return Store(info.options.stream, param);
    case DEC_SET_OUTPUT_OPTION:
        return Store(info.options.output, param);
    case DEC_SET_DECODE_OPTION:
        return Store(info.options.decode, param);
    case DEC_SET_CONCEALMENT:
        return Store(info.options.concealment, param);
    case DEC_SET_H265_OPTION:
        return h265 ? Store(info.options.h265, param) : RETCODE_INVALID_COMMAND;
    case DEC_SET_OUTPUT_ORDER:
        return h265 ? StoreAtMost(info.frameIndexLimit, kLastOutputOrder, param) : RETCODE_NOT_SUPPORTED_FEATURE;
    case DEC_SET_LINEAR_FORMAT:
        return Store(info.linearFormat, param);
    case DEC_SET_OPTION_FLAG:
    case DEC_CLEAR_OPTION_FLAG:
        return Assign(info.options.flag, command == DEC_SET_OPTION_FLAG);
    case DEC_ENABLE_LOW_DELAY:
    case DEC_DISABLE_LOW_DELAY:
        return Assign(info.lowDelay, command == DEC_ENABLE_LOW_DELAY);
    case DEC_ENABLE_SEQUENCE_SKIP:
        return Assign(info.sequenceSkip, true);
    case DEC_SET_UNSUPPORTED_PAIR:
        return param != nullptr ? RETCODE_NOT_SUPPORTED_FEATURE : VPU_REFUSE(kLog);
    case DEC_NO_OPERATION:
        return param != nullptr ? RETCODE_SUCCESS : VPU_REFUSE(kLog);
    case DEC_ALWAYS_FAILS:
        return RETCODE_FAILURE;
    default:
        return GiveCommonCommand(instance, info.host, info.clock, command, param);
    }
}

}  // namespace

RetCode VPU_GiveCmdDec(VpuCodecInstance* instance, GiveCommand command, void* param) {
    VPU_CHECK(CheckDecoder(instance));
    DecInfo& info = DecInfoOf(*instance);
    switch (command) {
    case ENABLE_ROTATION ... SET_ROTATOR_STRIDE:
    case ENABLE_DERINGING ... DISABLE_DERINGING:
        return GiveRotatorCommand(info, command, param);
    case ENABLE_REP_DATA ... SET_USER_DATA_MODE:
        return GiveUserDataCommand(info.userData, command, param);
    case DEC_FREE_TABLES ... DEC_ALLOC_MOTION_VECTORS:
        return WithParam<u32>(param, [&](u32 index) { return GiveSideBufferCommand(info, command, index); });
    case DEC_GET_SEQUENCE:
        return Fetch(info.sequence, param);
    case SET_SRAM_USE:
        return WithParam<SecAxiUse>(param, [&](const SecAxiUse& use) { return SetSramUse(info.secAxi, use); });
    case GET_REPORT:
        return info.stride != 0 ? Fetch(info.host.report, param) : RETCODE_WRONG_CALL_SEQUENCE;
    case DEC_GET_SAVED_OUTPUT:
        return WithParam<VpuDecOutputInfo>(param, [&](VpuDecOutputInfo& output) {
            const s32 index = output.indexFrameDisplay;
            return IsFrameIndex(index) ? Fetch(info.savedOutput[index], &output) : VPU_REFUSE(kLog);
        });
    case DEC_FREE_BUFFERS:
        FreeInstanceBuffers(nullptr, info);
        return RETCODE_SUCCESS;
    case DEC_GET_FRAME_BUFFERS:
        return Fetch(info.frames, param);
    case DEC_FORGET_FRAME_BUFFERS:
        return ForgetFrameBuffers(info);
    case DEC_SET_DISPLAY_FLAG:
        return Exchange<s32>(*instance, param, [](VpuCodecInstance& decoder, s32 index) {
            return IsFrameIndex(index) ? ProductSetDispFlag(decoder, index) : VPU_REFUSE(kLog);
        });
    case DEC_GET_SCALER_INFO:
        return Fetch(info.scaler, param);
    case DEC_SET_SCALER_INFO:
        return WithParam<ScalerInfo>(param, [&](const ScalerInfo& request) { return SetScaler(info, request); });
    case DEC_GET_VLC_INFO:
        return Exchange<VlcInfo>(*instance, param, ProductVpuDecGetVlcInfo);
    case DEC_UPDATE_VLC_INFO:
        return Exchange<VlcInfo>(*instance, param, ProductVpuDecUpdateVlcInfo);
    case DEC_UPDATE_LINEAR_INFO:
        return Exchange<VpuDecParam>(*instance, param, VfwUpdateLinearInfo);
    case DEC_GET_QUEUE_STATUS:
        return Fetch(info.queue, param);
    default:
        return GiveOptionCommand(*instance, command, param);
    }
}

}  // namespace vemo::vcodec
