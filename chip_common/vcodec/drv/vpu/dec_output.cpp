// Completes a decoder's picture result with what the host remembers: crops, sizes and the frame to show.
#include "vcodec/drv/vpu/instance_ops.h"

namespace vemo::vcodec {
namespace {

// The sequence has changed only in things that leave the frame buffers as they are.
constexpr u32 kChangeWithinSequence = 0x20000;

// Half a turn leaves left and right alone.
Edges Rotated(const Edges& crop, u32 angle, PictureSize size) {
    switch (angle) {
    case 90:
        return {crop.top, size.width - crop.right, crop.bottom, size.width - crop.left};
    case 180:
        return {crop.left, size.height - crop.bottom, crop.right, size.height - crop.top};
    case 270:
        return {size.height - crop.bottom, crop.left, size.height - crop.top, crop.right};
    default:
        return crop;
    }
}

Edges Transformed(const Edges& saved, const Orientation& orientation, PictureSize size) {
    Edges crop = Rotated(saved, orientation.ActiveAngle(), size);
    if (orientation.SwapsAxes()) {
        std::swap(size.width, size.height);
    }
    if ((orientation.ActiveMirror() & kMirrorVertical) != 0) {
        crop = {crop.left, size.height - crop.bottom, crop.right, size.height - crop.top};
    }
    if ((orientation.ActiveMirror() & kMirrorHorizontal) != 0) {
        crop = {size.width - crop.right, crop.top, size.width - crop.left, crop.bottom};
    }
    return crop;
}

void DescribeDisplay(const DecInfo& info, VpuDecOutputInfo& output) {
    if (!IsFrameIndex(output.indexFrameDisplay)) {
        if (info.rotator.Active()) {
            output.dispPicWidth = output.decPicWidth;
            output.dispPicHeight = output.decPicHeight;
        }
        return;
    }
    const bool justDecoded = output.indexFrameDisplay == output.indexFrameDecoded;
    const VpuDecOutputInfo& shown = justDecoded ? output : info.savedOutput[output.indexFrameDisplay];
    output.displayCrop =
        Transformed(shown.decodedCrop, info.rotator.orientation, {output.decPicWidth, output.decPicHeight});
    output.dispPicWidth = shown.decPicWidth;
    output.dispPicHeight = shown.decPicHeight;
    output.displayTemporalId = shown.temporalId;
    output.displayWarnInfo = shown.warnInfo;
    output.displayErrorReason = shown.errorReason;

    const ScalerInfo& scaler = info.scaler;
    if (scaler.enable != 0 && scaler.size.width != 0 && scaler.size.height != 0) {
        output.dispPicWidth = output.displayCrop.right = scaler.size.width;
        output.dispPicHeight = output.displayCrop.bottom = scaler.size.height;
    }
}

void DescribeStream(VpuCodecInstance& instance, VpuDecOutputInfo& output) {
    DecInfo& info = DecInfoOf(instance);
    const BusAddr read = ProductVpuDecGetRdPtr(instance);
    info.frameDisplayFlag = VfwDecDisplayFlags();
    info.frameEnd = read;

    const bool wrapped = read < info.frameStart;
    output.consumedByte = read - info.frameStart + (wrapped ? info.streamSize : 0);
    output.rdPtr = read;
    output.wrPtr = info.streamWrPtr;
    output.frameDisplayFlag = info.frameDisplayFlag;
}

// When the caller owns the linear output, the firmware's result has named the planes already.
void PickDisplayFrame(const DecInfo& info, VpuDecOutputInfo& output) {
    if (info.rotator.Active()) {
        output.dispFrame = info.rotator.output;
        output.dispFrame.stride = info.rotator.stride;
        return;
    }
    const u32 index = output.indexFrameDisplay;
    if (index >= std::max(info.numFbsForDecoding, info.numFbsForWTL)) {
        return;
    }
    if (!info.wtlEnable) {
        output.dispFrame = info.frames.records[index];
    } else if (info.displayPool) {
        output.dispFrame = info.frames.records[info.numFbsForDecoding + index];
    }
}

}  // namespace

RetCode VPU_DecGetOutputInfo(VpuCodecInstance* instance, VpuDecOutputInfo* result) {
    VPU_CHECK(CheckDecoder(instance));
    if (result == nullptr) {
        return VPU_REFUSE(kApiLog);
    }
    DecInfo& info = DecInfoOf(*instance);
    VpuDecOutputInfo& output = *result;
    CoreGuard guard(instance->coreIdx);
    output = {};
    if (const RetCode fetched = ProductVpuDecGetResult(*instance, output); fetched != RETCODE_SUCCESS) {
        output.rdPtr = info.streamReadAddr;
        output.wrPtr = info.streamWrPtr;
        return fetched;
    }

    const bool decoded = IsFrameIndex(output.indexFrameDecoded);
    output.decodedCrop = decoded ? info.sequence.crop : Edges{0, 0, output.decPicWidth, output.decPicHeight};
    DescribeDisplay(info, output);
    DescribeStream(*instance, output);
    PickDisplayFrame(info, output);
    output.sequenceNumber = info.sequenceNumber;
    output.dispFrame.sequenceNumber = info.sequenceNumber;
    if (decoded) {
        info.savedOutput[output.indexFrameDecoded] = output;
    }

    if (output.sequenceChanged != 0) {
        info.sequence = info.newSequence;
        if ((output.sequenceChanged & kChangeWithinSequence) == 0) {
            ++info.sequenceNumber;
        }
    }
    return RETCODE_SUCCESS;
}

}  // namespace vemo::vcodec
