// An encoder's configuration: what it is opened with, and what a parameter change sends again.
//
// The wrapper has no parameter for a good many of the firmware's settings. Those stay 0, and are named after the
// register group that carries them; hal/vantor6/enc_parameters.cpp is the map from this record to the registers.
#pragma once

#include "vcodec/hal/vpu_types.h"

namespace vemo::vcodec {

// Bits of VpuEncOpenParam::changeMask: the groups that the next parameter change sends.
enum EncChange : u32 {
    kChangeCodingTools = 0x1,
    kChangeGop = 0x2,
    kChangeFrameRate = 0x4,
    kChangeProfile = 0x8,
    kChangeRcDetail = 0x10,
    kChangeVui = 0x20,
    kChangeIntraRefresh = 0x40,
    kChangeRealTimeRate = 0x80,
    kChangeBitRate = 0x100,
    kChangeRateControl = 0x200,
    kChangeQpLimits = 0x400,
    kChangeLayerRatios = 0x800,
    kChangeSlices = 0x10000,
    kChangeDependentSlices = 0x20000,
    kChangeToolOptions = 0x40000,
    kChangeNoiseReduction = 0x80000,
    kChangeBackground = 0x100000,
    kChangeModeWeights = 0x200000,
    kChangeCostTable = 0x400000,
};

enum class RcMode : s32 { ConstantQp = -1, Cbr = 0, Vbr = 1, Avbr = 2, Ubr = 3 };

constexpr u32 kCustomGopPreset = 0;
constexpr u32 kMaxCustomGopSize = 8;

constexpr u32 kCu8x8 = 0x1;
constexpr u32 kCu16x16 = 0x2;
constexpr u32 kCu32x32 = 0x4;

// H.264 and H.265 profiles as the firmware numbers them.
constexpr u32 kProfileBaseline = 0;
constexpr u32 kProfileMain = 1;
constexpr u32 kProfileHigh = 2;

constexpr u32 kPictureI = 0;
constexpr u32 kPictureP = 1;
constexpr u32 kPictureB = 2;
constexpr u32 kPictureIdr = 3;

struct CustomGopEntry {
    u32 pictureType;
    s32 pocOffset;
    u32 qp;
    u32 isReference;
    s32 refPocL0;
    s32 refPocL1;
    s32 temporalId;
};

struct ConformanceWindow {
    s32 top;
    s32 bottom;
    s32 left;
    s32 right;
};

struct FrameRate {
    u32 numerator;
    u32 denominator;

    static constexpr FrameRate Unpack(u32 word) { return {word & 0xFFFF, (word >> 16) + 1}; }
    constexpr u32 Pack() const { return numerator | (denominator - 1) << 16; }
};

// Settings of other cores of the family. The open check still bounds them, but this firmware is not sent them.
struct SpareGroup {
    u32 enable;
    u32 subEnable;
    u32 value;
};

struct NoiseReduction {
    std::array<u32, 3> enable;   // Y, Cb, Cr
    std::array<u32, 6> weights;  // 0 to 31
    u32 estimate;
    std::array<u32, 3> levels;  // 0 to 255
};

struct BackgroundDetection {
    u32 enable;
    std::array<u32, 3> thresholds;
    u32 qpOffset;
};

// Signed bytes by which the H.265 mode decision is biased.
using WeightTriple = std::array<u32, 3>;

struct ModeWeights {
    u32 smallBlockBias;
    std::array<u32, 2> unusedBiases;
    u32 largeBlockBias;
    WeightTriple smallBlock;
    std::array<WeightTriple, 2> unusedBlocks;
    WeightTriple largeBlock;
    std::array<WeightTriple, 3> codingUnits;
};

struct VpuEncOpenParam {
    BusAddr bitstreamBuffer;
    u32 bitstreamBufferSize;
    Standard bitstreamFormat;
    u32 ringBufferEnable;
    u32 picWidth;
    u32 picHeight;
    u32 spareModeEnable;
    u32 spareMode;
    u32 frameRateInfo;      // see FrameRate
    u32 realTimeFrameRate;  // whole pictures a second, for the firmware's time-outs
    u32 reserved1[4];
    u32 spareOption;
    u32 initialDelay;  // ms: the window over which the bit rate is met
    u32 spareFlag;
    u32 reserved2[3];
    SpareGroup spareGroup;
    s32 spareCount;
    u32 reserved3[6];
    u32 spareSwitch;
    u32 spareLimit;
    u32 reserved4[4];
    u32 bitRate;  // bits per second
    u32 changeMask;
    u32 reserved5;
    u32 rcEnable;

    u32 profile;
    u32 profileFlag;
    u32 level;
    u32 levelFlag;
    u32 internalBitDepth;
    u32 losslessEnable;
    u32 intraToolFlag;
    u32 gopPresetIdx;
    u32 decodingRefreshType;
    u32 intraQp;
    u32 intraPeriod;
    u32 interQp;
    ConformanceWindow conformance;
    u32 independSliceMode;
    u32 independSliceModeArg;
    u32 dependSliceMode;
    u32 dependSliceModeArg;
    u32 intraRefreshMode;
    u32 intraRefreshArg;
    u32 optionSet;
    u32 commonSequenceTool;
    u32 cuSizeMode;
    u32 h265SequenceTool;
    u32 wavefrontEnable;
    u32 searchOption;
    u32 disableDeblk;
    u32 lfCrossSliceBoundaryEnable;
    s32 betaOffsetDiv2;
    s32 tcOffsetDiv2;
    u32 intraTransformSkip;
    u32 extraLoopFilter;
    u32 blockToolFlag;
    u32 rcAllocationMode;
    std::array<u32, 8> layerRatios;
    u32 h265Mblv;  // rate control per block
    u32 hvsQpEnable;
    u32 hvsQpLevel;
    u32 hvsMaxDeltaQp;

    u32 customGopSize;
    std::array<CustomGopEntry, kMaxCustomGopSize> customGop;

    u32 roiEnable;
    u32 timingTick;
    u32 frameRateThousandths;
    u32 timingOption;
    s32 cbQpOffset;
    s32 crQpOffset;
    u32 rcInitialQp;
    NoiseReduction noiseReduction;
    u32 longTermEnable;
    u32 lateToolFlag;
    u32 h265SmoothingTool;
    u32 interToolFlag;
    BackgroundDetection background;
    u32 costTableEnable;
    u32 modeWeightsEnable;
    ModeWeights modeWeights;
    u32 coefficientToolFlag;

    u32 minQpI;
    u32 maxQpI;
    u32 minQpP;
    u32 maxQpP;
    u32 minQpB;
    u32 maxQpB;
    u32 costTable;
    u32 scalingTable;
    u32 reencodeOption;  // no instance can be opened with 1
    u32 vuiPresent;
    BusAddr vuiAddress;
    u32 vuiSize;
    u32 reserved6;
    std::array<u32, 2> decisionFlags;

    u32 h264Transform8x8;
    u32 h264SliceMode;
    u32 h264SliceArg;
    u32 h264IntraRefreshMode;
    u32 h264IntraRefreshArg;
    u32 h264Mblv;
    u32 h264Cabac;
    u32 h264BackgroundFlag;
    u32 multiSliceRows;
    u32 reserved7[7];

    u32 pictureWeightsEnable;
    std::array<u32, 4> pictureWeights;
    u32 h265PictureLimit;
    std::array<u32, 2> h265PictureWeights;
    std::array<u32, 2> h265RcWeights;
    u32 reserved8;

    u32 cbcrInterleave;
    u32 cbcrOrder;
    u32 sourceEndian;
    u32 streamEndian;
    u32 pictureEndian;
    u32 reserved9;
    u32 lineBufferEnable;
    u32 packedFormat;  // 0 planar, else the kind of packing
    FrameFormat srcFormat;
    u32 reserved10;
    u32 sourceBitDepthSelect;
    u32 coreIdx;
    u32 nv21;
    u32 reserved11[2];
    u32 lowLatencyEnable;
    u32 skipNonReferenceWrites;
    PictureSize scaledSize;
    u32 reserved12[3];
    u32 subFrameSyncEnable;
    u32 subFrameSyncCount;
    u32 reserved13;
    u32 subFrameSyncOption;
    u32 reserved14[9];
    u32 inplaceMode;

    s32 bitrateChangePosition;  // percent
    s8 ipQpDelta;
    std::array<u32, 2> reencodeLimits;
    u32 u32MaxISize;  // bytes
    u32 u32MaxPSize;
    u32 u32MaxIPProp;
    u32 u32MinStillPercent;
    u32 u32MotionSensitivity;
    u8 motionResponseLevel;
    u8 mdDownSpeedRatio;
    u8 stillBitrateCompensate;
    RcMode rcMode;
    u32 reserved15;
    u8 gradientLevel;
    u32 reserved16;

    constexpr bool IsH264() const { return bitstreamFormat == Standard::H264; }
    constexpr bool IsH265() const { return bitstreamFormat == Standard::H265; }
};

constexpr size_t kWordBytes = sizeof(u32);
VEMO_ASSERT_SIZE(VpuEncOpenParam, 1176);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, bitRate, 36 * kWordBytes);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, optionSet, 62 * kWordBytes);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, customGopSize, 88 * kWordBytes);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, longTermEnable, 165 * kWordBytes);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, modeWeights.largeBlock, 189 * kWordBytes);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, minQpI, 202 * kWordBytes);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, h264Cabac, 223 * kWordBytes);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, cbcrInterleave, 244 * kWordBytes);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, subFrameSyncEnable, 266 * kWordBytes);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, inplaceMode, 279 * kWordBytes);
VEMO_ASSERT_OFFSET(VpuEncOpenParam, rcMode, 290 * kWordBytes);

// A parameter change is the configuration itself: its change mask picks the groups that are sent.
using VpuEncChangeParam = VpuEncOpenParam;

}  // namespace vemo::vcodec
