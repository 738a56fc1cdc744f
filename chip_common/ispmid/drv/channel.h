// A camera channel: one sensor pad, one ISP input, and its own buffers and algorithm state.
#pragma once

#include <vemo/ae.h>
#include <vemo/awb.h>
#include <vemo/camera_3a.h>
#include <vemo/iq.h>
#include <vemo/mload.h>
#include <vemo/sensor.h>

#include <algorithm>
#include <array>
#include <optional>

#include "base/log.h"
#include "base/memory.h"
#include "cmdq/command.h"
#include "ispmid/drv/buf_pool.h"
#include "ispmid/drv/dma_buffer.h"
#include "ispmid/drv/frame_ring.h"
#include "ispmid/drv/modes.h"
#include "ispmid/drv/work_list.h"

namespace vemo::ispmid {

// A word of switches.
using Flags = LogMask;

// What runs on a channel.
enum ControlFlag : u32 {
    kControlNoiseEstimate = 0x01,
    kControlIq = 0x03,  // either bit
    kControlMload = 0x0C,
    kControlAe = 0x10,
    kControlAwb = 0x20,
    kControlAf = 0x40,
    kControl3A = kControlAe | kControlAwb | kControlAf,
    kControlAll = 0x7F,
};

// Which of those the caller runs itself.
enum CustomFlag : u32 {
    kCustomAe = 0x02,
    kCustomAwb = 0x08,
    kCustomAf = 0x10,
    kCustom3A = kCustomAe | kCustomAwb | kCustomAf,
};

// When the algorithms run, and how many frames pass until their results are applied.
struct Cadence {
    u32 period;  // frames; the masks have a bit for each
    u32 aeMask;
    u32 awbMask;
    u32 iqMask;
    u32 awbRelaxFrame;  // from here on AWB runs once in a period
    u32 shutterDelay;   // these two make up for the one that the sensor takes sooner
    u32 gainDelay;
    u32 digitalGainDelay;
    u32 imageDelay;

    bool Hits(u32 mask, u64 frame) const { return (mask >> static_cast<u32>(frame) % period & 1) != 0; }
};

// What a sensor can do with one exposure.
struct ExposureLimits {
    SensorShutterInfo shutter;
    u32 minGain;
    u32 maxGain;
};

// The contexts keep pointing at this between frames, so each channel has its own.
struct IspAlgoInput {
    AeInputParam ae;
    AwbInputParam awb;
    IqInputParam iq;
};
VEMO_ASSERT_SIZE32(IspAlgoInput, 292);

struct AeState {
    Handle<AeContext, AeRelease> context;
    AeSensorLimits limits;
    AeOutputParam result;
    AeControlWords control;
    u32 rateBeforeRequest;  // the sensor's frame rate while AE asks for another, else 0
};

struct AwbState {
    Handle<AwbContext, AwbRelease> context;
    AwbOutputParam result;
    AwbControlWords control;

    // An HDR channel measures its two exposures in turn.
    u32 source;  // IspStatsSource
    bool sourceSwitched;
    u32 lastSensorFrame;
};

struct IqSet {
    IspShadow shadow;
    IqCtrlRecord control;
};

// A frame-mode channel applies a result several frames after it was made. So it keeps the register images of the last
// three IQ runs, and the black levels of the last nine frames; a real-time channel uses the first of each.
struct IqState {
    Handle<IqContext, IqRelease> context;
    std::array<IqSet, 3> sets;
    std::array<IspObcImage, 9> snapshots;
    u32 setIndex;
    u32 snapshotIndex;

    IspNoiseStatistics noise;
    std::array<u16, ISP_HDR_ALIGN_SAMPLES> hdrAlignment;

    IqSet& Current() { return sets[setIndex]; }
};

// One of the things that every submitted frame needs.
struct ApplyRecord {
    bool missing;  // in the frame that is being built
    u32 applied;
    u32 lost;  // frames for which none was scheduled
};

struct ApplyState {
    ApplyRecord frameStart;
    ApplyRecord frameEnd;
    bool digitalGainMissing;
    bool tablesLoading;  // the latest register image started the table loader
    u32 tableLoads;
    u32 tableLoadsLost;
};

struct StatisticsState {
    DmaBuffer memory;
    BufPool pool;
    BufPoolEntry* bound;     // the one that the ISP writes
    IspStatisBufInfo areas;  // of the latest finished frame; null before the first in frame mode
    u32 handedOut;
    u32 returned;
};

struct DenoiseState {
    DmaBuffer history;
    DmaBuffer reference;
    DmaBuffer motion;
    ImageSize allocatedFor;
    IspDnrConfig config;
    std::array<BusAddr, 2 * kIspRingFrames> motionAddresses;
};

// The latest value of every tuning register, as commands that a second queue engine replays for each frame.
struct IndexList {
    bool enabled;
    Buffer<u32> places;  // for each ISP register, where its command is
    DmaBuffer callersMemory;
    DirectMemory ownMemory;
    std::span<cmdq::Command> commands;  // in one of those two
    u32 count;
    u32 imageApplications;
};

struct CaptureState {
    u32 counter;  // pictures stored since a capture was armed
    BusAddr hdrAddress;
    u32 hdrFetches;
    std::optional<BusAddr> toolRequest;  // where a tool wants the next memory frame
};

struct FrameRateMeter {
    u32 submissions;
    u32 lastSubmissionMs;
    u32 windowStartMs;
    u32 windowStartCount;
    u32 intervalMs;
    u32 framesPerSecond;
};

struct FrameHistory {
    struct Entry {
        CameraFrameMeta meta;
        u16 scalerFence;
    };
    std::array<Entry, 6> entries;
    u32 index;
};

struct FrameCounters {
    u32 submissions;  // since the open
    u32 framesDone;
    u32 sensorFramesDone;
    u64 sensorFrame;      // the VIF's count at the latest sensor work,
    u64 sensorFrameAtIq;  // at the latest IQ run,
    u64 sensorFrameAtSubmission;
    u64 lastSubmittedMeta;
    u64 lastDoneMeta;
    u32 lastDoneFence;
    std::optional<u16> lastQueuedFence;  // what the ISP reports once it has finished all of the channel's frames
    u32 softwareTimeMs;                  // from submission to frame done
    u32 hardwareTime;                    // in 100 us
};

struct ChData : Pinned {
    ChData(u32 channel, s32 sensorPad) : id(channel), sensorId(sensorPad) {}

    bool IsFrameMode() const { return IspMid_IsFrameMode(mode); }
    bool IsHdr() const { return IspMid_IsEnableHdrPipe(mode); }
    bool IsRotated() const { return DrvIsp_RotEngineIsEnable(inOut.rotation) != 0; }
    bool IsSimpleBayer() const { return inOut.simpleBayer != 0; }
    bool TakesIspWork() const { return sensorType != kSensorWithoutIq; }
    bool AppliesIq() const { return control.Has(kControlIq) && TakesIspWork(); }
    bool LoadsTables() const { return control.Has(kControlMload) && TakesIspWork(); }
    u32 Pad() const { return static_cast<u32>(sensorId); }
    ImageSize InputSize() const { return {inOut.inputWidth, inOut.inputHeight}; }
    ImageSize CropSize() const { return {inOut.crop.width, inOut.crop.height}; }
    ImageSize OutputSize() const { return {inOut.outputWidth, inOut.outputHeight}; }

    static constexpr u16 kSensorWithoutIq = 219;

    const u32 id;
    const s32 sensorId;
    bool open = false;
    u32 openFence = 0;
    u32 deviceId = 0;
    ChannelMode mode = kIspModeRealTime;
    s32 vifWdmaId = kCameraNone;
    u32 bayerOrder = 0;
    u32 dnrLevel = 0;
    IspPrecision hdrPrecision = kIspPrecision8;
    bool onChipHdrBuffer = false;
    u16 sensorType = 0;
    Flags control;
    Flags custom;
    u32 userWord = 0;  // kept for the caller
    SensorPlaneInfo plane{};
    IspInOutConfig inOut{};

    u64 frameCount = 0;  // frame starts in real time, finished frames in frame mode
    Cadence cadence{};
    IspMidWorkList work;
    FrameCounters counters{};
    FrameRateMeter rate{};
    FrameHistory history{};

    CfgDbgBuf* tuning = nullptr;
    IspAlgoInput algoInput{};
    AeState ae{};
    AwbState awb{};
    IqState iq{};
    ApplyState apply{};

    StatisticsState statistics{};
    DenoiseState denoise{};
    DmaBuffer wdrTable;
    IspMloadHandle* mload = nullptr;
    s32 mloadFrame = kNoMloadFrame;  // a real-time channel keeps one
    IndexList indexList{};
    CaptureState capture{};
};

// Whether frames pass through unprocessed.
inline bool IspMid_IsYUV(const ChData& data) {
    return data.inOut.yuvInput != 0 || data.mode == kIspModeFrameBypass;
}

}  // namespace vemo::ispmid
