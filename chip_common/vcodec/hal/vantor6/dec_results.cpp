// What a decoder instance reports. All of it follows from the stream, so none of it is to be trusted.
#include <bit>

#include "vcodec/hal/vantor6/protocol.h"

namespace vemo::vcodec {
namespace {

// The arguments of GET_RESULT.
constexpr HostReg kUserDataBuffer{0x114};
constexpr HostReg kUserDataOption{0x11C};

// The next two share an offset with each other and with the argument above. Each holds its value
// only after its own query, so it must be read before anything else is sent.
constexpr HostReg kReadPointer{0x11C};
constexpr HostReg kVlcAddress{0x11C};
constexpr HostReg kVlcSize{0x120};
constexpr HostReg kUserDataFlags{0x148};
constexpr HostReg kDisplayFlags{0x17C};
constexpr u32 kUserDataBufferFull = 0x2;

namespace sequence {
constexpr HostReg kProfile{0x120};
constexpr HostReg kSamples{0x124};
constexpr HostReg kLargeSizeClass{0x128};
constexpr HostReg kStreamReport{0x12C};
constexpr HostReg kRateNumerator{0x130};
constexpr HostReg kRateDenominator{0x134};
constexpr HostReg kMinFrameBuffers{0x138};
constexpr HostReg kFrameBufferDelay{0x13C};
constexpr HostReg kPictureSize{0x14C};
constexpr HostReg kCropLines{0x150};
constexpr HostReg kCropColumns{0x154};

// Of kProfile.
constexpr Bits kLevel{0, 7};
constexpr Bits kProgressiveSource = Bit(10);
constexpr Bits kInterlacedSource = Bit(11);
constexpr Bits kMainCompatible{12, 13};
constexpr Bits kSecondProfileCompatible = Bit(14);
constexpr Bits kThirdProfileCompatible = Bit(15);
// Flag n of the constraint flags sits at bit 16 + n.
constexpr u8 kFirstConstraintFlag = 16;
constexpr Bits kTier{21, 23};
constexpr Bits kProfileCode{24, 28};
constexpr Bits kProfileFlag = Bit(29);

// Of kSamples.
constexpr Bits kLumaDepth{0, 3};
constexpr Bits kChromaDepth{4, 7};
constexpr Bits kChromaFormat{8, 11};
constexpr Bits kSizeClass{16, 23};
// This value in the 8-bit field means that the size class didn't fit and stands in kLargeSizeClass
// instead.
constexpr u32 kSizeClassEscape = 255;
}  // namespace sequence

namespace picture {
constexpr HostReg kValue{0x140};
constexpr HostReg kSequenceChanged{0x144};
constexpr HostReg kReport{0x158};
constexpr HostReg kType{0x160};
constexpr HostReg kTemporalId{0x164};
constexpr HostReg kHint{0x168};
constexpr HostReg kDecodedIndex{0x170};
constexpr HostReg kDisplayIndex{0x174};
constexpr HostReg kReportHalves{0x180};
constexpr HostReg kOutputPlanes{0x188};
constexpr HostReg kUserDataWords{0x194};
constexpr HostReg kReportFlags{0x19C};
constexpr HostReg kUsedVlcBuffer{0x1AC};

// Of kType.
constexpr Bits kHasI = Bit(0);
constexpr Bits kHasP = Bit(1);
constexpr Bits kHasB = Bit(2);
constexpr Bits kNalUnitType{4, 9};
constexpr Bits kBlockSizeShift{10, 11};
constexpr Bits kOutputFlag = Bit(31);

// Of kHint.
constexpr Bits kFirstHintFlag = Bit(16);
constexpr Bits kSecondHintFlag = Bit(17);
constexpr Bits kHintPresent = Bit(18);
}  // namespace picture

// H.265 numbers its IDR pictures 19 and 20, and PictureTypeOf tells them from other intra pictures
// by these.
constexpr u32 kNalIdrWithLeading = 19;
constexpr u32 kNalIdrAlone = 20;

constexpr u32 kResultReasons = kFailNotReady | kFailVlcFull | kFatalReasons;
constexpr FailPolicy kSequencePolicy{kResultReasons, RETCODE_QUERY_FAILURE, kFailQueueFull | kFailNotReady};
constexpr FailPolicy kPicturePolicy{kResultReasons, RETCODE_QUERY_FAILURE};

// Both kinds of result come through the same GET_RESULT query; the command argument only names,
// for the log, what has finished. The queue status is refreshed on success alone, and
// AccountCycles later relies on it being current.
RetCode FetchResult(VpuCodecInstance& instance, Command command, const FailPolicy& policy, const char* function) {
    DecInfo& info = DecInfoOf(instance);
    WriteAddressAndSize(kUserDataBuffer, info.userData.address, info.userData.size);
    Write(kUserDataOption, 0);
    const RetCode result = Judge(instance, VfwSendQuery(instance, GET_RESULT), policy, function);
    if (result == RETCODE_SUCCESS) {
        LogCommand(instance, command, LogPhase::End);
        info.queue = ReadQueueStatus();
    }
    return result;
}

UserDataReport ReadUserData(const DecInfo& info) {
    const u32 flags = Read(kUserDataFlags);
    if (flags == 0) {
        return {};
    }
    u32 count = 0;
    // Each round removes the lowest set bit, so the loop counts the kinds of data present. The
    // buffer-full bit is not a kind and is masked out first: flags of 0x16 give a count of 2 and a
    // full buffer.
    for (u32 kinds = flags & ~kUserDataBufferFull; kinds != 0; kinds &= kinds - 1) {
        ++count;
    }
    return {flags, count, (flags & kUserDataBufferFull) != 0, info.userData.size};
}

PictureSize ReadPictureSize() {
    const u32 size = Read(sequence::kPictureSize);
    return {kHighHalf.Get(size), kLowHalf.Get(size)};
}

// The firmware gives the margins. Ones that leave no picture are ignored.
Edges ReadCrop(PictureSize size) {
    const u32 columns = Read(sequence::kCropColumns);
    const u32 lines = Read(sequence::kCropLines);
    // Together the margins must not exceed the size, or the unsigned subtractions below would
    // wrap. If either direction fails, the whole picture is returned, not just that direction
    // corrected.
    if (kHighHalf.Get(columns) + kLowHalf.Get(columns) > size.width ||
        kHighHalf.Get(lines) + kLowHalf.Get(lines) > size.height) {
        return {0, 0, size.width, size.height};
    }
    // The result holds edges, not margins: a picture of 1920x1088 with a lower margin of 8 and no
    // others gives 0, 0, 1920, 1080.
    return {kHighHalf.Get(columns), kHighHalf.Get(lines), size.width - kLowHalf.Get(columns),
            size.height - kLowHalf.Get(lines)};
}

// For an H.265 stream that names no profile.
u32 ProfileFromCompatibility(u32 word) {
    constexpr u32 kBothFlags = 3;
    // The tests run from the lowest profile up and the first match wins. A word with none of the
    // flags also ends at 1.
    if (sequence::kMainCompatible.Get(word) == kBothFlags) {
        return 1;
    }
    if (sequence::kSecondProfileCompatible.Get(word) != 0) {
        return 2;
    }
    return sequence::kThirdProfileCompatible.Get(word) != 0 ? 3 : 1;
}

void ReadProfile(CodecMode mode, VpuDecSeqInfo& out) {
    const u32 word = Read(sequence::kProfile);
    out.profile = sequence::kProfileCode.Get(word);
    out.level = sequence::kLevel.Get(word);
    out.tier = sequence::kTier.Get(word);
    out.profileFlag = sequence::kProfileFlag.Get(word) != 0;

    // H.264 keeps the profile code as reported, even 0, and adds its constraint flags. The source
    // flags tested further down are not consulted for it, so progressive is always false.
    if (mode == CodecMode::H264Decoder) {
        for (u8 flag = 0; flag < out.constraintFlags.size(); ++flag) {
            out.constraintFlags[flag] = Bit(sequence::kFirstConstraintFlag + flag).Get(word) != 0;
        }
        out.progressive = false;
        return;
    }
    if (out.profile == 0) {
        out.profile = ProfileFromCompatibility(word);
    }
    // A stream counts as interlaced only if it says so and doesn't also claim to be progressive.
    // With both flags or neither, it is taken as progressive.
    out.progressive = sequence::kInterlacedSource.Get(word) == 0 || sequence::kProgressiveSource.Get(word) != 0;
}

void ReadSamples(VpuDecSeqInfo& out) {
    const u32 word = Read(sequence::kSamples);
    out.largeSizeClass = sequence::kSizeClass.Get(word) == sequence::kSizeClassEscape;
    // The second register is read only after the escape value, for example 255 in the field and
    // 300 in the register give 300.
    out.sizeClass = out.largeSizeClass ? Read(sequence::kLargeSizeClass) : sequence::kSizeClass.Get(word);
    out.lumaBitdepth = sequence::kLumaDepth.Get(word);
    out.chromaBitdepth = sequence::kChromaDepth.Get(word);
    out.chromaFormat = sequence::kChromaFormat.Get(word);
}

// The query in the middle leaves all result registers but its own alone.
void VfwReadDecSeqInfo(VpuCodecInstance& instance, VpuDecSeqInfo& out) {
    DecInfo& info = DecInfoOf(instance);
    // The pointer is written straight into info. If this query fails, streamReadAddr keeps its
    // former value and rdPtr repeats it.
    VfwVpuDecGetRdPtr(instance, info.streamReadAddr);
    out.rdPtr = info.streamReadAddr;
    info.frameDisplayFlag = VfwDecDisplayFlags();

    out.size = ReadPictureSize();
    out.minFrameBufferCount = Read(sequence::kMinFrameBuffers);
    out.frameBufferDelay = Read(sequence::kFrameBufferDelay);
    // The crop is checked against the size, so out.size has to be read first.
    out.crop = ReadCrop(out.size);
    ReadProfile(instance.codecMode, out);
    out.frameRateNumerator = Read(sequence::kRateNumerator);
    out.frameRateDenominator = Read(sequence::kRateDenominator);
    ReadSamples(out);
    out.streamReport = Read(sequence::kStreamReport);
}

DecPictureType PictureTypeOf(u32 word) {
    if (picture::kHasB.Get(word) != 0) {
        return DecPictureType::B;
    }
    if (picture::kHasP.Get(word) != 0) {
        return DecPictureType::P;
    }
    if (picture::kHasI.Get(word) == 0) {
        return DecPictureType::Unknown;
    }
    const u32 nalUnitType = picture::kNalUnitType.Get(word);
    return nalUnitType == kNalIdrWithLeading || nalUnitType == kNalIdrAlone ? DecPictureType::Idr : DecPictureType::I;
}

// This has to run before ReadSize and AccountCycles, which both decide by the decoded index set
// here.
void ReadIdentity(VpuDecOutputInfo& result) {
    const u32 type = Read(picture::kType);
    result.pictureType = PictureTypeOf(type);
    result.outputFlag = picture::kOutputFlag.Get(type) != 0;
    result.nalUnitType = picture::kNalUnitType.Get(type);
    // The two-bit shift gives block sizes of 16, 32, 64 or 128.
    result.blockSize = 16u << picture::kBlockSizeShift.Get(type);

    result.indexFrameDisplay = static_cast<s32>(Read(picture::kDisplayIndex));
    result.indexFrameDisplayCompressed = result.indexFrameDisplay;
    result.indexFrameDecoded = static_cast<s32>(Read(picture::kDecodedIndex));
    // For other negative indexes no picture is described, and temporalId keeps what the caller had
    // in it.
    if (result.indexFrameDecoded >= 0 || result.indexFrameDecoded == kFrameSkipped) {
        result.temporalId = Read(picture::kTemporalId);
    }
    result.pictureValue = kLowByte.Get(Read(picture::kValue));
}

void ReadSize(VpuCodecInstance& instance, VpuDecOutputInfo& result) {
    DecInfo& info = DecInfoOf(instance);
    PictureSize size{};
    result.sequenceChanged = Read(picture::kSequenceChanged);
    if (result.sequenceChanged == 0) {
        size = ReadPictureSize();
    } else {
        // The size register now belongs to the new sequence, so a picture decoded with this result
        // takes its size from the old one. If none was decoded, the size is 0x0.
        size = result.indexFrameDecoded >= 0 ? info.sequence.size : PictureSize{};
        // Starting from a copy keeps the fields that VfwReadDecSeqInfo doesn't fill. info.sequence
        // itself is left alone, so the old and the new description exist side by side.
        info.newSequence = info.sequence;
        VfwReadDecSeqInfo(instance, info.newSequence);
        info.newSequence.wrPtr = info.streamWrPtr;
        info.scaler.size = info.newSequence.size;
    }
    result.decPicWidth = size.width;
    result.decPicHeight = size.height;
}

void ReadReports(const DecInfo& info, VpuDecOutputInfo& result) {
    const u32 halves = Read(picture::kReportHalves);
    result.reportHigh = kHighHalf.Get(halves);
    result.reportLow = kLowHalf.Get(halves);
    result.report = Read(picture::kReport);
    // The low word comes first and the high word from the next register. The value is widened
    // before the shift, because shifting 32 bits by 32 is undefined. Words 5 and 1 make
    // 0x100000005.
    result.report |= u64{Read(picture::kReport.Next())} << 32;

    if (const u32 hint = Read(picture::kHint); picture::kHintPresent.Get(hint) != 0) {
        result.hint = {true,
                       kLowHalf.Get(hint),
                       {picture::kFirstHintFlag.Get(hint) != 0, picture::kSecondHintFlag.Get(hint) != 0}};
    }
    result.vlcAddress = ReadAddress(picture::kUsedVlcBuffer);
    result.reportFlags = Read(picture::kReportFlags);

    // Plane addresses are reported only where a linear picture was written to buffers given with
    // the command. With a display pool, dispFrame stays untouched here.
    if (!info.displayPool && (info.wtlEnable || info.scaler.enable == 1)) {
        result.dispFrame.bufY = ReadAddress(picture::kOutputPlanes);
        result.dispFrame.bufCb = ReadAddress(picture::kOutputPlanes.Next(1));
        result.dispFrame.bufCr = ReadAddress(picture::kOutputPlanes.Next(2));
    }
    if (info.userData.reportEnable != 0) {
        result.userDataWords = {Read(picture::kUserDataWords), Read(picture::kUserDataWords.Next())};
    }
}

// While pictures follow one another, each is counted from the end of the one before.
void AccountCycles(DecInfo& info, VpuDecOutputInfo& result) {
    CycleClock& clock = info.clock;
    result.cycles = ReadCycles(clock);
    const u32 start = result.cycles.stamps.command;
    const u32 end = result.cycles.stamps.secondStageEnd;

    // The first picture of a run has no predecessor and is measured from its own command stamp.
    // Commands overlap, so later ones count from the previous end: if one runs from 100 to 400 and
    // the next from 250 to 600, they get 300 and 200 units, each times the multiplier, and no time
    // is counted twice.
    if (!std::exchange(clock.started, true)) {
        result.cycles.picture = clock.multiplier * (end - start);
        clock.lastStamp = end;
    } else if (result.indexFrameDecoded != kNoFrame) {
        result.cycles.picture = end < start ? end - start : clock.multiplier * (end - clock.lastStamp);
        clock.lastStamp = end;
    }
    // Once nothing is queued or waiting to be reported, the run is over. Without this, the idle
    // time until the next command would be added to that picture.
    if (info.queue.instanceCommands == 0 && info.queue.reports == 0) {
        clock.started = false;
    }
}

}  // namespace

// The register is filled by a query, so this is meant to be called right after one:
// UPDATE_DISP_FLAG in VfwDecClrDispFlag, or GET_RESULT when sequence data is read.
u32 VfwDecDisplayFlags() {
    return Read(kDisplayFlags);
}

// Fetches what INIT_SEQ found. The output is cleared first, so a failed fetch leaves it empty. If
// parsing failed, the fields are still filled from the registers along with errorReason, and the
// return code says that they describe a sequence in error.
RetCode VfwVpuDecGetSeqInfo(VpuCodecInstance& instance, VpuDecSeqInfo& out) {
    out = {};
    if (const RetCode fetched = FetchResult(instance, INIT_SEQ, kSequencePolicy, __func__);
        fetched != RETCODE_SUCCESS) {
        return fetched;
    }
    const bool parsed = Read(VHI_PIC_RESULT_OK) == 1;
    if (parsed) {
        out.warnInfo = Read(VHI_PIC_WARN_INFO);
    } else {
        out.errorReason = Read(VHI_PIC_ERR_INFO);
    }
    out.userData = ReadUserData(DecInfoOf(instance));
    VfwReadDecSeqInfo(instance, out);
    return parsed ? RETCODE_SUCCESS : RETCODE_SEQUENCE_ERROR;
}

// The return code only tells whether a result could be fetched. A picture that failed to decode
// still returns success, with decodingSuccess false and errorReason set. The result isn't cleared
// beforehand, so fields that don't apply keep the caller's values.
RetCode VfwVpuDecGetResult(VpuCodecInstance& instance, VpuDecOutputInfo& result) {
    if (const RetCode fetched = FetchResult(instance, DEC_PIC, kPicturePolicy, __func__); fetched != RETCODE_SUCCESS) {
        return fetched;
    }
    DecInfo& info = DecInfoOf(instance);
    result.decodingSuccess = Read(VHI_PIC_RESULT_OK) != 0;
    if (result.decodingSuccess) {
        result.warnInfo = Read(VHI_PIC_WARN_INFO);
    } else {
        result.errorReason = Read(VHI_PIC_ERR_INFO);
    }
    result.userData = ReadUserData(info);
    ReadIdentity(result);
    // This may send a further query when the sequence has changed. The reports after it are still
    // read from the registers of the first one.
    ReadSize(instance, result);
    ReadReports(info, result);
    AccountCycles(info, result);
    return RETCODE_SUCCESS;
}

RetCode VfwVpuDecGetVlcInfo(VpuCodecInstance& instance, VlcInfo& vlc) {
    const RetCode result = PlainQuery(instance, GET_VLC_INFO);
    if (result == RETCODE_SUCCESS) {
        // The size is rounded up to whole pages, so one byte more than a page asks for two. On
        // failure vlc is left unchanged.
        vlc = {ReadAddress(kVlcAddress), AlignUp(Read(kVlcSize), kPageBytes)};
    }
    return result;
}

// The pointer is written only on success, which lets VfwReadDecSeqInfo pass the instance's own
// read address directly.
RetCode VfwVpuDecGetRdPtr(VpuCodecInstance& instance, BusAddr& pointer) {
    const RetCode result = PlainQuery(instance, GET_BS_RD_PTR);
    if (result == RETCODE_SUCCESS) {
        pointer = ReadAddress(kReadPointer);
    }
    return result;
}

}  // namespace vemo::vcodec
