// What the driver remembers of its groups, channels and pipes. The interrupt handler reads it without a lock.
// Numbers are checked where they enter the driver, so the accessors here trust theirs.
#pragma once

#include <vemo/vif.h>

#include <array>

#include "isrcb/isrcb.h"
#include "vif/drv/probed.h"
#include "vif/hal/ids.h"

namespace vemo::vif {

// One place in the callback registry, held at most once.
class Registration {
public:
    bool Take(ISRCB_ID source, ISRCB_Callback callback, u32 argument) {
        Release();
        _handle = ISRCB_RegisterCallback(source, callback, argument);
        return _handle != nullptr;
    }
    void Release() {
        ISRCB_UnRegisterCallback(_handle);
        _handle = nullptr;
    }

private:
    ISRCB_Handle _handle = nullptr;
};

constexpr u32 kTallestBt656Frame = 2160;

struct GroupState {
    VifIntfMode interfaceMode = kVifIntfNone;
    VifMultiplexMode multiplexMode = kVifMultiplexOne;
    VifHdrMode hdrMode = kVifHdrOff;
    u32 shortestFrame = kTallestBt656Frame;  // lines; BT656 channels share one line-count setting
    Registration fifoFull;
};

struct ChannelState {
    VifWorkMode workMode = kVifRealTime;
    bool enabled = false;
    bool skipFrameStart = false;  // the next one is only a second field
    bool hdrPaired = false;
    bool hasSecondLine = false;  // line count 1 has been given a line
    u32 width = 0;
    u32 height = 0;
    u32 totalFrames = 0;
};

// How an HDR port has borrowed the next pipe for its second exposure.
enum class HdrRoute : u8 { None, RealTime, OneFifo, TwoFifos };

struct PortState {
    bool enabled = false;
    // These describe how the port was set up, which is what its disable has to undo.
    VifWorkMode workMode = kVifWorkModeOff;
    bool usesYuvPipe = false;
    HdrRoute hdrRoute = HdrRoute::None;
    u8 hdrChannel = 0;  // the first of the pair
    Registration dmaDone;
};

struct PipeState {
    u32 channel = kVifNone;
    std::array<PortState, kVifPortCount> ports;
};

struct Context {
    std::array<GroupState, kVifGroupCount> groups;
    std::array<ChannelState, kChannelCount> channels;
    std::array<PipeState, kVifPipeCount> pipes;
    MemAllocatorCallbacks allocator{};
    bool useDefaultPadMap = false;
};

extern constinit Context vif_drv_ctx;

void DrvVif_CtxInit();
void DrvVif_CtxDeInit();
void DrvVif_SetMemAllocator(const MemAllocatorCallbacks* allocator);

constexpr bool IsBt656Family(VifIntfMode mode) {
    return mode == kVifIntfBt656 || mode == kVifIntfBt1120 || mode == kVifIntfBt1120Interleaved;
}

/// Whether the second exposure arrives as a frame of its own on the group's next device.
constexpr bool IsTwoDeviceHdr(VifHdrMode mode) {
    return mode == kVifHdrVirtualChannel || mode == kVifHdrLineOverlap;
}

/// Whether the device and the next one start and stop together.
bool RunsAsHdrPair(u32 device);

constexpr bool IsYuv(VifPixelFormat format) {
    return format == kVifPixelYuyv || (format >= kVifPixelUyvy && format <= kVifPixelVyuy);
}

constexpr bool IsBayer(VifPixelFormat format) {
    return format >= kVifPixelBayerFirst && format <= kVifPixelBayerLast;
}

inline VifIntfMode DrvVif_GetIntfMode(u32 group) {
    return vif_drv_ctx.groups[group].interfaceMode;
}
inline void DrvVif_SetIntfMode(u32 group, VifIntfMode mode) {
    vif_drv_ctx.groups[group].interfaceMode = mode;
}

inline VifMultiplexMode DrvVif_GetMultiplexMode(u32 group) {
    return vif_drv_ctx.groups[group].multiplexMode;
}
inline void DrvVif_SetMultiplexMode(u32 group, VifMultiplexMode mode) {
    vif_drv_ctx.groups[group].multiplexMode = mode;
}

inline VifHdrMode DrvVif_GetHdrMode(u32 group) {
    return vif_drv_ctx.groups[group].hdrMode;
}
inline void DrvVif_SetHdrMode(u32 group, VifHdrMode mode) {
    vif_drv_ctx.groups[group].hdrMode = mode;
}

inline VifWorkMode DrvVif_GetWorkMode(u32 device) {
    return vif_drv_ctx.channels[device].workMode;
}
inline void DrvVif_SetWorkMode(u32 device, VifWorkMode mode) {
    vif_drv_ctx.channels[device].workMode = mode;
}

inline bool DrvVif_GetPhyChnStatus(u32 channel) {
    return vif_drv_ctx.channels[channel].enabled;
}

inline bool DrvVif_GetSkipStartFrame(u32 channel) {
    return vif_drv_ctx.channels[channel].skipFrameStart;
}
inline void DrvVif_SetSkipStartFrame(u32 channel, bool skip) {
    vif_drv_ctx.channels[channel].skipFrameStart = skip;
}

inline bool DrvVif_GetISR_MIPI_HDR(u32 channel) {
    return vif_drv_ctx.channels[channel].hdrPaired;
}

inline u32 DrvVif_GetTotalFrameCount(u32 channel) {
    return vif_drv_ctx.channels[channel].totalFrames;
}
void DrvVif_ResetTotalFrameCount();

/// kVifNone for a pipe that is not routed.
inline u32 DrvVif_GetPhyChnByPipe(u32 pipe) {
    return vif_drv_ctx.pipes[pipe].channel;
}

inline PortState& PortOf(u32 pipe, u32 port) {
    return vif_drv_ctx.pipes[pipe].ports[port];
}

inline bool DrvVif_GetPipe2PortStatus(u32 pipe, u32 port) {
    return PortOf(pipe, port).enabled;
}
inline void DrvVif_SetPipe2PortStatus(u32 pipe, u32 port, bool enabled) {
    PortOf(pipe, port).enabled = enabled;
}

inline VifWorkMode DrvVif_GetPortWorkMode(u32 pipe, u32 port) {
    return PortOf(pipe, port).workMode;
}
/// -1 for real time on a port that does not lead to the ISP.
int DrvVif_SetPortWorkMode(u32 pipe, u32 port, VifWorkMode mode);

inline bool DrvVif_IsUseDefaultPadMap() {
    return vif_drv_ctx.useDefaultPadMap;
}
inline void DrvVif_SetUseDefaultPadMap(bool use) {
    vif_drv_ctx.useDefaultPadMap = use;
}

/// Real-time HDR needs no buffer on this chip.
inline u32 DrvVifGetRtHdrBufHandle() {
    return 0;
}

}  // namespace vemo::vif
