// The two devices, encoder and decoder, that share the VPU, and what their channels have in common.
//
// Locks, in the order in which they are taken:
//   g_codec_dev_mutex  starting, stopping and recovering the VPU; creating and destroying devices and channels
//   gtVencProcMutex    keeps channels, their work buffers and the firmware's memory alive for the debug nodes
//   the core lock      one firmware command
// The interrupt path takes neither mutex; it keeps channels alive with a ChannelAccess.
#pragma once

#include <vemo/vdec.h>
#include <vemo/venc.h>

#include "base/atomic.h"
#include "base/math.h"
#include "base/memory.h"
#include "base/sync.h"
#include "vcodec/drv/statistics.h"
#include "vcodec/family.h"
#include "vcodec/hal/device.h"

namespace vemo::vcodec {

// Also the kind of a pending reset: the side whose channel failed, if any.
enum class Side : u32 { None = 0, Encoder = 1, Decoder = 2 };

// What has become of a channel's current picture.
enum class FrameStatus : u32 {
    Idle = 0,
    Busy = 1,
    Done = 2,
    Error = 3,
    Bitstream = 4,  // the encoder's output is full, or the decoder's input empty
    LowLatency = 6,
    VlcFull = 8,
    SequenceReady = 9,
};

// Not every compiler has atomic operations on an enumeration, so the status is shared as a plain word.
class SharedFrameStatus {
public:
    FrameStatus Load() const { return FrameStatus{_word.Load()}; }
    void Store(FrameStatus status) { _word.Store(static_cast<u32>(status)); }
    FrameStatus Exchange(FrameStatus status) { return FrameStatus{_word.Exchange(static_cast<u32>(status))}; }
    bool CompareExchange(FrameStatus expected, FrameStatus desired) {
        return _word.CompareExchange(static_cast<u32>(expected), static_cast<u32>(desired));
    }

private:
    Atomic<u32> _word;
};

// How long stream off waits for the firmware to let go of an instance.
constexpr u32 kCloseTries = 100;
constexpr u32 kClosePauseMs = 100;

struct InterruptCounts {
    u32 all = 0;
    u32 pictures = 0;
    u32 sequences = 0;
    u32 errors = 0;
};

// The start of the page that a channel shares with the firmware, at the end of its work buffer.
struct SharedParameters {
    // Written by the firmware.
    u16 id;
    u32 num_processed_mb;
    u32 runStage;
    u32 doneStage;
    u32 status;
    u32 cmd;
    u32 num;
    u32 state;
    u32 reason;
    u32 sfsDropCount;
    u32 sfsOffCount;
    u16 retry;
    u16 errors;
    u16 stageFix;
    u16 timeout;
    // Written by the host before the instance is opened.
    u16 minQpScaling;
    u16 sceneRecoverPatch;
    u16 bitrateTolerance;
};
VEMO_ASSERT_SIZE(SharedParameters, 60);
VEMO_ASSERT_OFFSET(SharedParameters, minQpScaling, 0x34);

// The firmware's information block in the common memory.
struct FirmwareInfo {
    u32 vpuClock;
    std::array<char, 128> criticalMessage;  // need not be terminated
    u32 logDumps;
};

struct CodecDevice;
struct VencPlatformCtx;

struct CodecChannel {
    explicit CodecChannel(u32 FirmwareTimes::*longestMeasure) : statistics(longestMeasure) {}

    VpuCodecInstance* pHandle = nullptr;
    CodecDevice* pDevHandle = nullptr;
    u8 u8CtxId = 0;
    u32 cycleUnit = 0;  // clock cycles in one count of the firmware's time stamps
    SharedFrameStatus eStatus;
    Side errorOwner = Side::None;  // set when the firmware has abandoned the picture
    SharedParameters* shared = nullptr;
    InterruptCounts interrupts;
    ChannelStatistics statistics;
};

struct CodecDevice {
    explicit CodecDevice(Side deviceSide) : side(deviceSide) {}

    // Visits the channels in the order of their numbers. The caller keeps them alive.
    template <typename Channel, typename Visit>
    void ForEachChannel(Visit visit) const {
        for (const Atomic<CodecChannel*>& slot : channels) {
            if (CodecChannel* channel = slot.Load()) {
                visit(static_cast<Channel&>(*channel));
            }
        }
    }

    // The recoveries asked for while `kind` was the pending reset.
    u32 RecoveriesAfter(Side kind) const { return recoveries[Raw(kind)]; }

    const Side side;
    u32 i_users = 0;
    u32 instanceCount = 0;
    std::array<Atomic<CodecChannel*>, kMaxInstances> channels;
    bool b_vpuInit = false;
    VencPlatformCtx* venc_dev = nullptr;
    DeviceTiming timing;
    std::array<u32, 3> recoveries{};             // by the kind of reset
    const FirmwareInfo* firmwareInfo = nullptr;  // null while the firmware is down
    Side pendingReset = Side::None;
    CodecIrqCallback irqCallback = nullptr;
    CodecEventCallback eventCallback = nullptr;
};

}  // namespace vemo::vcodec

struct VencDevice : vemo::vcodec::CodecDevice {
    VencDevice() : CodecDevice(vemo::vcodec::Side::Encoder) {}
};

struct VdecDevice : vemo::vcodec::CodecDevice {
    VdecDevice() : CodecDevice(vemo::vcodec::Side::Decoder) {}
};

namespace vemo::vcodec {

extern constinit Mutex g_codec_dev_mutex;
extern constinit Mutex gtVencProcMutex;

// Set through /sys/venc/venc_param_ctrl, and given to each channel's firmware instance.
extern constinit u32 g_kheMinqpScaling;
extern constinit u32 g_kfeMinqpScaling;

inline u16 MinQpScaling(Standard standard) {
    return static_cast<u16>(standard == Standard::H265 ? g_kheMinqpScaling : g_kfeMinqpScaling);
}

// A record that counts in ven_mem_allc_release_cnt while it lives.
template <typename T>
void DeleteCounted(T* record) {
    Delete(record);
    ven_mem_allc_release_cnt.Subtract(1);
}

template <typename T>
using Counted = Handle<T, DeleteCounted<T>>;

template <typename T>
Counted<T> NewCounted() {
    Counted<T> record(New<T>().Leak());
    if (record) {
        ven_mem_allc_release_cnt.Add(1);
    }
    return record;
}

// The device objects exist from the probe on. Alloc gives the existing one, or null without memory.
VencDevice* VEMO_VENC_Get_GDev();
VencDevice* VEMO_VENC_Alloc_GDev();
void VEMO_VENC_Release_GDev();
VdecDevice* VEMO_VDEC_Get_GDev();
VdecDevice* VEMO_VDEC_Alloc_GDev();
void VEMO_VDEC_Release_GDev();

inline std::array<CodecDevice*, 2> BothDevices() {
    return {VEMO_VENC_Get_GDev(), VEMO_VDEC_Get_GDev()};
}

// May be null.
inline CodecDevice* OtherDevice(const CodecDevice& device) {
    return BothDevices()[device.side == Side::Encoder ? 1 : 0];
}

// "venc" or "vdec", and the log row that the side's messages go to.
const char* NameOf(Side side);
LogRow LogOf(Side side);

// Channels found in a device's table stay alive to the end of this scope. Any context.
class [[nodiscard]] ChannelAccess : Pinned {
public:
    ChannelAccess();
    ~ChannelAccess();

    static bool NoneRunning();
};

// Shows the debug nodes the firmware's memory, or takes it from them before it is freed.
void PublishFirmwareInfo();
void WithdrawFirmwareInfo();

// The rest answer VEMO_CODEC_* results. These two need g_codec_dev_mutex.

// Counts a user, and for the first starts the VPU unless the other side has.
s32 AddDeviceUser(CodecDevice& device);
// Drops a user. With the last, `release` frees what the side holds, and the VPU stops unless the other side needs it.
s32 DropDeviceUser(CodecDevice& device, void (*release)() = nullptr);

// The same for a create that fails late: what the caller had configured stays, for its next try.
void UndoFirstUser(CodecDevice& device, void (*release)());

// These report what is amiss.
bool CanCreateChannel(const CodecDevice& device);
s32 ReportNoChannelRecord(Side side);
bool HasHandle(LogRow row, const CodecChannel* channel, const char* function);
bool HasPlatform(LogRow row, const CodecChannel& channel, const char* function);

// Gives the channel an instance of the VPU, lets `prepare` set it up and enters it in the device's table.
s32 AttachChannel(CodecDevice& device, CodecChannel& channel, void (*prepare)(CodecChannel& channel, Standard standard),
                  Standard standard, s32 resultWhenFull);
// The reverse; afterwards nobody else looks at the channel. The caller holds g_codec_dev_mutex for both.
void DetachChannel(CodecChannel& channel);

// Device commands and queries that both sides have.
s32 SetAllocator(Side side, const CodecMemAllocatorCallbacks* callbacks);
s32 SetIrqCallback(Side side, CodecDevice* device, void* block);
s32 SetEventCallback(Side side, CodecDevice* device, void* block);
s32 GetMaxSramSize(Side side, void* block);
s32 GetDynamicSram(LogRow row, void* block);

// The hardware takes the low half of a caller's address.
constexpr BusAddr LowAddress(u64 address) {
    return BusAddr{static_cast<u32>(address)};
}

// For the messages that show a bus address with "%p".
inline const void* AsPointer(BusAddr address) {
    return reinterpret_cast<const void*>(uintptr_t{Raw(address)});
}

// Whether a size stays within the width and the area of a limit.
constexpr bool FitsLimit(PictureSize size, PictureSize limit) {
    return size.width <= limit.width && u64{size.width} * size.height <= u64{limit.width} * limit.height;
}

// The rate at which the firmware's time stamps count; 0 when it is not known.
u32 CoreClockHz(const CodecDevice& device);

}  // namespace vemo::vcodec
