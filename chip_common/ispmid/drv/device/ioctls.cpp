// The ioctls of /dev/ispmid. Each answers 0 whatever came of it, unless user memory cannot be reached.
#include <algorithm>

#include "base/registers.h"
#include "base/user.h"
#include "ispmid/drv/device/test_attributes.h"
#include "ispmid/drv/device/test_queue.h"
#include "ispmid/drv/device/tool_device.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/raw_dma.h"
#include "ispmid/drv/statistics.h"
#include "ispmid/drv/submission.h"

namespace vemo::ispmid {
namespace {

// The addresses in these two are bus addresses, and the tool's to choose.
struct FetchRecord {
    u32 pipe;
    u32 pitch;
    u32 width, height;
    BusAddr address;
    CameraPixelFormat pixelFormat;
    s32 bayerId;
    u32 compress;
    u32 frameIndex;
};
VEMO_ASSERT_SIZE(FetchRecord, 36);

struct StoreRecord {
    u32 node;
    u32 pitch[2];
    u32 width, height;
    BusAddr address[2];
    CameraPixelFormat pixelFormat;
    u32 reserved;
    u32 compress;
    u32 frameIndex;
    u16 enable;
    u32 yuvFormat;
    u16 cropEnable;
    u32 cropX, cropY, cropWidth, cropHeight;
};
VEMO_ASSERT_SIZE(StoreRecord, 72);

struct OpenRecord {
    u32 channel;
    u32 cropX, cropY;
    u32 width, height;
    CameraPixelFormat pixelFormat;
    s32 bayerId;
    ChannelMode mode;
    CameraHdrType hdrType;
    u32 reserved;
    u32 dnrLevel;
    u32 rotation;
    u8 ackTie;
};
VEMO_ASSERT_SIZE(OpenRecord, 52);

struct StatisticsRecord {
    u32 type;  // a CaptureType
    u32 physical;
    CamUserMemory* buffer;
};
VEMO_ASSERT_SIZE32(StatisticsRecord, 12);

enum QueueControl : u32 {
    kVpeQueueOff = 0,
    kVpeQueueOn = 1,
    kVpeQueueKick = 2,
    kProvideMemory = 128,
    kInitCamera = 129,
    kDeInitCamera = 143,
};

// The kernel's encoding of an ioctl number.
constexpr Bits kOrdinal{0, 7};
constexpr Bits kType{8, 15};
constexpr Bits kRecordBytes{16, 29};
constexpr Bits kWrites = Bit(30);

constexpr char kOwnType = 'I';
constexpr char kToleratedType = 'q';

template <typename Record>
constexpr u32 NumberOf(u32 ordinal) {
    return kWrites.Put(1) | kRecordBytes.Put(sizeof(Record)) | kType.Put(kOwnType) | kOrdinal.Put(ordinal);
}

enum : u32 {
    IOCTL_ISPMID_CAMERA_OPEN = NumberOf<ChannelMode>(1),
    IOCTL_ISPMID_CAMERA_CLOSE = NumberOf<u32>(2),
    IOCTL_ISPMID_RAW_FETCH_CTL = NumberOf<FetchRecord>(3),
    IOCTL_ISPMID_RAW_STORE_CTL = NumberOf<StoreRecord>(4),
    IOCTL_ISPMID_CMDQ_CTL = NumberOf<u32>(5),
    IOCTL_ISPMID_CAMERA_OPEN_ATTR = NumberOf<OpenRecord>(6),
    IOCTL_ISPMID_CAMERA_CTX_SW = NumberOf<u32>(7),
    IOCTL_ISPMID_GET_3A_STATISTIC = NumberOf<StatisticsRecord>(8),
};

constinit u64 gLatestMeta = 0;
constinit bool gMemoryProvided = false;

long Open(const ChannelMode& mode) {
    CameraOpen(mode);
    return 0;
}

long OpenWith(const OpenRecord& record) {
    CameraOpenAttr attr{};
    attr.channel = record.channel;
    attr.cropX = record.cropX;
    attr.cropY = record.cropY;
    SetAllSizes(attr, record.width, record.height);
    attr.pixelFormat = record.pixelFormat;
    attr.bayerId = record.bayerId;
    attr.mode = record.mode;
    attr.hdrType = record.hdrType;
    attr.dnrLevel = record.dnrLevel;
    attr.rotation = record.rotation;
    attr.ackTie = record.ackTie;
    VemoCameraOpen(&attr);
    return 0;
}

long Fetch(const FetchRecord& record) {
    ISP_INFO("IOCTL_ISPMID_RAW_FETCH_CTL, Node=%d, fmt: %d\n", record.pipe, record.pixelFormat);
    CameraRawFetchCfg request{};
    request.pitch = record.pitch;
    request.width = record.width;
    request.height = record.height;
    request.address = record.address;
    request.pixelFormat = record.pixelFormat;
    request.bayerId = record.bayerId;
    request.compress = record.compress;
    request.frameIndex = record.frameIndex;

    const CoreLock lock;
    const u32 channel = gCore.currentChannel;
    if (FindOpenChannel(channel) != nullptr && CameraRawFetchLocked(channel, record.pipe, request) == kOk) {
        CameraRawFetchTriggerLocked(channel, record.pipe);
    }
    return 0;
}

long Store(const StoreRecord& record) {
    ISP_INFO("IOCTL_ISPMID_RAW_STORE_CTL, Node=%d\n", record.node);
    CameraRawStoreCfg request{};
    std::ranges::copy(record.pitch, request.pitch);
    std::ranges::copy(record.address, request.address);
    request.width = record.width;
    request.height = record.height;
    request.pixelFormat = record.pixelFormat;
    request.compress = record.compress;
    request.frameIndex = record.frameIndex;
    request.enable = record.enable;
    request.yuvFormat = record.yuvFormat;
    request.cropEnable = record.cropEnable;
    request.cropX = record.cropX;
    request.cropY = record.cropY;
    request.cropWidth = record.cropWidth;
    request.cropHeight = record.cropHeight;

    const CoreLock lock;
    CameraRawStoreLocked(gCore.currentChannel, record.node, request);
    return 0;
}

void ProvideMemoryOnce() {
    if (!gMemoryProvided && ProvideCommandMemory()) {
        gMemoryProvided = true;
        ISP_INFO("===== VEMO_CMDQ_InitCmdqMmapInfo =====\n");
    }
}

long ControlQueue(const u32& control) {
    switch (control) {
    case kVpeQueueOff:
        RemoveVpeQueue();
        break;
    case kVpeQueueOn:
        InstallVpeQueue();
        break;
    case kVpeQueueKick:
        KickVpeQueue();
        break;
    case kProvideMemory:
        ProvideMemoryOnce();
        break;
    case kInitCamera:
        CameraInit();
        break;
    case kDeInitCamera:
        CameraDeInit();
        break;
    default:
        break;
    }
    return 0;
}

long SwitchContext(const u32& channel) {
    const CoreLock lock;
    CameraContextSwitch(channel, ++gLatestMeta);
    ISP_INFO("IOCTL_ISPMID_CAMERA_CTX_SW, nCh=%d, MetaInfo = %lld\n", channel, static_cast<long long>(gLatestMeta));
    return 0;
}

// By way of a kernel buffer, so that a page fault of the tool's does not hold up frames.
long CopyStatistics(const StatisticsRecord& record) {
    ISP_INFO("IOCTL_ISPMID_GET_3A_STATISTIC, BufType=%d, PhyAddr = 0x%x, VirtAddr = 0x%x\n", record.type,
             record.physical, AddressBits(record.buffer));
    const Buffer<u8> copy(std::max(Capture3ABytes(kCaptureAe), Capture3ABytes(kCaptureAwb)));
    if (!copy) {
        return -CAM_ENOMEM;
    }
    s32 bytes = 0;
    {
        const CoreLock lock;
        bytes = CameraCapture3AStatistic(record.type, copy.Span());
    }
    return bytes > 0 && CamOsCopyToUser(record.buffer, copy.data(), bytes) != 0 ? -CAM_EFAULT : 0;
}

template <typename Record>
long WithRecord(long (*action)(const Record&), const CamUserMemory* argument) {
    Record record;
    return CopyFromUser(record, argument) ? action(record) : -CAM_EFAULT;
}

}  // namespace

long ispmid_ioctl(CamFile*, u32 command, CamUserMemory* argument) {
    const u32 type = kType.Get(command);
    if (type != kOwnType && type != kToleratedType) {
        return -CAM_ENOTTY;
    }
    const Guard guard(gToolLock);
    switch (command) {
    case IOCTL_ISPMID_CAMERA_OPEN:
        return WithRecord(Open, argument);
    case IOCTL_ISPMID_CAMERA_CLOSE:
        CameraClose();
        return 0;
    case IOCTL_ISPMID_RAW_FETCH_CTL:
        return WithRecord(Fetch, argument);
    case IOCTL_ISPMID_RAW_STORE_CTL:
        return WithRecord(Store, argument);
    case IOCTL_ISPMID_CMDQ_CTL:
        return WithRecord(ControlQueue, argument);
    case IOCTL_ISPMID_CAMERA_OPEN_ATTR:
        return WithRecord(OpenWith, argument);
    case IOCTL_ISPMID_CAMERA_CTX_SW:
        return WithRecord(SwitchContext, argument);
    case IOCTL_ISPMID_GET_3A_STATISTIC:
        return WithRecord(CopyStatistics, argument);
    default:
        return 0;
    }
}

}  // namespace vemo::ispmid
