// What goes to and comes from a decoder instance. The numbers in comments are the registers that carry a field.
#pragma once

#include "vcodec/hal/vpu_types.h"

namespace vemo::vcodec {

constexpr u32 kMaxDecFrames = 31;                       // of one set: compressed or linear
constexpr u32 kMaxDecFrameBuffers = 2 * kMaxDecFrames;  // of both

constexpr bool IsFrameIndex(s32 index) {
    return index >= 0 && index < static_cast<s32>(kMaxDecFrames);
}

// A mode's code is also its bit in VpuCoreAttr::bitstreamModes.
enum class BitstreamMode : u32 { Ring = 0, PictureEnd = 2 };

constexpr u32 kLinearFrameMode = 1;  // wtlMode: whole frames, not fields

struct VpuDecOpenParam {
    Standard bitstreamFormat;
    BusAddr bitstreamBuffer;
    u32 bitstreamBufferSize;
    std::array<u32, 3> otherStandardOptions;  // must be 0, like the next two
    u32 tiledToLinear;
    u32 tiledToLinearMode;
    u32 wtlEnable;  // a linear set is written beside the compressed one
    u32 wtlMode;
    u32 cbcrInterleave;
    u32 nv21;
    u32 cbcrOrder;
    u32 outputOption;
    u32 frameEndian;
    u32 streamEndian;
    BitstreamMode bitstreamMode;
    u32 coreIdx;
    u32 reserved[3];
    u32 mapOption;  // at most 16
    u32 skipNonReferenceWrites;
    u32 createOption;
    u32 inplaceMode;
    u32 maxVerticalMV;
    u32 displayPool;
};
VEMO_ASSERT_SIZE(VpuDecOpenParam, 27 * sizeof(u32));

// Right and bottom lie just outside, except in VpuDecParam.
struct Edges {
    u32 left;
    u32 top;
    u32 right;
    u32 bottom;

    friend constexpr bool operator==(const Edges&, const Edges&) = default;
};

struct UserDataReport {
    u32 flags;  // 0x148
    u32 count;
    bool bufferFull;
    u32 size;
};

// What the firmware gives as errorReason of a sequence or a picture.
enum DecodeError : u32 {
    kDecWidthUnsupported = 0x4000,
    kDecHeightUnsupported = 0x4001,
    kDecChromaUnsupported = 0x4002,
    kDecDepthUnsupported = 0x4003,
    kDecFeatureUnsupported = 0x4004,  // like the next one: something else that the firmware cannot decode
    kDecOtherFeatureUnsupported = 0x4005,
    kDecNoSequenceHeader = 0x5000,
    kDecNoPictureData = 0x5001,
    kDecSliceError = 0x5002,
    kDecPictureError = 0x500F,
    kDecTimeout = 0x20000,
    kDecFirmwareError = 0x80000,
};

// What the firmware gives as warnInfo of a sequence, when it has only this to say.
enum SequenceWarning : u32 { kSeqWarnNoPictureData = 0x10000, kSeqWarnAboveProfile = 0x100000 };

struct VpuDecSeqInfo {
    PictureSize size;         // 0x14C
    Edges crop;               // 0x150, 0x154
    u32 minFrameBufferCount;  // 0x138
    u32 frameBufferDelay;     // 0x13C
    u32 profile;              // 0x120, like the next five
    u32 level;
    u32 tier;
    bool profileFlag;
    std::array<bool, 4> constraintFlags;
    bool progressive;
    u32 frameRateNumerator;    // 0x130
    u32 frameRateDenominator;  // 0x134
    u32 sizeClass;             // 0x124, or 0x128 when it is large
    bool largeSizeClass;
    u32 lumaBitdepth;  // 0x124
    u32 chromaBitdepth;
    u32 chromaFormat;
    u32 streamReport;  // 0x12C
    UserDataReport userData;
    u32 errorReason;
    u32 warnInfo;
    BusAddr rdPtr;
    BusAddr wrPtr;
};

enum class SkipMode : u32 { None = 0, NonIntra = 1, NonReference = 2 };

// One picture to decode.
struct VpuDecParam {
    SkipMode skipMode;
    BusAddr luma;        // 0x158
    BusAddr cb;          // 0x15C
    BusAddr cr;          // 0x160
    u32 stride;          // 0x164
    PictureSize scaled;  // 0x154
    BusAddr vlcAddress;  // 0x168
    u32 vlcSize;         // 0x16C
    Edges crop;          // inclusive, all 0 for none; 0x170 and 0x174 take offset and size
    u32 pictureOption;
    bool compressedOutput;  // 0x178
    bool repeat;
    bool pictureStart;

    constexpr bool HasCrop() const { return crop != Edges{}; }
    constexpr PictureSize CropSize() const { return {crop.right + 1 - crop.left, crop.bottom + 1 - crop.top}; }
};

enum class DecPictureType : u32 { I = 0, P = 1, B = 2, Idr = 5, Unknown = 7 };

constexpr s32 kNoFrame = -1;
constexpr s32 kFrameSkipped = -2;

struct PictureHint {
    bool present;  // 0x168
    u32 value;
    std::array<bool, 2> flags;
};

struct VpuDecOutputInfo {
    s32 indexFrameDisplay;  // 0x174
    s32 indexFrameDisplayCompressed;
    s32 indexFrameDecoded;  // 0x170
    bool decodingSuccess;
    u32 warnInfo;
    u32 errorReason;
    DecPictureType pictureType;  // 0x160, like the next three
    u32 nalUnitType;
    u32 blockSize;
    bool outputFlag;
    u32 temporalId;  // 0x164
    u32 displayTemporalId;
    u32 pictureValue;     // 0x140
    u32 sequenceChanged;  // 0x144
    u32 sequenceNumber;
    u32 decPicWidth;
    u32 decPicHeight;
    u32 dispPicWidth;
    u32 dispPicHeight;
    Edges decodedCrop;
    Edges displayCrop;
    VpuFrameBuffer dispFrame;  // 0x188-0x190 when the caller owns the output
    u32 frameDisplayFlag;      // 0x17C
    u32 displayWarnInfo;
    u32 displayErrorReason;
    BusAddr rdPtr;
    BusAddr wrPtr;
    u32 consumedByte;
    BusAddr vlcAddress;  // 0x1AC
    u32 reportFlags;     // 0x19C
    u32 reportHigh;      // 0x180
    u32 reportLow;
    u64 report;  // 0x158, 0x15C
    PictureHint hint;
    UserDataReport userData;
    std::array<u32, 2> userDataWords;  // 0x194, 0x198
    PictureCycles cycles;
};

struct VlcInfo {
    BusAddr address;
    u32 size;
};

// The size at which the linear set is written.
struct ScalerInfo {
    u32 enable;
    PictureSize size;
};

// The buffers beside each compressed frame buffer, by frame index.
using SideBuffers = std::array<VpuBuffer, kMaxDecFrameBuffers>;

// What give command 35 copies out.
struct DecFrameBufferInfo {
    VpuBuffer decodingArea;
    VpuBuffer linearArea;
    SideBuffers lumaTables;
    SideBuffers chromaTables;
    SideBuffers motionVectors;
    VpuBuffer postProcessArea;
    std::array<VpuFrameBuffer, kMaxDecFrameBuffers> records;  // the compressed set, then the linear set
};
VEMO_ASSERT_SIZE32(DecFrameBufferInfo, 7476);

struct Rotator {
    Orientation orientation;
    bool dering;
    u32 stride;
    VpuFrameBuffer output;
    bool outputGiven;

    constexpr bool Active() const { return orientation.rotate || orientation.mirror || dering; }
};

struct UserDataOptions {
    BusAddr address;
    u32 size;
    u32 reportEnable;
    u32 enableMask;
    u32 reportMode;
};

// Options that give commands store. Only the first two reach this core's firmware.
struct DecOptions {
    u32 stream;  // 0x12C
    u32 decode;  // 0x128
    u32 output;
    u32 h265;
    u32 concealment;
    bool flag;
};

// The host's record of a decoder instance.
struct DecInfo {
    VpuDecOpenParam openParam;
    bool wtlEnable;
    u32 wtlMode;
    bool displayPool;
    FrameFormat linearFormat;

    BusAddr streamStart;
    BusAddr streamEnd;
    u32 streamSize;
    BusAddr streamReadAddr;
    BusAddr streamWrPtr;
    BusAddr frameStart;
    BusAddr frameEnd;
    bool readPointerFromHost;  // the firmware has not seen it yet
    bool streamEnded;
    bool escapeSeqInit;

    VpuDecSeqInfo sequence;
    VpuDecSeqInfo newSequence;
    bool sequenceKnown;
    u32 sequenceNumber;

    VpuBuffer vbWork;
    VpuBuffer vbTemp;
    DecFrameBufferInfo frames;
    bool keepDecodingArea;  // the caller owns it
    bool keepLinearArea;
    BusAddr decodingAreaAddress;
    u32 frameBufferCount;
    u32 numFbsForDecoding;
    u32 numFbsForWTL;
    u32 stride;  // 0 until the frame buffers are registered
    u32 frameBufferHeight;
    MapType mapType;
    s32 linearStrideIndex;  // the records whose stride stands for their set, or kNoFrame for its first
    s32 compressedStrideIndex;
    bool linearSetUp;
    u32 frameDisplayFlag;
    std::array<VpuDecOutputInfo, kMaxDecFrames> savedOutput;

    ScalerInfo scaler;
    Rotator rotator;
    UserDataOptions userData;
    DecOptions options;
    u32 frameIndexLimit;
    bool sequenceSkip;
    bool lowDelay;
    VpuSecAxiInfo secAxi;
    PictureSram sram;
    QueueStatus queue;
    CycleClock clock;
    HostOptions host;
};

}  // namespace vemo::vcodec
