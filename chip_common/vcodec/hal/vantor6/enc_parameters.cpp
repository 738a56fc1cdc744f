// ENC_SET_PARAM: the map from an encoder's configuration to the firmware's registers.
//
// The registers come in groups. Opening a sequence sends them all, a parameter change the ones in its mask.
#include "vcodec/hal/geometry.h"
#include "vcodec/hal/vantor6/protocol.h"

namespace vemo::vcodec {
namespace {

using Config = VpuEncOpenParam;

// ENC_SET_PARAM has three forms, chosen by the value in VHI_CMD_OPTION. The option decides how the
// registers from 0x118 on are read, so it has to be written for every form, including after
// another form has used the command.
enum SetParamOption : u32 { kCommonParameters = 0, kCustomGop = 1, kParameterChange = 16 };

// These overlap the common parameters: 0x11C is the GOP size here and the source size below, and
// the entries run on from 0x120 over the map endian and profile registers. A custom GOP therefore
// needs a command of its own, finished before the common registers are written.
constexpr HostReg kGopSize{0x11C};
constexpr HostReg kGopEntries{0x120};

constexpr HostReg kChangeMask{0x118};
constexpr HostReg kSourceSize{0x11C};
constexpr HostReg kMapEndian{0x120};
constexpr HostReg kProfile{0x124};
constexpr HostReg kCodingTools{0x128};
constexpr HostReg kGopPreset{0x12C};
constexpr HostReg kIntraParameters{0x130};
constexpr HostReg kWindowLines{0x134};
constexpr HostReg kWindowColumns{0x138};
constexpr HostReg kToolOptions{0x13C};
constexpr HostReg kSlices{0x140};
constexpr HostReg kDependentSlices{0x144};
constexpr HostReg kIntraRefresh{0x14C};
constexpr HostReg kFrameRate{0x150};
constexpr HostReg kBitRate{0x154};
constexpr HostReg kRateControl{0x158};
constexpr HostReg kIntraQpLimits{0x15C};
constexpr HostReg kLayerRatios{0x160};
constexpr HostReg kInterQpLimits{0x168};
constexpr HostReg kRcDetail{0x16C};
constexpr HostReg kRotation{0x170};
constexpr HostReg kTiming{0x174};
constexpr HostReg kFirstReencodeLimit{0x180};
constexpr HostReg kSmallBlockWeights{0x184};
constexpr HostReg kVuiBuffer{0x188};
constexpr HostReg kLargeBlockWeights{0x190};
constexpr HostReg kCodingUnitWeights{0x194};
constexpr HostReg kNoiseReduction{0x1A0};
constexpr HostReg kNoiseWeights{0x1A4};
constexpr HostReg kBackground{0x1A8};
constexpr HostReg kCostTable{0x1AC};
constexpr HostReg kScalingTable{0x1B0};
constexpr HostReg kSecondReencodeLimit{0x1B8};
constexpr HostReg kMaxIntraSize{0x1BC};
constexpr HostReg kMaxInterSize{0x1C0};
constexpr HostReg kRcWeights{0x1C4};
constexpr HostReg kRealTimeRate{0x1C8};

// What only the opening of a sequence may set.
constexpr Bits kLossless = Bit(0);  // of kCodingTools
constexpr Bits kOptionSet{0, 1};    // of kToolOptions, like the next
constexpr Bits kLateTool = Bit(22);

constexpr u32 kDelayUnitMs = 10;

constexpr FailPolicy kPolicy{kFailQueueFull | kFatalReasons, RETCODE_FAILURE};

// Packs from the lowest byte up: Bytes(1, 2, 3) is 0x00030201. Leaving out the fourth value clears
// the top byte.
constexpr u32 Bytes(u32 lowest, u32 second, u32 third, u32 highest = 0) {
    return Bits{0, 7}.Put(lowest) | Bits{8, 15}.Put(second) | Bits{16, 23}.Put(third) | Bits{24, 31}.Put(highest);
}

// One register holds a whole entry. Picture type 1, offset 2, QP 30 and the reference flag, with
// the rest 0, give 1 + 8 + 1920 + 4096 = 0x1789.
u32 GopEntryWord(const CustomGopEntry& entry) {
    return Bits{0, 1}.Put(entry.pictureType) |    //
           Bits{2, 5}.Put(entry.pocOffset) |      //
           Bits{6, 11}.Put(entry.qp) |            //
           Bits{12, 13}.Put(entry.isReference) |  //
           Bits{14, 18}.Put(entry.refPocL0) |     //
           Bits{19, 23}.Put(entry.refPocL1) |     //
           Bits{24, 31}.Put(entry.temporalId);
}

// H264 stops at the common fields, so the level flag, the profile flag and the H265 tool bits stay
// zero for it whatever the configuration says.
u32 ProfileWord(const Config& config) {
    const u32 common = Bits{0, 2}.Put(config.profile) |             //
                       Bits{3, 11}.Put(config.level) |              //
                       Bits{14, 17}.Put(config.internalBitDepth) |  //
                       Bit(21).Put(config.longTermEnable) |         //
                       Bit(22).Put(config.commonSequenceTool);
    if (config.IsH264()) {
        return common;
    }
    return common |                                  //
           Bits{12, 13}.Put(config.levelFlag) |      //
           Bit(23).Put(config.h265SequenceTool) |    //
           Bit(24).Put(config.extraLoopFilter) |     //
           Bit(25).Put(config.intraTransformSkip) |  //
           Bit(27).Put(config.h265SmoothingTool) |   //
           Bit(30).Put(config.profileFlag);
}

// Built in one place for both the opening and a change, so a new tool bit added here reaches both.
// Bit 0 is left out because it belongs to kLossless.
u32 CodingToolsWord(const Config& config) {
    return Bit(1).Put(config.intraToolFlag) |               //
           Bit(2).Put(config.lfCrossSliceBoundaryEnable) |  //
           Bit(3).Put(config.interToolFlag) |               //
           Bit(4).Put(config.wavefrontEnable) |             //
           Bit(5).Put(config.disableDeblk) |                //
           Bits{6, 9}.Put(config.betaOffsetDiv2) |          //
           Bits{10, 13}.Put(config.tcOffsetDiv2) |          //
           Bits{14, 18}.Put(config.cbQpOffset) |            //
           Bits{19, 23}.Put(config.crQpOffset) |            //
           Bit(29).Put(config.h264Transform8x8) |           //
           Bit(30).Put(config.h264Cabac);
}

// Bits 0, 1 and 22 are left free for kOptionSet and kLateTool, which the opening of a sequence
// adds.
u32 ToolOptionsWord(const Config& config) {
    return Bit(2).Put(config.decisionFlags[0]) |     //
           Bit(3).Put(config.decisionFlags[1]) |     //
           Bit(4).Put(config.coefficientToolFlag) |  //
           Bits{5, 7}.Put(config.cuSizeMode) |       //
           Bit(8).Put(config.blockToolFlag) |        //
           Bits{18, 19}.Put(config.searchOption) |   //
           Bit(20).Put(config.modeWeightsEnable) |   //
           Bit(21).Put(config.costTableEnable);
}

void WriteCodingTools(const Config& config) {
    Write(kCodingTools, CodingToolsWord(config));
}

void WriteToolOptions(const Config& config) {
    Write(kToolOptions, ToolOptionsWord(config));
}

// During a change the register carries just the profile number. Level, bit depth and the flags
// that ProfileWord adds are sent when the sequence opens.
void WriteProfileAlone(const Config& config) {
    Write(kProfile, config.profile);
}

// Without VUI data both address and size are written as zero, so the registers cannot keep
// pointing at a buffer from an earlier call.
void WriteVui(const Config& config) {
    const bool present = config.vuiPresent != 0;
    WriteAddressAndSize(kVuiBuffer, present ? config.vuiAddress : BusAddr{}, present ? config.vuiSize : 0);
}

void WriteIntraParameters(const Config& config) {
    // The period takes the high half and the rest shares the low one. Refresh type 1, intra QP 30,
    // inter QP 32 and a period of 60 give 1 + 240 + 16384 + 60 * 65536 = 0x3C40F1.
    Write(kIntraParameters, Bits{0, 2}.Put(config.decodingRefreshType) |  //
                                Bits{3, 8}.Put(config.intraQp) |          //
                                Bits{9, 15}.Put(config.interQp) |         //
                                Bits{16, 31}.Put(config.intraPeriod));
}

void WriteIntraRefresh(const Config& config) {
    // H264 has its own pair of fields for the same register. The argument goes first and the mode
    // second in both cases, as in WriteSlices.
    Write(kIntraRefresh, config.IsH264() ? Halves(config.h264IntraRefreshArg, config.h264IntraRefreshMode)
                                         : Halves(config.intraRefreshArg, config.intraRefreshMode));
}

void WriteFrameRate(const Config& config) {
    Write(kFrameRate, config.frameRateInfo);
}

void WriteRealTimeRate(const Config& config) {
    Write(kRealTimeRate, config.realTimeFrameRate);
}

void WriteBitRate(const Config& config) {
    Write(kBitRate, config.bitRate);
}

// One mask bit covers five registers here. A change that sets it sends all of them from the change
// structure, so the caller has to fill in every field of the group, not just the one that differs.
// The same holds for the other groups.
void WriteRcDetail(const Config& config) {
    Write(kRcDetail, Bits{0, 7}.Put(config.ipQpDelta) |                   //
                         Bits{8, 14}.Put(config.bitrateChangePosition) |  //
                         Bits{15, 22}.Put(config.u32MaxIPProp) |          //
                         Bits{23, 29}.Put(config.u32MinStillPercent) |    //
                         Bits{30, 31}.Put(config.gradientLevel));
    Write(kMaxIntraSize, config.u32MaxISize);
    Write(kMaxInterSize, config.u32MaxPSize);
    Write(kFirstReencodeLimit, config.reencodeLimits[0]);
    Write(kSecondReencodeLimit, config.reencodeLimits[1]);
}

// The mode's field has no upper end: constant QP is -1, and the firmware expects it to set every bit from 9 up.
void WriteRateControl(const Config& config) {
    // The mode overlaps the fields from bit 13 up, so an ordinary mode has to stay below 16 or it
    // would spill into the ROI flag. For constant QP the ones cover ROI, initial QP and delay as
    // well, and their values no longer matter. Otherwise the delay counts in steps of 10 ms,
    // rounded down: 3000 ms is sent as 300, and anything under 10 ms as 0.
    Write(kRateControl, Bit(0).Put(config.rcEnable) |                                          //
                            Bit(1).Put(config.IsH264() ? config.h264Mblv : config.h265Mblv) |  //
                            Bit(2).Put(config.hvsQpEnable) |                                   //
                            Bits{4, 7}.Put(config.hvsQpLevel) |                                //
                            Bit(8).Put(config.rcAllocationMode) |                              //
                            Bits{9, 31}.Put(Raw(config.rcMode)) |                              //
                            Bit(13).Put(config.roiEnable) |                                    //
                            Bits{14, 19}.Put(config.rcInitialQp) |                             //
                            Bits{20, 31}.Put(config.initialDelay / kDelayUnitMs));
}

// Limits for B pictures share the register of the P limits, so both kinds travel together. Each QP
// has six bits, enough for 0 to 63.
void WriteQpLimits(const Config& config) {
    Write(kIntraQpLimits, Bits{0, 5}.Put(config.minQpI) |                      //
                              Bits{6, 11}.Put(config.maxQpI) |                 //
                              Bits{12, 17}.Put(config.hvsMaxDeltaQp) |         //
                              Bits{18, 25}.Put(config.u32MotionSensitivity) |  //
                              Bits{26, 31}.Put(config.motionResponseLevel));
    Write(kInterQpLimits, Bits{0, 5}.Put(config.minQpP) |                  //
                              Bits{6, 11}.Put(config.maxQpP) |             //
                              Bits{12, 17}.Put(config.minQpB) |            //
                              Bits{18, 23}.Put(config.maxQpB) |            //
                              Bits{24, 27}.Put(config.mdDownSpeedRatio) |  //
                              Bits{28, 31}.Put(config.stillBitrateCompensate));
}

void WriteLayerRatios(const Config& config) {
    const auto& ratios = config.layerRatios;
    // Eight ratios fill two neighbouring registers, four in each, with the lower index in the
    // lower byte: ratio 0 and ratio 4 both land in bits 0 to 7.
    Write(kLayerRatios, Bytes(ratios[0], ratios[1], ratios[2], ratios[3]));
    Write(kLayerRatios.Next(), Bytes(ratios[4], ratios[5], ratios[6], ratios[7]));
}

void WriteBackground(const Config& config) {
    const BackgroundDetection& background = config.background;
    Write(kBackground, Bit(0).Put(background.enable) |                   //
                           Bits{1, 9}.Put(background.thresholds[0]) |    //
                           Bits{10, 17}.Put(background.thresholds[1]) |  //
                           Bits{18, 23}.Put(background.thresholds[2]) |  //
                           Bits{24, 28}.Put(background.qpOffset) |       //
                           Bit(29).Put(config.IsH264() ? config.h264BackgroundFlag : 0));
}

void WriteSlices(const Config& config) {
    Write(kSlices, config.IsH264() ? Halves(config.h264SliceArg, config.h264SliceMode)
                                   : Halves(config.independSliceModeArg, config.independSliceMode));
}

void WriteDependentSlices(const Config& config) {
    Write(kDependentSlices, Halves(config.dependSliceModeArg, config.dependSliceMode));
}

void WriteNoiseReduction(const Config& config) {
    constexpr u32 kWeightBits = 5;
    const NoiseReduction& noise = config.noiseReduction;
    Write(kNoiseReduction, Bit(0).Put(noise.enable[0]) |            //
                               Bit(1).Put(noise.enable[1]) |        //
                               Bit(2).Put(noise.enable[2]) |        //
                               Bit(3).Put(noise.estimate) |         //
                               Bits{4, 11}.Put(noise.levels[0]) |   //
                               Bits{12, 19}.Put(noise.levels[1]) |  //
                               Bits{20, 27}.Put(noise.levels[2]));
    // Weights are packed five bits apart without masking, so each must stay below 32 or it changes
    // its neighbour. Three weights of 7 give 7 + 224 + 7168 = 0x1CE7.
    u32 weights = 0;
    for (u32 index = 0; index < noise.weights.size(); ++index) {
        weights |= noise.weights[index] << (kWeightBits * index);
    }
    Write(kNoiseWeights, weights);
}

// Each block size has a register with its bias in the lowest byte and three weights above it.
// Coding units have no bias, so their weights start at the lowest byte and the top one is zero.
// They take consecutive registers from kCodingUnitWeights on.
void WriteModeWeights(const Config& config) {
    const ModeWeights& weights = config.modeWeights;
    const WeightTriple& small = weights.smallBlock;
    const WeightTriple& large = weights.largeBlock;
    Write(kSmallBlockWeights, Bytes(weights.smallBlockBias, small[0], small[1], small[2]));
    Write(kLargeBlockWeights, Bytes(weights.largeBlockBias, large[0], large[1], large[2]));
    for (u32 index = 0; index < weights.codingUnits.size(); ++index) {
        const WeightTriple& unit = weights.codingUnits[index];
        Write(kCodingUnitWeights.Next(index), Bytes(unit[0], unit[1], unit[2]));
    }
}

void WriteCostTable(const Config& config) {
    Write(kCostTable, config.costTable);
}

// H265Only leaves out H264 and the third standard alike, because WriteGroups tests IsH265 and not
// the absence of H264.
enum class Applies : bool { Always, H265Only };

// Ties a bit of the change mask to the function that writes the registers behind it. To make
// another setting changeable, give it a bit and a row in one of the tables below.
struct Group {
    EncChange change;
    void (*write)(const Config& config);
    Applies applies = Applies::Always;
};

// The groups that are written alike when a sequence opens and when it changes.
constexpr Group kSharedGroups[] = {
    {kChangeGop, WriteIntraParameters},
    {kChangeIntraRefresh, WriteIntraRefresh},
    {kChangeFrameRate, WriteFrameRate},
    {kChangeRealTimeRate, WriteRealTimeRate},
    {kChangeBitRate, WriteBitRate},
    {kChangeRcDetail, WriteRcDetail},
    {kChangeRateControl, WriteRateControl},
    {kChangeQpLimits, WriteQpLimits},
    {kChangeLayerRatios, WriteLayerRatios},
    {kChangeBackground, WriteBackground},
    {kChangeSlices, WriteSlices},
    {kChangeModeWeights, WriteModeWeights, Applies::H265Only},
    {kChangeDependentSlices, WriteDependentSlices, Applies::H265Only},
    {kChangeNoiseReduction, WriteNoiseReduction, Applies::H265Only},
};

// The opening handles these settings itself in WriteSequenceOnlyRegisters, partly with extra bits.
// Running this table there as well would overwrite the fuller words, for instance losing the
// lossless flag in kCodingTools.
constexpr Group kChangeOnlyGroups[] = {
    {kChangeCodingTools, WriteCodingTools},
    {kChangeProfile, WriteProfileAlone},
    {kChangeVui, WriteVui},
    {kChangeToolOptions, WriteToolOptions},
    {kChangeCostTable, WriteCostTable, Applies::H265Only},
};

// Groups run in table order. A group that is not selected, or does not apply to the standard,
// leaves its registers as they were. Mask bits without a row in the given table are ignored here,
// which is why a change can pass the same mask to both tables.
void WriteGroups(const Config& config, std::span<const Group> groups, u32 mask) {
    for (const Group& group : groups) {
        if ((mask & group.change) != 0 && (group.applies == Applies::Always || config.IsH265())) {
            group.write(config);
        }
    }
}

RetCode SendCustomGop(const VpuCodecInstance& instance, const Config& config) {
    Write(VHI_CMD_OPTION, kCustomGop);
    Write(kGopSize, config.customGopSize);
    // The loop runs over every slot, not just the used ones. With a GOP of 4, entries 0 to 3 are
    // packed and the remaining registers are cleared, so nothing left by another command passes
    // for an entry.
    for (u32 index = 0; index < kMaxCustomGopSize; ++index) {
        Write(kGopEntries.Next(index), index < config.customGopSize ? GopEntryWord(config.customGop[index]) : 0);
    }
    return RunCommand(instance, ENC_SET_PARAM);
}

// Rotation moves the padding of an unaligned picture to another edge.
void TurnConformanceWindow(const VpuCodecInstance& instance, Config& config) {
    const Orientation& orientation = EncInfoOf(instance).orientation;
    // The unit depends on the standard, so the same size may or may not need turning. 1280x720 is
    // aligned for H264, since 720 is 45 * 16, but not for the others, since 720 is not a multiple
    // of 32. An orientation that keeps the picture leaves the window alone in any case.
    const u32 unit = config.IsH264() ? 16 : 32;
    if (!orientation.KeepsPicture() && !(IsAligned(config.picWidth, unit) && IsAligned(config.picHeight, unit))) {
        CalcEncCropInfo(instance.codecMode, config.conformance, RotationCode(orientation),
                        {config.picWidth, config.picHeight});
    }
}

void WriteSequenceOnlyRegisters(const Config& config, const Orientation& orientation) {
    // Height comes first here, whereas the size written with the frame buffers has width first.
    // This is the size before rotation, which travels separately in kRotation.
    Write(kSourceSize, Halves(config.picHeight, config.picWidth));
    Write(kMapEndian, 0);
    if (config.IsH265()) {
        Write(kRcWeights, Bits{0, 6}.Put(config.h265RcWeights[0]) | Bits{16, 22}.Put(config.h265RcWeights[1]));
    }
    Write(kProfile, ProfileWord(config));
    Write(kCodingTools, kLossless.Put(config.losslessEnable) | CodingToolsWord(config));
    Write(kGopPreset, config.gopPresetIdx);
    Write(kToolOptions,
          kOptionSet.Put(config.optionSet) | kLateTool.Put(config.lateToolFlag) | ToolOptionsWord(config));
    Write(kRotation, RotationCode(orientation));
    // Sent for every standard at the opening, while a later change of the cost table is limited to
    // H265 by its row in kChangeOnlyGroups.
    WriteCostTable(config);
    Write(kWindowLines, Halves(config.conformance.bottom, config.conformance.top));
    Write(kWindowColumns, Halves(config.conformance.right, config.conformance.left));
    Write(kScalingTable, config.scalingTable);
    Write(kTiming, config.timingTick);
    Write(kTiming.Next(1), config.frameRateThousandths);
    Write(kTiming.Next(2), config.timingOption);
    // A sequence opens without VUI data, even if the configuration has some. It is supplied
    // afterwards through a change with kChangeVui.
    WriteAddressAndSize(kVuiBuffer, BusAddr{}, 0);
}

}  // namespace

RetCode VfwVpuEncInitSeq(VpuCodecInstance& instance) {
    const EncInfo& info = EncInfoOf(instance);
    // The reference is writable although info is const, because openParam is a pointer.
    // TurnConformanceWindow relies on this to work on the instance's own configuration.
    Config& config = *info.openParam;
    // A custom GOP has to be accepted before anything else is sent. If it is refused, the function
    // returns with the common parameters unwritten and the window not yet turned.
    if (config.gopPresetIdx == kCustomGopPreset) {
        const RetCode sent = Judge(instance, SendCustomGop(instance, config), kPolicy, __func__);
        if (sent != RETCODE_SUCCESS) {
            return sent;
        }
    }
    // Comes before the registers are written, because WriteSequenceOnlyRegisters sends the
    // conformance window from the same configuration.
    TurnConformanceWindow(instance, config);

    // Setting every bit selects all the shared groups, so at the opening only the standard decides
    // what is skipped.
    constexpr u32 kEveryGroup = 0xFFFFFFFF;
    Write(VHI_CMD_OPTION, kCommonParameters);
    WriteSequenceOnlyRegisters(config, info.orientation);
    WriteGroups(config, kSharedGroups, kEveryGroup);
    // Success here means that the command went through. Whether the sequence was accepted, and how
    // many buffers it needs, is fetched by VfwVpuEncGetSeqInfo.
    return Judge(instance, RunCommand(instance, ENC_SET_PARAM), kPolicy, __func__);
}

// Sends the selected groups from the change structure and copies nothing into openParam, so
// keeping the stored configuration in step is left to the caller. The guard is held until the
// return, which keeps the register writes and the command that uses them together.
RetCode VfwVpuEncParaChange(VpuCodecInstance& instance, const VpuEncChangeParam& change) {
    CoreGuard guard(instance.coreIdx);
    const u32 mask = change.changeMask;
    Write(VHI_CMD_OPTION, kParameterChange);
    Write(kChangeMask, mask);
    WriteGroups(change, kSharedGroups, mask);
    WriteGroups(change, kChangeOnlyGroups, mask);
    return RunQueuedCommand(instance, ENC_SET_PARAM, EncInfoOf(instance).queue, kPolicy, __func__);
}

}  // namespace vemo::vcodec
