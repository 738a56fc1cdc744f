// The camera core's global state, and its one lock.
//
// The core mutex is taken exactly once on each way in: by an exported function, a callback, a request or a device
// command, with a CoreLock. Every function that a header of this folder declares expects it held, unless it says
// otherwise; where an exported function is needed inside, its twin ends in "Locked". Only the mutex of the VPE
// interface is taken before it.
#pragma once

#include <platform/board.h>
#include <vemo/isp.h>

#include "isp/log.h"
#include "ispmid/drv/channel.h"
#include "ispmid/drv/thread_queue.h"
#include "isrcb/isrcb.h"

namespace vemo::ispmid {

// The bits of g_nIspSkipFuncFlag, which the ispmid device sets for bring-up.
enum SkipFlag : u32 {
    kSkipSensor = 0x0001,
    kSkipAlgorithms = 0x0002,
    kForceAckTie = 0x0004,
    kShowCommandBuffers = 0x0008,
    kForceSimpleBayer = 0x0010,
    kSkipAlgorithmRequests = 0x0020,
    kSkipOnChipMemory = 0x0040,
    kProgramAtOpen = 0x0080,  // frame-mode channels too
    kForceDnrPreview = 0x0100,
    kForceBypass = 0x0200,
    kForceFrameBuffer = 0x0400,
    kFetchFromFrameBuffer = 0x0800,
    kSkipIndexMode = 0x1000,
    kForceNormalBayer = 0x2000,
};

extern constinit Flags g_nIspSkipFuncFlag;

// What the caller may not take over or change.
enum Cus3ABypass : u32 {
    kBypassCustomAe = 0x01,
    kBypassCustomAwb = 0x02,
    kBypassCustomAf = 0x04,
    kBypassAeWindows = 0x08,
    kBypassAwbWindows = 0x10,
    kBypassAfSettings = 0x20,
};

// How the ISP's register writes travel.
enum class WriteRoute : u8 { Cpu, Queue, Buffer };

// Two buffers that collect a frame's register writes in turn. All channels share them.
struct CommandBuffers {
    struct Half {
        BufPoolEntry* buffer = nullptr;
        u32 count = 0;
        bool dirty = false;  // it has not been handed to a queue

        CmdqMaskedWrite* Entries() const { return reinterpret_cast<CmdqMaskedWrite*>(BufGetVirtAddr(buffer)); }
    };

    DmaBuffer memory;
    BufPool pool;
    std::array<Half, 2> halves;
    u32 writeIndex = 1;
    u32 capacity = 0;  // entries in each

    Half& Current() { return halves[writeIndex]; }
};

// Where one exposure of a real-time HDR channel waits for the other.
struct HdrPipeBuffer {
    u32 owner = 0;  // the channel
    u32 width = 0;
    u32 height = 0;
    u32 pitch = 0;
    u32 size = 0;
    BusAddr bus{};
    DmaBuffer memory;  // empty when it lies on the chip
};

struct FrameTimeStamp {
    u64 timeStamp;
    u32 metaSlot;
};

constexpr u32 kFrameMetaSlots = 16;
constexpr u32 kSensorFrameDoneSources = 8;
// In a channel's pending control flags: they were set while it was closed, and hold at its next open.
constexpr u32 kPendingFlagsSet = 1u << 31;

struct IspMidHandler {
    Mutex mutex;
    u32 currentChannel = 0;  // of the latest open or submission
    std::array<ChData*, kCameraChannels> channels{};
    std::array<Flags, kCameraChannels> customFlags;
    std::array<Flags, kCameraChannels> pendingControl;
    Flags cus3ABypass;
    u32 openFence = 0;
    u32 simpleBayerApplies = 0;

    MemAllocatorCallbacks allocator{};
    Slot<HdrPipeBuffer> hdrBuffer;

    CmdqInterface* currentCmdq = nullptr;  // null: the CPU writes
    bool commandBufferMode = false;
    WriteRoute route = WriteRoute::Cpu;
    IspCmdqIF writers{};
    Slot<CommandBuffers> commandBuffers;
    u32 frameWrites = 0;
    u32 maxFrameWrites = 0;

    CmdqInterface* ownCmdq = nullptr;  // runs a real-time channel's writes between frames
    u16 frameStartFence = 0;
    u32 laggingFrames = 0;
    u16 captureFence = 0;
    u32 wdmaFence = 0;

    CmdqInterface* indexCmdq = nullptr;
    s32 indexCmdqId = kCameraNone;
    u16 indexKicks = 0;
    u16 indexToggle = 0;

    IspFrameCtxtRing* frameRing = nullptr;
    u32 submissionFence = 0;
    u32 lastDoneFence = 0;
    u32 framesDone = 0;

    IspMidThreadWq sensorQueue;
    std::array<ISRCB_Handle, kSensorFrameDoneSources> sensorCallbacks{};
    u32 sensorFramesDone = 0;

    std::array<FrameTimeStamp, kFrameMetaSlots> timeStamps{};
    u32 timeStampIndex = 0;
    std::array<CameraFrameMeta, kFrameMetaSlots> frameMeta{};
};

extern constinit IspMidHandler g_tIspMidHandler;
// The same, for short.
inline constexpr IspMidHandler& gCore = g_tIspMidHandler;

struct ChipInfo {
    u32 id;
    u32 revision;
    CamOsDramInfo dram;
    u16 resolutionId;
};

extern constinit ChipInfo gChipInfo;

// Start-up and shutdown. They take the mutex themselves; the second closes every channel that is still open.
void IspMidEarlyInit();
void CameraFinalRelease();

// Before start-up and after shutdown there is nothing to guard, and the mutex is not taken: the first answers false.
bool CameraOS_MutexLock();
void CameraOS_MutexUnlock();

class [[nodiscard]] CoreLock : Pinned {
public:
    CoreLock() : _held(CameraOS_MutexLock()) {}
    ~CoreLock() {
        if (_held) {
            CameraOS_MutexUnlock();
        }
    }

private:
    bool _held;
};

// The ISP's handle. It is open whenever a channel is.
inline IspDrvHandle* Isp() {
    return DrvIsp_GetHandle();
}

// Null for any number that has no such channel. Data that is not open exists only during an open or a close.
inline ChData* FindChannel(u32 channel) {
    return channel < kCameraChannels ? gCore.channels[channel] : nullptr;
}

inline ChData* FindOpenChannel(u32 channel) {
    ChData* data = FindChannel(channel);
    return data != nullptr && data->open ? data : nullptr;
}

// These two report, in the name of `caller`, a number out of range, and a missing channel or `record`.
bool IsChannelNumber(u32 channel, const char* caller);
ChData* RequireChannel(u32 channel, const void* record, const char* caller);

u32 CameraIsp_ChDataOpenedCounter();

}  // namespace vemo::ispmid
