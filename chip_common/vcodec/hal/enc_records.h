// What goes to and comes from an encoder instance. The numbers in comments are the registers that carry a field.
#pragma once

#include "vcodec/hal/enc_config.h"

namespace vemo::vcodec {

constexpr u32 kMaxEncFrameBuffers = 31;

// Bits of VpuEncParam::codeOption and of a header request's type.
constexpr u32 kCodeAutomaticHeaders = 0x01;
constexpr u32 kCodePictureData = 0x02;
constexpr u32 kCodeEndUnits = 0xE0;  // the units that may follow a picture with automatic headers

// A NAL unit or record of the host's that goes out with a picture.
struct Attachment {
    BusAddr address;
    u16 flags;
    u16 size;
};

struct QpMapParam {
    u32 offsetMapEnable;
    u32 averageQp;
    u32 absoluteMapEnable;
    u32 modeMapEnable;
    u32 dropMapEnable;
    BusAddr address;
};

// One picture to encode.
struct VpuEncParam {
    const VpuFrameBuffer* sourceFrame;  // 0x148-0x154
    u32 sourceReady;
    u32 endOfSource;  // 0x168
    u8 pictureOption;
    u32 pictureQp;            // H.264 without a bit rate; only checked
    BusAddr bitstreamBuffer;  // 0x118
    u32 bitstreamBufferSize;  // 0x11C
    u32 forceQpEnable;        // 0x168, like the next six
    u32 forceQpI;
    u32 forceQpP;
    u32 forceQpB;
    u32 forceTypeEnable;
    u32 forceType;
    u32 forceOption;
    u32 sourceIndex;  // 0x144
    u32 noSource;
    u32 codeOption;       // 0x164
    u32 storeAsLongTerm;  // 0x16C, like the next two
    u32 referToLongTerm;
    s8 reencodeQpStep;
    QpMapParam map;                 // 0x138, 0x13C
    Attachment userData;            // 0x170, 0x174
    Attachment sei;                 // 0x178, 0x17C
    std::array<u32, 4> extraWords;  // 0x184, 0x180, 0x194, 0x190
    u32 userTag;                    // 0x198
    u8 stillPercent;                // 0x19C
    u16 sizeHint;
    std::array<bool, 2> streamFlags;  // 0x120
    u32 ringAddress;                  // 0x134
    u32 ringHeight;                   // 0x15C
};

struct VpuEncHeaderParam {
    BusAddr buffer;
    u32 size;
    u32 headerType;
};

// The argument of give command 65: the state of the source that feeds the encoder line by line.
struct SubFrameState {
    u32 newFrame;
    u32 endOfRow;
    u32 writeIndex;
};

struct VpuEncSeqInfo {
    u32 minFrameBufferCount;  // 0x11C
    u32 minSrcFrameCount;     // 0x120
    u32 pictureDelay;         // 0x16C
    u32 errorReason;
    u32 warnInfo;
    u32 entropyBufferSize;  // 0x1B0
    u32 taskUnit;           // 0x1B4: bytes of task buffer for each queued command
};

constexpr s32 kReconHeaderOnly = -3;  // a reconstructed index for output that is no picture

struct VpuEncOutputInfo {
    u32 bitstreamSize;
    u32 pictureType;      // 0x124
    s32 reconFrameIndex;  // 0x12C
    VpuFrameBuffer reconFrame;
    u32 reencodeStatus;              // 0x170
    BusAddr rdPtr;                   // 0x114
    BusAddr wrPtr;                   // 0x118
    u32 pictureFlags;                // 0x128
    u32 pictureNumber;               // 0x130
    u32 sliceCount;                  // 0x134
    u32 headerBits;                  // 0x138
    u32 intraBlocks;                 // 0x13C
    u32 droppedPictures;             // 0x140
    u32 interBlocks;                 // 0x144
    u32 skippedBlocks;               // 0x148
    u32 pictureBytes;                // 0x14C
    u32 averageQp;                   // 0x150
    u32 sourceIndex;                 // 0x154
    u32 streamReport;                // 0x158
    std::array<u32, 2> headerSizes;  // 0x15C, 0x160
    u64 firmwareReport;              // 0x164, 0x168
    u32 releasedSources;             // 0x18C
    u32 encodedCount;                // 0x190
    u32 errorReason;
    u32 warnInfo;
    PictureCycles cycles;
};

// Which of its positions the firmware is to report when asked for the bitstream pointers.
enum class PointerSelect : u32 { Result = 0, BufferFull = 1, LowLatency = 2 };

// The host's record of an encoder instance.
struct EncInfo {
    VpuEncOpenParam* openParam;
    VpuEncSeqInfo sequence;
    bool sequenceKnown;
    u32 productCode;

    BusAddr streamStart;
    BusAddr streamEnd;
    u32 streamSize;
    BusAddr streamRdPtr;
    BusAddr streamWrPtr;
    bool streamWraps;  // ring or line-buffer mode
    PointerSelect pointerSelect;

    VpuBuffer vbWork;
    VpuBuffer vbTask;
    VpuBuffer vbMotionVectors;
    VpuBuffer vbLumaTables;
    VpuBuffer vbChromaTables;
    VpuBuffer vbSubSampled;

    std::array<VpuFrameBuffer, kMaxEncFrameBuffers> frameBuffers;
    u32 frameBufferCount;
    u32 stride;  // 0 until the frame buffers are registered
    u32 frameBufferHeight;
    MapType mapType;
    bool planesDerivedHere;
    VpuBuffer frameArea;
    u32 sourcePlaneOffset;
    u32 reencodeIndexOffset;

    Orientation orientation;
    VpuSecAxiInfo secAxi;
    PictureSram sram;
    QueueStatus queue;
    CycleClock clock;
    HostOptions host;

    constexpr void UseStream(BusAddr start, u32 size) {
        streamStart = start;
        streamEnd = start + size;
        streamSize = size;
    }
};

}  // namespace vemo::vcodec
