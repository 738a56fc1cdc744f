// The records that the query table takes. Those not defined here are the exported ones, with their values checked.
#pragma once

#include <vemo/cmdq.h>
#include <vemo/disp_types.h>

#include <array>

namespace vemo::disp {

constexpr u32 kDeviceCount = 2;
constexpr u32 kVideoLayerCount = 4;
constexpr u32 kInputPortCount = 34;
constexpr u32 kDmaCount = 1;
constexpr u32 kPortIdsPerLayer = 17;
constexpr u32 kPlaneCount = 3;

// Sets of VemoDispInterface bits.
constexpr u32 kInterfaceHdmiVga = VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA;
constexpr u32 kMcuInterfaces = VEMO_DISP_INTF_MCU | VEMO_DISP_INTF_MCU_NO_FLM;
constexpr u32 kParallelInterfaces =
    VEMO_DISP_INTF_TTL | VEMO_DISP_INTF_BT656 | VEMO_DISP_INTF_BT601 | VEMO_DISP_INTF_BT1120 | VEMO_DISP_INTF_SRGB;

enum class ObjectType : u32 { Device, VideoLayer, InputPort, Dma };

enum class PixelFormat : u32 {
    Yuyv422,
    Argb8888,
    Abgr8888,
    Bgra8888,
    Rgb565,
    Argb1555,
    Argb4444,
    SemiPlanar422,
    SemiPlanar420,
    Kvr420,
    Unknown,
};

enum class WriteBackFormat : u32 { Yuv422, Yuv420, YcSep422, YuvSep422, YuvSep420, Argb, Abgr, Rgba, Bgra, Unknown };
enum class Compression : u32 { None, Segment, Line, Frame, Unknown };
enum class TileMode : u32 { None, Tile16x16, Tile16x32, Tile32x16, Tile32x32 };
enum class Rotation : u32 { None, By90, By180, By270, Unknown };
enum class MemoryKind : u32 { OnChip, External, Unknown };
enum class CapturePoint : u32 { Front, Back, Unknown };
enum class DmaMode : u32 { Frame, Ring, Unknown };
enum class AccessMode : u32 { Cpu, Cmdq, Unknown };

// One direction of a timing, in pixels or lines.
struct AxisTiming {
    u16 syncWidth;
    u16 backPorch;
    u16 start;  // of data enable
    u16 active;
    u16 total;
};

// How long each vertical zone lasts, in microseconds.
struct ZoneDurations {
    u32 sync;
    u32 backPorch;
    u32 active;
    u32 frontPorch;
};

struct HalDispDeviceTimingConfig {
    AxisTiming horizontal;
    AxisTiming vertical;
    u16 frameRate;
    std::array<u16, 2> spreadSpectrum;  // only traced
    ZoneDurations zoneUs;
};
static_assert(sizeof(HalDispDeviceTimingConfig) == 44);

struct OutputTiming {
    VemoDispTiming id;
    HalDispDeviceTimingConfig config;
};
static_assert(sizeof(OutputTiming) == 48);

struct VideoLayerAttr {
    VemoDispRect window;
    u32 width;
    u32 height;
    PixelFormat format;
};
static_assert(sizeof(VideoLayerAttr) == 20);

struct VideoFrame {
    PixelFormat format;
    Compression compression;
    TileMode tileMode;
    std::array<u64, kPlaneCount> address;
    std::array<u32, kPlaneCount> stride;
};
static_assert(sizeof(VideoFrame) == 56);

struct RingBufferAttr {
    u8 enable;
    u16 height;
    u32 startLine;
    MemoryKind memory;
};
static_assert(sizeof(RingBufferAttr) == 12);

struct DmaAttr {
    CapturePoint capturePoint;
    WriteBackFormat inputFormat;
    Compression inputCompression;
    u16 inputWidth;
    u16 inputHeight;
    MemoryKind memory;
    DmaMode mode;
    WriteBackFormat outputFormat;
    Compression outputCompression;
    u16 outputWidth;
    u16 outputHeight;
};
static_assert(sizeof(DmaAttr) == 36);

struct RegAccess {
    CmdqInterface* cmdq;
    AccessMode mode;
};
VEMO_ASSERT_SIZE32(RegAccess, 8);

struct RegFlip {
    CmdqInterface* cmdq;
    u8 enable;
};
VEMO_ASSERT_SIZE32(RegFlip, 8);

struct CmdqHandOver {
    u32 contextId;
    CmdqInterface* cmdq;
};
VEMO_ASSERT_SIZE32(CmdqHandOver, 8);

constexpr u32 kClockCount = 4;
constexpr std::array<const char*, kClockCount> kClockNames{"mop0", "mop1", "disp432", "disp216"};
using ClockEnables = std::array<bool, kClockCount>;
using ClockRates = std::array<u32, kClockCount>;  // Hz

struct ClockConfig {
    ClockEnables enable;
    ClockRates rate;
    u32 count;
};
static_assert(sizeof(ClockConfig) == 24);

// The trim of the VGA DAC's red, green and blue channel: 7-bit codes when read, signed steps when set.
using DacTrim = std::array<u16, 3>;

struct DriveTuning {
    static constexpr u32 kVgaDac = 0;

    u32 type;
    DacTrim trim;
};
static_assert(sizeof(DriveTuning) == 12);

struct HwCount {
    ObjectType type;
    u32 layerId;  // for input ports
    u32 count;
};
static_assert(sizeof(HwCount) == 12);

}  // namespace vemo::disp
