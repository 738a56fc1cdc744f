// An encoder channel, and the operations on it that the wrapper's files share.
#pragma once

#include "vcodec/drv/codec_device.h"
#include "vcodec/drv/enc/firmware_headers.h"
#include "vcodec/drv/vpu/vpu_api.h"

namespace vemo::vcodec {

constexpr LogRow kEncoderLog = LogRow::Wrap;

constexpr u32 kMinQp = 12;
constexpr u32 kMaxQp = 48;
constexpr s32 kMinRoiQpOffset = -32;
constexpr s32 kMaxRoiQpOffset = 31;
constexpr s32 kDefaultChangePosition = 80;
constexpr u32 kMaxReconBuffers = 5;

enum class EncState : u32 { None, Idle, WorkAllocated, Opened, SequenceReady, Registered, Streaming };

enum class GopStructure : u32 { Chain, TwoPictures, FourPictures };

// Periods count pictures; 0 is none.
struct ReferenceSettings {
    u32 longTermPeriod = 0;
    u32 referencePeriod = 0;
    u8 kind = 0;  // 0: the long-term picture is the first of the GOP
    GopStructure structure = GopStructure::Chain;
};

// In blocks of 16 pixels for H.264, of 32 for H.265.
struct RoiEntry {
    u16 biasedQp;  // the offset + 32, as the map holds it
    u16 x;
    u16 y;
    u16 width;
    u16 height;
};

// Everything that goes into the per-block QP map.
struct RegionSettings {
    std::array<RoiEntry, VEMO_VENC_ROI_COUNT> rectangles{};
    u16 enableMask = 0;
    VencQpMapConfig qpMap{};
    s32 sourceRate = 0;
    s32 backgroundRate = 0;
    bool skipBackground = false;  // in the current picture
    VpuBuffer buffer{};           // the caller's
    bool changed = false;
    u32 qpSum = 0;
    u32 uses = 0;

    bool IsOn(u32 index) const { return (enableMask >> index & 1) != 0; }
};

// One page for what the firmware reads beside the pictures.
struct CommonBuffer {
    VpuBuffer whole{};
    VpuBuffer vui{};
    VpuBuffer sei{};
    VpuBuffer userData{};
    u16 userDataBytes = 0;
    u16 pendingUserData = 0;
    bool userDataSent = false;  // with a picture that has not been collected yet
};

// The stages of EncodeOneFrame and EncodeFrameDone, and what came out.
struct EncCounts {
    u32 fireCalls = 0;
    u32 fireChecked = 0;
    u32 fired = 0;
    u32 fireReturns = 0;
    u32 doneCalls = 0;
    u32 resultRequests = 0;
    u32 resultsRead = 0;
    u32 pictures = 0;
    u32 cancels = 0;
    u32 lowLatencyPieces = 0;
    u32 spilledBytes = 0;  // of the current picture, in output buffers that ran full
    u64 gopBytes = 0;
    u64 lastGopBytes = 0;
};

struct LastPicture {
    u32 type = 0;
    u32 bytes = 0;
    u8 qp = 0;
};

struct EncChannel : CodecChannel {
    EncChannel() : CodecChannel(&FirmwareTimes::stageToStage) {}

    bool IsH264() const { return config->IsH264(); }
    EncInfo& Info() const { return EncInfoOf(*pHandle); }

    // Before the stream is on, a change only shapes what it is opened with.
    void MarkChanged(u32 changes) {
        if (state > EncState::SequenceReady) {
            config->changeMask |= changes;
        }
    }
    // Stores a setting, and answers whether it differed.
    template <typename T>
    bool Change(T& setting, const std::type_identity_t<T>& value, u32 changes) {
        const bool differs = std::exchange(setting, value) != value;
        MarkChanged(differs ? changes : 0);
        return differs;
    }
    void RestartGop() { gopPosition = 0; }
    u32 PositionInGop() const { return gopPosition % config->intraPeriod; }
    void Flush(void* address, u32 size) const;

    Counted<VpuEncOpenParam> config;
    Counted<VpuFrameBuffer> source;
    EncState state = EncState::None;

    PictureSize sourceSize{};  // the configuration holds the size after the crop
    u32 cropX = 0;
    u32 cropY = 0;
    ReferenceSettings reference;
    u8 inplaceAllowed = 1;
    u8 outputBySlice = 0;
    s8 reencodeQpStep = 0;
    u8 stillPercent = 0;
    u32 motionCountdown = 0;  // pictures for which stillPercent holds
    CodecFlushFunction flushHook = nullptr;
    RegionSettings regions;

    // Only the records of the channel's standard go to the firmware.
    H264VuiRecord h264Vui{};
    H265VuiRecord h265Vui{};
    H264SeiRecord h264Sei{};
    H265SeiRecord h265Sei{};
    CommonBuffer common;

    VpuBuffer protectedArea{};  // holds the work buffer, and the task buffer if that fits
    bool taskInProtectedArea = false;
    std::array<VpuBuffer, kMaxReconBuffers> reconBuffers{};
    SecAxiUse sramUse{};

    VpuEncParam picture{};
    u32 gopPosition = 0;  // pictures since the last IDR picture
    LastPicture last;
    EncCounts counts;
};

}  // namespace vemo::vcodec

struct VencInstance : vemo::vcodec::EncChannel {};

namespace vemo::vcodec {

// The bodies behind both sets of exports.
s32 VEMO_VENC_Wrapper_CreateDevice(VencDevice** out);
s32 VEMO_VENC_Wrapper_DestroyDevice(VencDevice* device);
s32 VEMO_VENC_Wrapper_SetDevConfig(VencDevice* device, VencParamType command, void* block);
s32 VEMO_VENC_Wrapper_GetDevConfig(VencDevice* device, VencParamType query, void* block);
s32 VEMO_VENC_Wrapper_CreateInstance(VencDevice* device, VencInstance** out, Standard standard);
s32 VEMO_VENC_Wrapper_DestoryInstance(VencInstance* channel);
s32 VEMO_VENC_Wrapper_SetParam(VencInstance* channel, VencParamType id, void* block);
s32 VEMO_VENC_Wrapper_GetParam(VencInstance* channel, VencParamType id, void* block);
s32 VEMO_VENC_Wrapper_EncodeOneFrame(VencInstance* channel, VencInputFrame* frame);
s32 VEMO_VENC_Wrapper_EncodeFrameDone(VencInstance* channel, VencOutputFrame* output);
s32 VEMO_VENC_Wrapper_GetEngStatus(VencDevice* device, CodecIrqStatus* status);
s32 VEMO_VENC_Wrapper_EncodeAddOutBuff(VencDevice* device, const VencOutBuffer* buffer);
s32 VEMO_VENC_Wrapper_IsrProc();
s32 VEMO_VENC_Wrapper_EncodeCancel(VencInstance* channel);
s32 VEMO_VENC_Wrapper_CheckInstanceStatus(VencInstance* channel, u32* status);
s32 VEMO_VENC_Wrapper_QueryBufSize(VencInstance* channel, VencInternalBuffers* buffers);

// stream.cpp
s32 _CtxStreamOn(EncChannel& channel);
s32 _CtxStreamOff(EncChannel& channel);
void VEMO_VENC_ReleaseMemory(EncChannel& channel);

// reference.cpp
void ResetgopParameter(VpuEncOpenParam& config);
u32 NextReferenceType(const EncChannel& channel);
// Of the picture just encoded. An I picture also puts the position in the GOP right.
u32 VencRefTypeOfPicture(EncChannel& channel, u32 pictureType);
void MarkLongTermUse(const EncChannel& channel, u32 position, VpuEncParam& picture);

// regions.cpp
void ForgetRegions(RegionSettings& regions);
// Brings the caller's map buffer up to date for the picture at `position`.
QpMapParam PrepareQpMap(EncChannel& channel, u32 position);

// headers.cpp
void initVuiInfo(EncChannel& channel);
void initSeiInfo(EncChannel& channel, Standard standard);
// Leaves the buffer empty when there is no memory.
void allocInstCommonInfo(EncChannel& channel);
s32 copyVuiInfo(EncChannel& channel);
void RestoreSeiInfo(EncChannel& channel);
// After the frame rate may have changed.
void RefreshVuiTiming(EncChannel& channel);

}  // namespace vemo::vcodec
