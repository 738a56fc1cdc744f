// ENC_PIC and its result.
#include "vcodec/hal/vantor6/protocol.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kFirmwareLog;

namespace picture {
constexpr HostReg kOutputBuffer{0x118};
constexpr HostReg kStreamFlags{0x120};
constexpr HostReg kSecAxi{0x124};
constexpr HostReg kWeightsEnable{0x128};
constexpr HostReg kMapEndian{0x12C};
constexpr HostReg kWeights{0x130};
constexpr HostReg kRingAddress{0x134};
constexpr HostReg kMapOptions{0x138};
constexpr HostReg kMapAddress{0x13C};
constexpr HostReg kH265Weights{0x140};
constexpr HostReg kSourceIndex{0x144};
constexpr HostReg kLuma{0x148};
constexpr HostReg kCb{0x14C};
constexpr HostReg kCr{0x150};
constexpr HostReg kStrides{0x154};
constexpr HostReg kSourceFormat{0x158};
constexpr HostReg kRingHeight{0x15C};
constexpr HostReg kSourceBus{0x160};
constexpr HostReg kCodeOption{0x164};
constexpr HostReg kOverrides{0x168};
constexpr HostReg kLongTerm{0x16C};
constexpr HostReg kUserData{0x170};
constexpr HostReg kSei{0x178};
// Not in ascending order: words 0 and 1 go to 0x184 and 0x180, words 2 and 3 to 0x194 and 0x190.
// The list needs an entry for each element of extraWords, since WriteSideInformation indexes both
// with the same counter.
constexpr HostReg kExtraWords[] = {{0x184}, {0x180}, {0x194}, {0x190}};
constexpr HostReg kUserTag{0x198};
constexpr HostReg kRateHints{0x19C};
constexpr HostReg kReportBuffer{0x1A0};

// Of kSecAxi.
constexpr Bits kFirstLineInSram = Bit(9);
constexpr Bits kThirdLineInSram = Bit(11);
constexpr Bits kSecondLineInSram = Bit(15);

// Of kSourceFormat.
constexpr Bits kCrFirst = Bit(0);
constexpr Bits kInterleaved = Bit(1);
constexpr Bits kPacked = Bit(2);
constexpr Bits kEightBitSamples = Bit(5);
constexpr Bits kEndian{6, 9};

constexpr u32 kNoSourceIndex = 0xFFFFFFFF;
constexpr u32 kRingAddressUnit = 16;
constexpr u32 kCountOfRingSource = 3;
}  // namespace picture

namespace result {
// Result registers reuse the offsets of the picture's arguments: 0x124 is kSecAxi on the way in
// and the picture type on the way out. They hold results only after GET_RESULT has been answered.
constexpr HostReg kType{0x124};
constexpr HostReg kReconIndex{0x12C};
constexpr HostReg kFirmwareReport{0x164};
constexpr HostReg kHeaderSizes{0x15C};

// Pairs a register with the member that receives it, so that VfwVpuEncGetResult can copy the plain
// values in a single loop.
struct Word {
    HostReg reg;
    u32 VpuEncOutputInfo::*field;
};

// Holds just the values that are stored unchanged. Anything that needs masking, joining or a sign
// is read separately after the loop.
constexpr Word kPlainWords[] = {
    {{0x128}, &VpuEncOutputInfo::pictureFlags},   {{0x130}, &VpuEncOutputInfo::pictureNumber},
    {{0x134}, &VpuEncOutputInfo::sliceCount},     {{0x138}, &VpuEncOutputInfo::headerBits},
    {{0x13C}, &VpuEncOutputInfo::intraBlocks},    {{0x140}, &VpuEncOutputInfo::droppedPictures},
    {{0x144}, &VpuEncOutputInfo::interBlocks},    {{0x148}, &VpuEncOutputInfo::skippedBlocks},
    {{0x14C}, &VpuEncOutputInfo::pictureBytes},   {{0x150}, &VpuEncOutputInfo::averageQp},
    {{0x154}, &VpuEncOutputInfo::sourceIndex},    {{0x158}, &VpuEncOutputInfo::streamReport},
    {{0x170}, &VpuEncOutputInfo::reencodeStatus}, {{0x18C}, &VpuEncOutputInfo::releasedSources},
    {{0x190}, &VpuEncOutputInfo::encodedCount},   {VHI_PIC_WARN_INFO, &VpuEncOutputInfo::warnInfo},
};

constexpr u32 kErrorVlcFull = 0x100;
}  // namespace result

constexpr FailPolicy kPicturePolicy{kFailQueueFull | kFailWatchdog | kFailRefused, RETCODE_FAILURE};
constexpr FailPolicy kHeaderPolicy{kFailQueueFull | kFatalReasons, RETCODE_FAILURE};
constexpr FailPolicy kResultPolicy{kFailNotReady | kFatalReasons, RETCODE_QUERY_FAILURE};

// Packed layouts take the codes from 4 on, in the order of their kinds.
u32 PackingCode(const VpuEncOpenParam& config) {
    constexpr u32 kLastPackedKind = 4;
    // Kinds 2 to 4 become the codes 5 to 7, for example 4 + 2 - 1 = 5, and ignore the chroma order
    // and interleave flags. Kind 1 takes the path below and sets the packed bit, which gives 4
    // when both flags are clear.
    if (config.packedFormat > 1 && config.packedFormat <= kLastPackedKind) {
        return picture::kPacked.Mask() + config.packedFormat - 1;
    }
    return picture::kCrFirst.Put(config.nv21) | picture::kInterleaved.Put(config.cbcrInterleave) |
           picture::kPacked.Put(config.packedFormat != 0);
}

// Leaves out the first line buffer, which VfwVpuEncGetHeader adds itself. Pictures are sent
// without that bit.
u32 SecAxiWord(const VpuSecAxiInfo& secAxi) {
    return picture::kThirdLineInSram.Put(secAxi.useThirdEncoderLine) |
           picture::kSecondLineInSram.Put(secAxi.useSecondEncoderLine);
}

void WriteOutput(EncInfo& info, const VpuEncParam& param) {
    // The firmware expects the flags on top of whatever the register holds.
    Write(picture::kStreamFlags,
          Read(picture::kStreamFlags) | Bit(7).Put(param.streamFlags[0]) | Bit(8).Put(param.streamFlags[1]));
    Write(picture::kUserTag, param.userTag);
    WriteAddressAndSize(picture::kOutputBuffer, param.bitstreamBuffer, param.bitstreamBufferSize);
    // Records the buffer that the registers were just given, so the instance and the firmware
    // refer to the same one. The pointers are brought up to date later, by VfwVpuEncGetResult.
    info.UseStream(param.bitstreamBuffer, param.bitstreamBufferSize);
}

void WriteWeights(const VpuEncOpenParam& config) {
    Write(picture::kWeightsEnable, config.pictureWeightsEnable * 2);
    if (config.pictureWeightsEnable == 1) {
        const auto& weights = config.pictureWeights;
        // The first weight goes into the highest byte, so 1, 2, 3, 4 become 0x01020304. Nothing
        // masks the values, so each must fit in a byte.
        Write(picture::kWeights, weights[0] << 24 | weights[1] << 16 | weights[2] << 8 | weights[3]);
    }
    if (config.IsH265()) {
        Write(picture::kH265Weights, kLowByte.Put(config.h265PictureWeights[0]) |
                                         kHighByte.Put(config.h265PictureWeights[1]) |
                                         kHighHalf.Put(config.h265PictureLimit));
    }
}

// With automatic headers the firmware picks the units itself: picture data is forced on, the
// request for end units is kept and any other bit is dropped. Without them the caller's option
// passes unchanged and has to name everything it wants.
u32 CodeOptionWord(u32 option) {
    const bool automatic = (option & kCodeAutomaticHeaders) != 0;
    return automatic ? kCodeAutomaticHeaders | kCodePictureData | (option & kCodeEndUnits) : option;
}

u32 OverridesWord(const VpuEncParam& param) {
    return Bit(0).Put(param.endOfSource) |       //
           Bit(1).Put(param.forceQpEnable) |     //
           Bits{2, 7}.Put(param.forceQpI) |      //
           Bits{8, 13}.Put(param.forceQpP) |     //
           Bits{14, 19}.Put(param.forceQpB) |    //
           Bit(20).Put(param.forceTypeEnable) |  //
           Bits{21, 23}.Put(param.forceType) |   //
           Bit(24).Put(param.forceOption) |      //
           Bits{25, 31}.Put(param.pictureOption);
}

void WriteSource(const VpuEncOpenParam& config, const VpuEncParam& param) {
    // The ring height counts only if subframe sync is on and its count is exactly 3. In other
    // cases 0 is written over the height of an earlier picture.
    const bool fromRing = config.subFrameSyncEnable == 1 && config.subFrameSyncCount == picture::kCountOfRingSource;
    Write(picture::kSourceBus, 0);
    // The address is sent in units of 16 bytes, so 0x1230 becomes 0x123. It has to be a multiple
    // of 16, because the division drops the remainder.
    Write(picture::kRingAddress, Bits{0, 23}.Put(param.ringAddress / picture::kRingAddressUnit));
    Write(picture::kSourceIndex, param.noSource == 1 ? picture::kNoSourceIndex : param.sourceIndex);
    Write(picture::kRingHeight, fromRing ? kLowHalf.Put(param.ringHeight) : 0);

    // Without a source frame an empty one stands in, so the address and stride registers are
    // overwritten and do not keep the previous picture's values.
    const VpuFrameBuffer source = param.sourceFrame != nullptr ? *param.sourceFrame : VpuFrameBuffer{};
    const bool swap = config.cbcrOrder != 0;
    Write(picture::kLuma, source.bufY);
    Write(picture::kCb, swap ? source.bufCr : source.bufCb);
    Write(picture::kCr, swap ? source.bufCb : source.bufCr);
    // Interleaved chroma has rows as long as luma, separate planes half as long: a stride of 1920
    // is paired with 1920 or 960. The layout comes from the frame here but from the configuration
    // in PackingCode, so the two have to agree.
    Write(picture::kStrides, Halves(source.stride, source.cbcrInterleave == 1 ? source.stride : source.stride / 2));
    Write(picture::kSourceFormat, picture::kEndian.Put(FirmwareEndian(config.pictureEndian)) | PackingCode(config) |
                                      picture::kEightBitSamples.Mask());
}

void WriteMap(const QpMapParam& map) {
    Write(picture::kMapEndian, kEndianNoSwap);
    // The address is written even if no map is in use. The enable bits in the next register tell
    // whether it matters.
    Write(picture::kMapAddress, map.address);
    Write(picture::kMapOptions, Bit(0).Put(map.offsetMapEnable) |        //
                                    Bits{1, 7}.Put(map.averageQp) |      //
                                    Bit(8).Put(map.absoluteMapEnable) |  //
                                    Bit(9).Put(map.modeMapEnable) |      //
                                    Bit(10).Put(map.dropMapEnable));
}

// The second register takes size and flags, packed into halves, where other buffers have a plain
// size.
void WriteAttachment(HostReg first, const Attachment& attachment) {
    WriteAddressAndSize(first, attachment.address, Halves(attachment.size, attachment.flags));
}

void WriteSideInformation(const VpuEncParam& param) {
    Write(picture::kLongTerm, Bit(0).Put(param.storeAsLongTerm) | Bit(1).Put(param.referToLongTerm) |
                                  Bits{2, 31}.Put(param.reencodeQpStep));
    WriteAttachment(picture::kUserData, param.userData);
    WriteAttachment(picture::kSei, param.sei);
    for (u32 index = 0; index < param.extraWords.size(); ++index) {
        Write(picture::kExtraWords[index], param.extraWords[index]);
    }
    Write(picture::kRateHints, kLowByte.Put(param.stillPercent) | Bits{8, 23}.Put(param.sizeHint));
}

// Needs reconFrameIndex and reencodeStatus already filled in. After a first pass the frame is
// found further on in the list: index 2 with an offset of 10 means frame 12. A negative index, or
// one past the registered frames, leaves out.reconFrame unchanged.
void CopyReconFrame(const EncInfo& info, VpuEncOutputInfo& out) {
    const bool firstPass = info.openParam->reencodeOption == 1 && out.reencodeStatus == 0;
    const u32 index = out.reconFrameIndex + (firstPass ? info.reencodeIndexOffset : 0);
    if (out.reconFrameIndex >= 0 && index < info.frameBufferCount) {
        out.reconFrame = info.frameBuffers[index];
    }
}

// A picture that was queued behind another is counted from the end of that one.
PictureCycles AccountCycles(CycleClock& clock) {
    PictureCycles cycles = ReadCycles(clock);
    // The exchange comes first so that started is set even for the first picture, which has no
    // predecessor. With a command stamp of 100 and an end of 500, a previous end of 300 charges
    // 200 ticks to this picture, while a previous end of 50 charges 400. The multiplier then
    // scales the ticks.
    const bool followed = std::exchange(clock.started, true) && clock.lastStamp >= cycles.stamps.command;
    const u32 start = followed ? clock.lastStamp : cycles.stamps.command;
    cycles.picture = clock.multiplier * (cycles.stamps.secondStageEnd - start);
    clock.lastStamp = cycles.stamps.secondStageEnd;
    return cycles;
}

}  // namespace

// Queues one picture: the output buffer, the coding options, the source and the side data go into
// registers, then ENC_PIC is issued. Success means that the command was taken, and the encoded
// picture is collected later with VfwVpuEncGetResult.
RetCode VfwVpuEncode(VpuCodecInstance& instance, const VpuEncParam& param) {
    EncInfo& info = EncInfoOf(instance);
    const VpuEncOpenParam& config = *info.openParam;
    // Checked before the first register write, so an unsupported format leaves both the hardware
    // and the instance as they were.
    if (config.srcFormat != FrameFormat::Yuv420 && !IsPacked(config.srcFormat)) {
        VEN_ERROR(kLog, "srcFoermat(%d) not support", Raw(config.srcFormat));
        return RETCODE_FAILURE;
    }
    WriteOutput(info, param);
    Write(picture::kSecAxi, SecAxiWord(info.secAxi));
    // No call enables the encoder's report buffer, and the firmware may write report data where these point.
    WriteReportBuffer(picture::kReportBuffer, ReportBuffer{});
    WriteWeights(config);
    Write(picture::kCodeOption, CodeOptionWord(param.codeOption));
    Write(picture::kOverrides, OverridesWord(param));
    WriteSource(config, param);
    WriteMap(param.map);
    WriteSideInformation(param);
    return RunQueuedCommand(instance, ENC_PIC, info.queue, kPicturePolicy, __func__);
}

// Asks for headers with the same ENC_PIC command, by putting the header type where a picture has
// its code option. The guard covers both the register writes and the command.
RetCode VfwVpuEncGetHeader(VpuCodecInstance& instance, const VpuEncHeaderParam& header) {
    CoreGuard guard(instance.coreIdx);
    EncInfo& info = EncInfoOf(instance);
    WriteAddressAndSize(picture::kOutputBuffer, header.buffer, header.size);
    info.UseStream(header.buffer, header.size);
    // The header starts a fresh buffer, so both pointers go back to its beginning.
    info.streamRdPtr = header.buffer;
    info.streamWrPtr = header.buffer;
    Write(picture::kSecAxi, picture::kFirstLineInSram.Put(info.secAxi.useFirstEncoderLine) | SecAxiWord(info.secAxi));
    Write(picture::kCodeOption, header.headerType);
    Write(picture::kSourceIndex, 0);
    return RunQueuedCommand(instance, ENC_PIC, info.queue, kHeaderPolicy, __func__);
}

// Call it once for each finished picture, because the clock advances with every result. If the
// query itself fails, for instance because nothing is ready, out and the instance's queue,
// pointers and clock are left alone by this function.
RetCode VfwVpuEncGetResult(VpuCodecInstance& instance, VpuEncOutputInfo& out) {
    const RetCode answer = Judge(instance, VfwSendQuery(instance, GET_RESULT), kResultPolicy, __func__);
    if (answer != RETCODE_SUCCESS) {
        return answer;
    }
    EncInfo& info = EncInfoOf(instance);
    LogCommand(instance, ENC_PIC, LogPhase::End);
    info.queue = ReadQueueStatus();
    // A failed picture fills in nothing but errorReason, and the stream pointers and the clock
    // stay where they were. A full stream buffer has a return code of its own, so the caller can
    // tell it from other failures.
    if (Read(VHI_PIC_RESULT_OK) == 0) {
        out.errorReason = Read(VHI_PIC_ERR_INFO);
        return out.errorReason == result::kErrorVlcFull ? RETCODE_VLC_BUF_FULL : RETCODE_FAILURE;
    }

    for (const result::Word& word : result::kPlainWords) {
        out.*word.field = Read(word.reg);
    }
    out.pictureType = kLowHalf.Get(Read(result::kType));
    out.headerSizes = {Read(result::kHeaderSizes), Read(result::kHeaderSizes.Next())};
    out.firmwareReport = Read(result::kFirmwareReport);
    // The upper word is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. A low word of 0x10 and a high word of 1 give 0x100000010.
    out.firmwareReport |= u64{Read(result::kFirmwareReport.Next())} << 32;
    // Read as signed, because negative values are codes and not positions in the frame list. The
    // comparisons below and in CopyReconFrame depend on it.
    out.reconFrameIndex = static_cast<s32>(Read(result::kReconIndex));
    // Has to follow the loop above, which reads the reencodeStatus it tests.
    CopyReconFrame(info, out);

    out.rdPtr = info.streamRdPtr = VfwEncLoadReadPointer();
    out.wrPtr = info.streamWrPtr = VfwEncLoadWritePointer();
    // A result without a reconstructed frame counts as output only if it consists of headers. For
    // the other codes bitstreamSize is 0, while pictureBytes keeps the number that the firmware
    // reported.
    const bool produced = out.reconFrameIndex >= 0 || out.reconFrameIndex == kReconHeaderOnly;
    out.bitstreamSize = produced ? out.pictureBytes : 0;
    out.cycles = AccountCycles(info.clock);
    return RETCODE_SUCCESS;
}

}  // namespace vemo::vcodec
