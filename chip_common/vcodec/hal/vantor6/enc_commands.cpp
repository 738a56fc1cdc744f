// The commands of an encoder instance, apart from its parameters and its pictures.
#include "vcodec/hal/geometry.h"
#include "vcodec/hal/vantor6/protocol.h"

namespace vemo::vcodec {
namespace {

namespace create {
constexpr HostReg kWorkBuffer{0x114};
constexpr HostReg kStreamOptions{0x124};
constexpr HostReg kSubFrameSync{0x128};
constexpr HostReg kQueueDepth{0x13C};
constexpr HostReg kSramArea{0x140};
constexpr HostReg kSubFrameCount{0x148};
constexpr HostReg kCoreCount{0x194};
constexpr u32 kExtraQueuedCommands = 2;
constexpr Bits kSyncEnable{0, 1};
constexpr Bits kSyncOption{2, 31};
}  // namespace create

namespace sequence {
constexpr HostReg kMinFrameBuffers{0x11C};
constexpr HostReg kMinSourceFrames{0x120};
constexpr HostReg kPictureDelay{0x16C};
constexpr HostReg kEntropyBufferSize{0x1B0};
constexpr HostReg kTaskUnit{0x1B4};
}  // namespace sequence

// SET_FRAMEBUF, beside the registers that a decoder has too.
constexpr HostReg kCompressedStrides{0x128};
constexpr HostReg kSubSampledBuffer{0x12C};
constexpr HostReg kTaskBuffer{0x1D4};
constexpr u32 kInplaceRange = 0x1000000;  // 256 lines of vertical motion

// Several commands share these offsets. 0x118 takes a new buffer for UPDATE_BS but holds the write
// pointer elsewhere, and 0x11C selects pointers here but returns a frame count to
// VfwVpuEncGetSeqInfo. What a register means depends on the command or query last run, so answers
// have to be read before the next one starts.
constexpr HostReg kReadPointer{0x114};
constexpr HostReg kWritePointer{0x118};
constexpr HostReg kPointerSelect{0x11C};
constexpr HostReg kNewBuffer{0x118};
constexpr HostReg kNewBufferOptions{0x120};
constexpr HostReg kReleasedSources{0x18C};
constexpr HostReg kSubFrameState{0x300};

// Of create::kStreamOptions and kNewBufferOptions.
constexpr Bits kLineBuffer = Bit(6);
constexpr Bits kLowLatency{7, 31};

constexpr FailPolicy kCreatePolicy{kFailNoInstance | kFailWatchdog | kFailRefused, RETCODE_FAILURE};
constexpr FailPolicy kSequencePolicy{kFailNotReady | kFatalReasons, RETCODE_QUERY_FAILURE, kEveryReason};
constexpr FailPolicy kDestroyPolicy{kFailStillRunning, RETCODE_FAILURE, kEveryReason};

// Everything other than H264 and H265 maps to ThirdEncoder, so the caller has to turn away
// unsupported standards first, as VfwVpuBuildUpEncParam does with Offers.
CodecMode EncoderModeOf(Standard standard) {
    switch (standard) {
    case Standard::H264:
        return CodecMode::H264Encoder;
    case Standard::H265:
        return CodecMode::H265Encoder;
    default:
        return CodecMode::ThirdEncoder;
    }
}

// Creation and UPDATE_BS both build their word here, which keeps byte order and line buffering the
// same in both. The endian code is ORed in unshifted, so it has to stay below bit 6, where the
// line buffer flag sits.
u32 StreamOptions(const VpuEncOpenParam& config) {
    return FirmwareEndian(config.streamEndian) | kLineBuffer.Put(config.lineBufferEnable);
}

// H264 rounds both sides up to 16 and then swaps them if the orientation swaps the axes: 1920x1080
// becomes 1920x1088, or 1088x1920 when turned. The scaled map returns its configured size without
// rounding or turning, and the other standards leave both steps to EncHeldSize.
PictureSize RegisteredSize(const EncInfo& info, MapType map) {
    const VpuEncOpenParam& config = *info.openParam;
    if (map == MapType::CompressedScaled) {
        return config.scaledSize;
    }
    if (!config.IsH264()) {
        return EncHeldSize({config.picWidth, config.picHeight}, info.orientation, 8);
    }
    const PictureSize rounded{AlignUp(config.picWidth, 16), AlignUp(config.picHeight, 16)};
    return info.orientation.SwapsAxes() ? PictureSize{rounded.height, rounded.width} : rounded;
}

// Compressed rows are four lines high, so they take four bytes a column, or five with deep samples.
u32 CompressedRowBytes(u32 width, u32 bytesPerColumn) {
    // The width is rounded to 16 columns before the multiplication and the product to 32 bytes
    // after it. With deep samples, 1928 columns become 1936, then 9680 bytes, then 9696.
    return AlignUp(bytesPerColumn * AlignUp(width, 16), 32);
}

constexpr u32 kDeepBytesPerColumn = 5;

// Packs two strides, the first for the full width and the second for half of it. At 8 bits an
// unturned picture 1920 wide gives 7680 and 3840. If the orientation changes the picture, the
// registered width replaces the source width, and the first stride rounds it to 32 columns instead
// of 16.
u32 CompressedStrides(const EncInfo& info, MapType map, PictureSize registered) {
    const VpuEncOpenParam& config = *info.openParam;
    const u32 bytesPerColumn = config.internalBitDepth <= 8 ? 4 : kDeepBytesPerColumn;
    if (!info.orientation.KeepsPicture()) {
        return Halves(bytesPerColumn * AlignUp(registered.width, 32),
                      CompressedRowBytes(registered.width / 2, bytesPerColumn));
    }
    const u32 width = map == MapType::CompressedScaled ? config.scaledSize.width : config.picWidth;
    return Halves(CompressedRowBytes(width, bytesPerColumn), CompressedRowBytes(width / 2, bytesPerColumn));
}

u32 MapOptionWord(const EncInfo& info, MapType map) {
    const VpuEncOpenParam& config = *info.openParam;
    // The scaled map gets a stride of its own, sized for deep samples whatever the bit depth. A
    // width of 480 gives 2400 bytes a row, a quarter of that is 600, and rounding to 32 makes 608.
    const u32 stride = map == MapType::CompressedScaled
                           ? AlignUp(CompressedRowBytes(config.scaledSize.width, kDeepBytesPerColumn) / 4, 32)
                           : info.stride;
    return framebuf::kStride.Put(stride) | framebuf::kInterleave.Put(config.cbcrInterleave) |
           framebuf::kLinear.Put(map == MapType::Linear);
}

}  // namespace

RetCode VfwVpuBuildUpEncParam(VpuCodecInstance& instance, const VpuEncOpenParam& config) {
    if (!Offers(CoreAttributes().encoderStandards, config.bitstreamFormat)) {
        return RETCODE_NOT_SUPPORTED_FEATURE;
    }
    instance.codecMode = EncoderModeOf(config.bitstreamFormat);
    EncInfo& info = EncInfoOf(instance);
    // AccountCycles carries the end of the previous picture in this clock. Clearing it keeps the
    // first picture of a new instance from being measured against an older one.
    info.clock = {};

    WriteAddressAndSize(create::kWorkBuffer, info.vbWork);
    Write(create::kStreamOptions, StreamOptions(config) | kLowLatency.Put(config.lowLatencyEnable));
    Write(create::kQueueDepth, create::kExtraQueuedCommands);
    Write(create::kSubFrameCount, config.subFrameSyncCount);
    Write(create::kSubFrameSync,
          create::kSyncEnable.Put(config.subFrameSyncEnable) | create::kSyncOption.Put(config.subFrameSyncOption));
    VpuBuffer sram{};
    // If no SRAM can be had, the function returns with registers written but no command sent, so
    // the firmware has not been asked for an instance.
    if (codec3_get_sram_memory(instance.coreIdx, &sram) != 0) {
        return RETCODE_INSUFFICIENT_RESOURCE;
    }
    WriteAddressAndSize(create::kSramArea, sram);
    Write(VHI_BUSY, 1);
    Write(VHI_RET_SUCCESS, 0);
    Write(create::kCoreCount, 1);
    const RetCode answer = RunCommand(instance, CREATE_INSTANCE);
    // A timeout leaves the stream fields as they were. Other answers, failures included, go on to
    // fill them and are judged at the end.
    if (answer == RETCODE_VPU_RESPONSE_TIMEOUT) {
        return answer;
    }

    info.UseStream(config.bitstreamBuffer, config.bitstreamBufferSize);
    // Read and write pointer start together at the head of the buffer, which marks the stream as
    // empty.
    info.streamRdPtr = config.bitstreamBuffer;
    info.streamWrPtr = config.bitstreamBuffer;
    // A line buffer is treated as wrapping too, even when the ring buffer is off.
    info.streamWraps = config.ringBufferEnable == 1 || config.lineBufferEnable == 1;
    info.productCode = Read(VHI_PRODUCT_CODE);
    return Judge(instance, answer, kCreatePolicy, __func__);
}

// Two results are kept apart: whether the query was answered, and whether the firmware accepted
// the sequence set by VfwVpuEncInitSeq. If the query fails, out stays untouched. If the sequence
// is refused, out is still filled, with errorReason set, and the call returns RETCODE_FAILURE.
RetCode VfwVpuEncGetSeqInfo(VpuCodecInstance& instance, VpuEncSeqInfo& out) {
    const RetCode answer = Judge(instance, VfwSendQuery(instance, GET_ENC_SEQ_INFO), kSequencePolicy, __func__);
    if (answer != RETCODE_SUCCESS) {
        return answer;
    }
    LogCommand(instance, ENC_SET_PARAM, LogPhase::End);
    EncInfoOf(instance).queue = ReadQueueStatus();

    const bool accepted = Read(VHI_PIC_RESULT_OK) == 1;
    // The error and warning registers exclude each other: an accepted sequence reports errorReason
    // 0, a refused one warnInfo 0.
    out = {.minFrameBufferCount = Read(sequence::kMinFrameBuffers),
           .minSrcFrameCount = Read(sequence::kMinSourceFrames),
           .pictureDelay = Read(sequence::kPictureDelay),
           .errorReason = accepted ? 0 : Read(VHI_PIC_ERR_INFO),
           .warnInfo = accepted ? Read(VHI_PIC_WARN_INFO) : 0,
           .entropyBufferSize = Read(sequence::kEntropyBufferSize),
           .taskUnit = Read(sequence::kTaskUnit)};
    return accepted ? RETCODE_SUCCESS : RETCODE_FAILURE;
}

RetCode VfwVpuEncRegisterFramebuffer(VpuCodecInstance& instance, std::span<const VpuFrameBuffer> frames, MapType map) {
    EncInfo& info = EncInfoOf(instance);
    const VpuEncOpenParam& config = *info.openParam;
    // The array of side addresses below has a fixed size, so a longer list has to be refused
    // before the loop indexes it.
    if (frames.size() > kMaxEncFrameBuffers) {
        return VPU_REFUSE(kFirmwareLog);
    }
    const PictureSize size = RegisteredSize(info, map);

    WriteAddressAndSize(kTaskBuffer, info.vbTask);
    // Linear maps have no use for the subsampled buffer, so its size is sent as 0 although the
    // address is still written.
    WriteAddressAndSize(kSubSampledBuffer, info.vbSubSampled.phys_addr,
                        IsCompressed(map) ? EncSubSampledBytes(config.bitstreamFormat, size) : 0);
    Write(framebuf::kPictureSize, Halves(size.width, size.height));
    Write(framebuf::kInplace, config.inplaceMode | kInplaceRange);
    Write(kCompressedStrides, CompressedStrides(info, map, size));
    Write(framebuf::kMapOption, MapOptionWord(info, map));

    std::array<SideAddresses, kMaxEncFrameBuffers> sides;
    for (u32 index = 0; index < frames.size(); ++index) {
        // Each kind of table lives in one shared buffer, cut into equal slices by frame index:
        // frame 3 starts three table sizes after the base. The buffers must therefore have been
        // allocated for at least frames.size() tables of this registered size.
        sides[index] = {info.vbLumaTables.phys_addr + index * LumaTableBytes(size),
                        info.vbChromaTables.phys_addr + index * ChromaTableBytes(size),
                        info.vbMotionVectors.phys_addr + index * EncMotionVectorBytes(config.bitstreamFormat, size)};
    }
    // The second pass flag is withheld from the scaled map, even when re-encoding is on.
    const u32 option = framebuf::kSkipNonReference.Put(config.skipNonReferenceWrites) |
                       framebuf::kSecondPass.Put(config.reencodeOption == 1 && map != MapType::CompressedScaled);
    const u32 count = frames.size();
    const RetCode answer =
        RegisterFrameGroups(instance, {frames, count, map, option, config.cbcrOrder == 1, config.inplaceMode, sides});
    if (answer != RETCODE_SUCCESS) {
        return answer;
    }
    // On-chip line buffers are placed only after the frames are registered. If that fails, the
    // call reports it, but the registration has already reached the firmware. VfwVpuEncode later
    // sends the choice held in info.secAxi with each picture.
    const bool placed = ConfigSecAXI(instance.coreIdx, instance.codecMode, info.secAxi, config.picWidth, config.profile,
                                     Placement::Requested);
    return placed ? RETCODE_SUCCESS : RETCODE_INSUFFICIENT_RESOURCE;
}

RetCode VfwVpuEncFiniSeq(VpuCodecInstance& instance) {
    return Judge(instance, RunCommand(instance, DESTROY_INSTANCE), kDestroyPolicy, __func__);
}

// Hands over the stream buffer recorded in the instance, from its read pointer on, so streamRdPtr
// and streamSize must be current before the call. The answer of RunCommand is returned as it is,
// without a fail policy.
RetCode VfwVpuEncUpdateBS(VpuCodecInstance& instance) {
    const EncInfo& info = EncInfoOf(instance);
    WriteAddressAndSize(kNewBuffer, info.streamRdPtr, info.streamSize);
    Write(kNewBufferOptions, StreamOptions(*info.openParam));
    return RunCommand(instance, UPDATE_BS);
}

RetCode VfwVpuEncGetRdWrPtr(VpuCodecInstance& instance, BusAddr& read, BusAddr& write) {
    // The selection is an argument of the query and has to be in the register before it runs. If
    // the query fails, read and write keep the caller's values.
    Write(kPointerSelect, Raw(EncInfoOf(instance).pointerSelect));
    const RetCode result = PlainQuery(instance, GET_BS_RD_WR_PTR);
    if (result == RETCODE_SUCCESS) {
        read = VfwEncLoadReadPointer();
        write = VfwEncLoadWritePointer();
    }
    return result;
}

RetCode VfwVpuGetSrcBufFlag(VpuCodecInstance& instance, u32& flags) {
    const RetCode result = PlainQuery(instance, GET_SRC_BUF_FLAG);
    if (result == RETCODE_SUCCESS) {
        flags = Read(kReleasedSources);
    }
    return result;
}

// Writes a register and runs no command. The checks go from command to product to pointer, so a
// null state is reported only for a command and a product that are supported.
RetCode VfwVpuEncGiveCommand(VpuCodecInstance& instance, u32 command, const SubFrameState* state) {
    if (command != kEncCommandSubFrameState) {
        return RETCODE_NOT_SUPPORTED_FEATURE;
    }
    if (instance.productId != kProductId) {
        return RETCODE_INVALID_COMMAND;
    }
    if (state == nullptr) {
        return VPU_REFUSE(kFirmwareLog);
    }
    // The write index starts at bit 2, above the two flags: a new frame, no end of row and index 5
    // give 1 + 20 = 21.
    Write(kSubFrameState,
          Bit(0).Put(state->newFrame) | Bit(1).Put(state->endOfRow) | Bits{2, 31}.Put(state->writeIndex));
    return RETCODE_SUCCESS;
}

void VfwEncStoreReadPointer(BusAddr pointer) {
    Write(kReadPointer, pointer);
}

void VfwEncStoreWritePointer(BusAddr pointer) {
    Write(kWritePointer, pointer);
}

// Reads whatever the register holds now, without asking the firmware. It is the stream position
// only after a query that fills it, such as those in VfwVpuEncGetRdWrPtr and VfwVpuEncGetResult.
BusAddr VfwEncLoadReadPointer() {
    return ReadAddress(kReadPointer);
}

BusAddr VfwEncLoadWritePointer() {
    return ReadAddress(kWritePointer);
}

}  // namespace vemo::vcodec
