// The commands of a decoder instance. Its results are read in dec_results.cpp.
#include "vcodec/hal/geometry.h"
#include "vcodec/hal/vantor6/protocol.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kFirmwareLog;

namespace create {
constexpr HostReg kWorkBuffer{0x114};
constexpr HostReg kBitstreamBuffer{0x11C};
constexpr HostReg kStreamEndian{0x124};
constexpr HostReg kOption{0x130};
constexpr HostReg kQueueDepth{0x13C};
}  // namespace create

// INIT_SEQ, DEC_PIC and UPDATE_BS.
namespace stream {
constexpr HostReg kReadPointer{0x118};
constexpr HostReg kWritePointer{0x11C};
constexpr HostReg kFlags{0x120};
constexpr HostReg kOption{0x12C};
constexpr u32 kExplicitEnd = 0x1;  // no more data will come for this command
constexpr u32 kEndOfStream = 0x2;
constexpr u32 kReadPointerValid = 0x80000000;
}  // namespace stream

// DEC_PIC, and from kSecAxi to kCompressedOutput UPDATE_LINEAR_INFO too.
namespace picture {
constexpr HostReg kStart{0x124};
constexpr HostReg kDecodeOption{0x128};
constexpr HostReg kFrameIndexCount{0x130};
constexpr HostReg kReorder{0x134};
constexpr HostReg kSecAxi{0x150};
constexpr HostReg kScaledSize{0x154};
constexpr HostReg kLuma{0x158};
constexpr HostReg kCb{0x15C};
constexpr HostReg kCr{0x160};
constexpr HostReg kStride{0x164};
constexpr HostReg kVlcBuffer{0x168};
constexpr HostReg kCropColumns{0x170};
constexpr HostReg kCropLines{0x174};
constexpr HostReg kCompressedOutput{0x178};
constexpr HostReg kUserDataReport{0x17C};

constexpr Bits kBitstreamInSram = Bit(0);
constexpr Bits kScalerInSram = Bit(5);
constexpr Bits kIntraInSram = Bit(9);
constexpr Bits kLoopFilterInSram = Bit(15);

// In VHI_CMD_OPTION.
constexpr u32 kSkipSequence = 0x10;
// The skip values are codes, not flags to combine: 0x10 and 0x11 together give 0x11 again.
// SkipOption therefore returns exactly one of them, or 0 for no skipping.
constexpr u32 kSkipNonIntra = 0x11;
constexpr u32 kSkipNonReference = 0x13;
constexpr u32 kSkipAboveLimit = 0x14;
constexpr Bits kPictureOption = Bit(5);
constexpr Bits kRepeat = Bit(7);
constexpr Bits kPictureStart = Bit(16);
}  // namespace picture

// Fields of framebuf::kMapOption and, the last, of VHI_CMD_OPTION.
namespace map {
constexpr Bits kNv21 = Bit(17);
constexpr Bits kChroma422 = Bit(19);
constexpr Bits kSampleContainer{20, 21};
constexpr Bits kRightJustified = Bit(22);
constexpr Bits kAlwaysSet = Bit(23);
constexpr Bits kOption{24, 28};
constexpr Bits kSetUp = Bit(29);
// Bit 28 also lies inside kOption above, but the two never meet, because this one goes into
// VHI_CMD_OPTION and kOption into the map option word.
constexpr Bits kScaled = Bit(28);
}  // namespace map

// The command being sent decides what a register means. Offset 0x11C alone serves as a write
// pointer, a VLC buffer address, a clear mask and a new read pointer, so the arguments have to be
// written afresh for each command and right before it.
constexpr HostReg kVlcUpdate{0x11C};
constexpr HostReg kDisplaySet{0x118};
constexpr HostReg kDisplayClear{0x11C};
constexpr HostReg kNewReadPointer{0x11C};

constexpr u32 kParseSequence = 0x1;
constexpr u32 kH264DecodeOption = 0xD0000;
constexpr u32 kH265DecodeOption = 0xD0020;
constexpr u32 kDefaultFrameIndexLimit = 6;

// Starting work can fail on a full queue, while flushing and destroying can fail because the
// instance is still running. That is why the reasons differ between these policies.
constexpr FailPolicy kStartPolicy{kFailQueueFull | kFailVlcFull | kFatalReasons, RETCODE_FAILURE};
constexpr FailPolicy kFlushPolicy{kFailStillRunning | kFailVlcFull | kFatalReasons, RETCODE_QUERY_FAILURE};
constexpr FailPolicy kDestroyPolicy{kFailStillRunning | kFailVlcFull | kFatalReasons, RETCODE_FAILURE,
                                    kFailQueueFull | kFailStillRunning};

constexpr bool IsKnown(BitstreamMode mode) {
    return mode == BitstreamMode::Ring || mode == BitstreamMode::PictureEnd;
}

// Shifting a 32-bit value by 32 or more is undefined, so an index out of range gives an empty
// mask, which selects no frame.
constexpr u32 IndexBit(u32 index) {
    return index < 32 ? 1u << index : 0;
}

// The end of the stream implies that no more data comes for the command either, so it sets both
// bits (0x3) whatever explicitEnd says.
constexpr u32 EndFlags(bool endOfStream, bool explicitEnd) {
    if (endOfStream) {
        return stream::kEndOfStream | stream::kExplicitEnd;
    }
    return explicitEnd ? stream::kExplicitEnd : 0;
}

// INIT_SEQ and DEC_PIC share this. The end flag comes from info.streamEnded, which
// VfwVpuDecSetBitstreamFlag stores. A read pointer set by the host counts as handed over once it
// is written here, so its marker is cleared.
void WriteStreamPosition(DecInfo& info, bool explicitEnd, bool readPointerValid) {
    Write(stream::kReadPointer, info.streamReadAddr);
    Write(stream::kWritePointer, info.streamWrPtr);
    Write(stream::kFlags, EndFlags(info.streamEnded, explicitEnd) | (readPointerValid ? stream::kReadPointerValid : 0));
    info.readPointerFromHost = false;
}

void WriteSecAxiUse(const VpuSecAxiInfo& secAxi) {
    Write(picture::kSecAxi,
          picture::kBitstreamInSram.Put(secAxi.useBitEnable) | picture::kScalerInSram.Put(secAxi.useSclEnable) |
              picture::kIntraInSram.Put(secAxi.useIpEnable) | picture::kLoopFilterInSram.Put(secAxi.useLfRowEnable));
}

// Formats 5 to 12 hold deep samples: in two kinds of container, justified either way, as 4:2:0 and then as 4:2:2.
u32 LinearFormatBits(FrameFormat format) {
    constexpr u32 kFirstDeepFormat = 5;
    constexpr u32 kDeepFormats = 8;
    // The subtraction is unsigned, so formats below 5 wrap to huge values and the single
    // comparison below rejects both ends of the range.
    const u32 deep = Raw(format) - kFirstDeepFormat;
    if (deep >= kDeepFormats) {
        return map::kChroma422.Put(format == FrameFormat::Yuv422);
    }
    // Format 10 gives deep = 5: 5 / 4 = 1 selects 4:2:2, 5 / 2 % 2 + 1 = 1 selects the first
    // container, and the odd number means right-justified. The order of the enumerators matters
    // here, so a new deep format can't simply be inserted among them.
    return map::kChroma422.Put(deep / 4) | map::kSampleContainer.Put(deep / 2 % 2 + 1) | map::kRightJustified.Put(deep);
}

u32 MapOptionWord(const DecInfo& info, std::span<const VpuFrameBuffer> frames, MapType mapType) {
    const s32 index = mapType == MapType::Compressed ? info.compressedStrideIndex : info.linearStrideIndex;
    // A negative stride index falls back to the first frame. If the position is past the end of
    // the frames, as with an empty set, the stride is 0 instead of a read out of bounds.
    const u32 position = std::max(index, 0);
    const u32 stride = position < frames.size() ? frames[position].stride : 0;
    const u32 common =
        framebuf::kStride.Put(stride) | map::kOption.Put(info.openParam.mapOption) | map::kAlwaysSet.Mask();
    // The remaining fields describe the layout of linear samples and stay 0 for the other map
    // types.
    if (mapType != MapType::Linear) {
        return common;
    }
    return common | framebuf::kLinear.Mask() | map::kSetUp.Put(info.linearSetUp) |
           framebuf::kInterleave.Put(info.openParam.cbcrInterleave) | map::kNv21.Put(info.openParam.nv21) |
           LinearFormatBits(info.linearFormat);
}

// A linear set that nobody has given a size is as large as the picture.
PictureSize SettleLinearSize(DecInfo& info) {
    // This is a reference into info, so the settled size stays there for WriteOutput and for later
    // calls. Only a missing dimension is filled in: 0x720 with a 1920x1080 picture becomes
    // 1920x720.
    PictureSize& size = info.scaler.size;
    if (size.width == 0 || size.height == 0) {
        size = {size.width != 0 ? size.width : info.sequence.size.width,
                size.height != 0 ? size.height : info.sequence.size.height};
        // MapOptionWord puts this flag into the map option, so the size has to be settled before
        // that word is built.
        info.linearSetUp = true;
    }
    return size;
}

// A request without a crop passes. Otherwise the crop is measured against the scaled output, not
// against the coded picture.
bool CropFits(const VpuDecParam& param) {
    const PictureSize crop = param.CropSize();
    return !param.HasCrop() || (crop.width <= param.scaled.width && crop.height <= param.scaled.height);
}

void WriteOutputGeometry(const VpuDecParam& param) {
    // Without a crop, the width and height are written as 0 so that no values of an earlier
    // command stay in the registers.
    const PictureSize crop = param.HasCrop() ? param.CropSize() : PictureSize{};
    Write(picture::kScaledSize, Halves(param.scaled.width, param.scaled.height));
    Write(picture::kLuma, param.luma);
    Write(picture::kCb, param.cb);
    Write(picture::kCr, param.cr);
    Write(picture::kStride, param.stride);
    Write(picture::kCropColumns, Halves(crop.width, param.crop.left));
    Write(picture::kCropLines, Halves(crop.height, param.crop.top));
    Write(picture::kCompressedOutput, param.compressedOutput);
}

// The lower bound is MinScaledSize and the upper one the source rounded up to a multiple of 8. A
// source of 1366x768 thus allows from 170x96 up to 1368x768.
bool ScaledSizeFits(PictureSize scaled, PictureSize source) {
    const PictureSize least = MinScaledSize(source);
    return scaled.width >= least.width && scaled.height >= least.height && scaled.width <= AlignUp(source.width, 8) &&
           scaled.height <= AlignUp(source.height, 8);
}

// Chooses where the linear picture goes. With a display pool the frames are already registered, so
// at most the scaled size is sent. Without one, the caller's planes and crop are checked first and
// written only if they fit.
RetCode WriteOutput(DecInfo& info, const VpuDecParam& param) {
    if (info.displayPool) {
        if (info.wtlEnable) {
            Write(picture::kScaledSize, Halves(info.scaler.size.width, info.scaler.size.height));
        }
        return RETCODE_SUCCESS;
    }
    if (info.wtlEnable && !ScaledSizeFits(param.scaled, info.sequence.size)) {
        return VPU_REFUSE(kLog);
    }
    if (!CropFits(param)) {
        VEN_ERROR(kLog, "invalid param crop %x %x %x %x,scl %x %x", param.crop.left, param.crop.top,
                  param.CropSize().width, param.CropSize().height, param.scaled.width, param.scaled.height);
        return RETCODE_INVALID_PARAM;
    }
    WriteOutputGeometry(param);
    // With the scaler marked on, the result gives the size of the picture that was written.
    info.scaler.size = param.scaled;
    // The flag is only ever added here: a later picture at full size doesn't switch the scaler off
    // again.
    info.scaler.enable |= param.scaled != info.sequence.size;
    return RETCODE_SUCCESS;
}

u32 SkipOption(const DecInfo& info, SkipMode mode) {
    // The order of the tests is the order of precedence. The limit wins over a sequence skip,
    // which wins over the caller's mode. With frameIndexLimit at 6, 7 buffers pass this test and 8
    // give kSkipAboveLimit.
    if (info.frameIndexLimit + 1 < info.numFbsForDecoding) {
        return picture::kSkipAboveLimit;
    }
    if (info.sequenceSkip) {
        return picture::kSkipSequence;
    }
    if (mode == SkipMode::NonIntra) {
        return picture::kSkipNonIntra;
    }
    return mode == SkipMode::NonReference ? picture::kSkipNonReference : 0;
}

// This only logs. A partial set is still written and the picture is decoded with it.
void WarnOfPartialSecAxi(const VpuSecAxiInfo& secAxi) {
    if (secAxi.useBitEnable != 0 &&
        (secAxi.useIpEnable == 0 || secAxi.useLfRowEnable == 0 || secAxi.useSclEnable == 0)) {
        VEN_WARN(kLog, "%s %d.Secondary AXI abnormal useBitEnable:%d useIpEnable:%d useLfRowEnable:%d useSclEnable:%d ",
                 __func__, __LINE__, secAxi.useBitEnable, secAxi.useIpEnable, secAxi.useLfRowEnable,
                 secAxi.useSclEnable);
    }
}

// Without a report both words are 0, for the firmware may write report data wherever they point.
ReportBuffer UserDataReportBuffer(const DecInfo& info) {
    const UserDataOptions& report = info.userData;
    return {report.reportEnable != 0, report.address, report.size};
}

}  // namespace

// The smallest output is an eighth of the picture, brought to an even number. ScaledSizeFits uses
// it as the lower bound.
PictureSize MinScaledSize(PictureSize picture) {
    const auto least = [](u32 extent) {
        // Adding 1 before aligning down turns an odd eighth into the next even number and leaves
        // an even one alone: 1080 gives 135, then 136, while 1920 gives 240 and stays 240. Extents
        // below 8 end at 0 and are replaced by 8.
        const u32 eighth = AlignDown(extent / 8 + 1, 2);
        return eighth != 0 ? eighth : 8;
    };
    return {least(picture.width), least(picture.height)};
}

// The work buffer and the bitstream buffer must already be entered in the instance's DecInfo, as
// their addresses are sent from there. An unsupported standard is turned down before any state or
// register changes.
RetCode VfwVpuBuildUpDecParam(VpuCodecInstance& instance, const VpuDecOpenParam& open) {
    if (!Offers(CoreAttributes().decoderStandards, open.bitstreamFormat)) {
        return RETCODE_NOT_SUPPORTED_FEATURE;
    }
    DecInfo& info = DecInfoOf(instance);
    info.options.decode = open.bitstreamFormat == Standard::H265 ? kH265DecodeOption : kH264DecodeOption;
    // Scaling and the frame limit start from their defaults, so nothing set for an earlier stream
    // reaches this one.
    info.scaler = {};
    info.frameIndexLimit = kDefaultFrameIndexLimit;
    info.vbTemp = Device().memory.vpu_temp_memory;

    Write(create::kOption, kLowByte.Get(open.createOption));
    WriteAddressAndSize(create::kWorkBuffer, info.vbWork);
    Write(create::kQueueDepth, 0);
    WriteAddressAndSize(create::kBitstreamBuffer, info.streamStart, info.streamSize);
    Write(create::kStreamEndian, FirmwareEndian(open.streamEndian));
    Write(VHI_BUSY, 1);
    Write(VHI_RET_SUCCESS, 0);
    return RunCommand(instance, CREATE_INSTANCE);
}

// Queues the parsing of the sequence header. Success means only that the command was accepted;
// what was parsed is fetched with VfwVpuDecGetSeqInfo.
RetCode VfwVpuDecInitSeq(VpuCodecInstance& instance) {
    DecInfo& info = DecInfoOf(instance);
    const BitstreamMode mode = info.openParam.bitstreamMode;
    if (!IsKnown(mode)) {
        return VPU_REFUSE(kLog);
    }
    // When whole pictures are supplied, or when escapeSeqInit is set, the firmware is told not to
    // expect more data. In ring mode without it, the end is left open unless the stream has ended.
    // The read pointer is declared valid in both modes.
    WriteStreamPosition(info, mode == BitstreamMode::PictureEnd || info.escapeSeqInit, true);
    Write(VHI_CMD_OPTION, kParseSequence | (info.sequenceSkip ? picture::kSkipSequence : 0));
    Write(stream::kOption, info.options.stream);
    return RunQueuedCommand(instance, INIT_SEQ, info.queue, kStartPolicy, __func__);
}

RetCode VfwVpuDecRegisterFramebuffer(VpuCodecInstance& instance, std::span<const VpuFrameBuffer> frames,
                                     MapType mapType) {
    DecInfo& info = DecInfoOf(instance);
    const VpuDecOpenParam& open = info.openParam;
    u32 count = frames.size();
    // In this case the sequence's own minimum decides how many frames are registered, not the
    // number the caller passed.
    if (mapType == MapType::Compressed && open.inplaceMode != 0) {
        count = info.sequence.minFrameBufferCount;
        VEN_INFO(kLog, "VfwVpuDecRegisterFrameBuffer count=%d ", count);
    }
    // The table of side addresses below has kMaxDecFrames entries, so a larger count would run
    // past it.
    if (count > kMaxDecFrames) {
        return VPU_REFUSE(kLog);
    }

    // SettleLinearSize may change linearSetUp, which MapOptionWord reads, so this line has to stay
    // above the register writes.
    const PictureSize size = IsCompressed(mapType) ? info.sequence.size : SettleLinearSize(info);
    Write(framebuf::kPictureSize, Halves(size.width, size.height));
    Write(framebuf::kInplace, Halves(open.maxVerticalMV, open.inplaceMode));
    Write(framebuf::kMapOption, MapOptionWord(info, frames, mapType));
    if (mapType == MapType::Linear) {
        // An empty group announces the linear output, which may well come without buffers.
        Write(VHI_CMD_OPTION, framebuf::kFirstGroup | framebuf::kLastGroup);
        Write(framebuf::kGroup, 0);
        if (const RetCode answer = RunCommand(instance, SET_FRAMEBUF); answer != RETCODE_SUCCESS) {
            return answer;
        }
    }

    std::array<SideAddresses, kMaxDecFrames> sides;
    for (u32 index = 0; index < sides.size(); ++index) {
        sides[index] = {info.frames.lumaTables[index].phys_addr, info.frames.chromaTables[index].phys_addr,
                        info.frames.motionVectors[index].phys_addr};
    }
    // These two bits test differently: kScaled takes the value of enable, while kSecondPass is set
    // only if it is exactly 1.
    const u32 option = map::kScaled.Put(info.scaler.enable) | framebuf::kSecondPass.Put(info.scaler.enable == 1) |
                       framebuf::kSkipNonReference.Put(open.skipNonReferenceWrites);
    const RetCode answer =
        RegisterFrameGroups(instance, {frames, count, mapType, option, open.cbcrOrder == 1, open.inplaceMode, sides});
    if (answer != RETCODE_SUCCESS) {
        return answer;
    }
    // The placement depends on the width and profile of the sequence, so the header must have been
    // parsed by now. If it fails, the call reports a lack of resources although the frames are
    // already registered.
    const bool placed = ConfigSecAXI(instance.coreIdx, instance.codecMode, info.secAxi, info.sequence.size.width,
                                     info.sequence.profile, Placement::Requested);
    return placed ? RETCODE_SUCCESS : RETCODE_INSUFFICIENT_RESOURCE;
}

// Sends new output planes, scaling and crop as a query, outside the command queue. It needs the
// same geometry and secondary AXI registers as DEC_PIC, hence the shared helpers.
RetCode VfwUpdateLinearInfo(VpuCodecInstance& instance, const VpuDecParam& param) {
    if (!CropFits(param)) {
        VEN_ERROR(kLog, "%s %d. invalid param crop %x %x %x %x, scl %x %x", __func__, __LINE__, param.crop.left,
                  param.crop.top, param.CropSize().width, param.CropSize().height, param.scaled.width,
                  param.scaled.height);
        return VPU_REFUSE(kLog);
    }
    WriteOutputGeometry(param);
    WriteSecAxiUse(DecInfoOf(instance).secAxi);
    if (const RetCode answer = VfwSendQuery(instance, UPDATE_LINEAR_INFO); answer != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "update linear buf info fail, 0x%x, reason=0x%x", answer, Read(VHI_RET_FAIL_REASON));
        return RETCODE_QUERY_FAILURE;
    }
    return RETCODE_SUCCESS;
}

// Queues one picture. The registers are filled step by step and take effect only with the command
// at the end, so a refusal by WriteOutput starts no decoding. The outcome is fetched later with
// VfwVpuDecGetResult.
RetCode VfwVpuDecode(VpuCodecInstance& instance, const VpuDecParam& param) {
    DecInfo& info = DecInfoOf(instance);
    if (!IsKnown(info.openParam.bitstreamMode)) {
        return VPU_REFUSE(kLog);
    }
    const bool wholePictures = info.openParam.bitstreamMode == BitstreamMode::PictureEnd;
    // In ring mode the read pointer is sent without its valid bit, and only the end of the stream
    // sets an end flag. With whole pictures, each command carries both the valid pointer and an
    // explicit end.
    WriteStreamPosition(info, wholePictures, wholePictures);
    WriteSecAxiUse(info.secAxi);
    WarnOfPartialSecAxi(info.secAxi);
    WriteReportBuffer(picture::kUserDataReport, UserDataReportBuffer(info));
    if (const RetCode written = WriteOutput(info, param); written != RETCODE_SUCCESS) {
        return written;
    }

    // Low delay normally turns reordering off. Skipping non-intra pictures keeps it on, unless a
    // sequence skip is active, which SkipOption prefers over that mode anyway.
    const bool inDecodingOrder = info.lowDelay && (info.sequenceSkip || param.skipMode != SkipMode::NonIntra);
    Write(stream::kOption, info.options.stream);
    Write(picture::kStart, 1);
    WriteAddressAndSize(picture::kVlcBuffer, param.vlcAddress, param.vlcSize);
    // The firmware takes a count while info holds the highest index, so the default limit of 6 is
    // sent as 7.
    Write(picture::kFrameIndexCount, info.frameIndexLimit + 1);
    Write(picture::kDecodeOption, info.options.decode);
    Write(picture::kReorder, !inDecodingOrder);
    Write(VHI_CMD_OPTION, SkipOption(info, param.skipMode) | picture::kPictureOption.Put(param.pictureOption == 1) |
                              picture::kRepeat.Put(param.repeat) | picture::kPictureStart.Put(param.pictureStart));
    return RunQueuedCommand(instance, DEC_PIC, info.queue, kStartPolicy, __func__);
}

// The cached queue status is cleared only after a successful flush. After a failure, commands may
// still be pending and the old counts remain.
RetCode VfwVpuDecFlush(VpuCodecInstance& instance) {
    const RetCode result = Judge(instance, RunCommand(instance, FLUSH_INSTANCE), kFlushPolicy, __func__);
    if (result == RETCODE_SUCCESS) {
        DecInfoOf(instance).queue = {};
    }
    return result;
}

RetCode VfwVpuDecFiniSeq(VpuCodecInstance& instance) {
    return Judge(instance, RunCommand(instance, DESTROY_INSTANCE), kDestroyPolicy, __func__);
}

RetCode VfwVpuDecSetBitstreamFlag(VpuCodecInstance& instance, bool endOfStream, bool explicitEnd) {
    DecInfo& info = DecInfoOf(instance);
    info.streamEnded = endOfStream;
    // With whole pictures nothing is sent now: the stored flag goes out with the next INIT_SEQ or
    // DEC_PIC. In ring mode the firmware may be waiting for data, so it is told at once, together
    // with the current write pointer.
    if (info.openParam.bitstreamMode != BitstreamMode::Ring) {
        return RETCODE_SUCCESS;
    }
    Write(stream::kFlags, EndFlags(endOfStream, explicitEnd));
    Write(stream::kWritePointer, info.streamWrPtr);
    return RunCommand(instance, UPDATE_BS);
}

RetCode VfwVpuDecUpdateVlcInfo(VpuCodecInstance& instance, const VlcInfo& vlc) {
    WriteAddressAndSize(kVlcUpdate, vlc.address, vlc.size);
    return RunCommand(instance, UPDATE_VLC_INFO);
}

// Both masks are written each time, since the unused one could otherwise still hold an argument of
// an earlier command. An index of 32 or more clears nothing.
RetCode VfwDecClrDispFlag(VpuCodecInstance& instance, u32 index) {
    Write(kDisplayClear, IndexBit(index));
    Write(kDisplaySet, 0);
    if (VfwSendQuery(instance, UPDATE_DISP_FLAG) != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "VfwDecClrDispFlag QUERY FAILURE");
        return RETCODE_QUERY_FAILURE;
    }
    // The flags are read back from the answer to this very query, so no other command may come in
    // between.
    DecInfoOf(instance).frameDisplayFlag = VfwDecDisplayFlags();
    return RETCODE_SUCCESS;
}

// Unlike the clearing call, this one doesn't refresh the cached frameDisplayFlag.
RetCode VfwDecSetDispFlag(VpuCodecInstance& instance, u32 index) {
    Write(kDisplayClear, 0);
    Write(kDisplaySet, IndexBit(index));
    return VfwSendQuery(instance, UPDATE_DISP_FLAG);
}

// Only the firmware gets the new position; info.streamReadAddr is left as it is.
RetCode VfwVpuDecSetRdPtr(VpuCodecInstance& instance, BusAddr pointer) {
    Write(kNewReadPointer, pointer);
    return PlainQuery(instance, SET_BS_RD_PTR);
}

}  // namespace vemo::vcodec
