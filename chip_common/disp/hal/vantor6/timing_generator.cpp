#include "disp/hal/vantor6/timing_generator.h"

#include "disp/debug.h"
#include "disp/hal/pq_registers.h"
#include "disp/hal/vantor6/output_regs.h"

namespace vemo::disp {
namespace {

// Both ends are inside.
struct Interval {
    static constexpr Interval Of(u32 start, u32 length) { return {start, start + length - 1}; }
    constexpr Interval Earlier(u32 count) const { return {first - count, last - count}; }

    u32 first;
    u32 last;
};

struct AxisRaster {
    Interval sync;
    Interval frame;   // data enable
    Interval window;  // where the layers show
    u32 last;
};

struct Raster {
    AxisRaster vertical;
    AxisRaster horizontal;
};

constexpr Raster kPalRaster{{{0, 48}, {49, 624}, {49, 624}, 624}, {{0, 143}, {128, 853}, {131, 850}, 863}};
constexpr Raster kNtscRaster{{{0, 44}, {45, 524}, {45, 524}, 524}, {{0, 61}, {122, 841}, {122, 841}, 857}};

// The DSI transmitter wants its data a line later and so many pixels earlier.
constexpr u32 kDsiLineLag = 1;
constexpr u32 kDsiPixelLead = 58;

// With its line memory on, the peaking filter of device 1 delays the picture.
u32 PeakingLatency(const DeviceContain& device) {
    return device.id == 1 && IsPeakingSramEnabled() ? 2 : 0;
}

// A data-enable start of 0 means that sync and back porch lie at the end of the count.
AxisRaster RasterOf(const AxisTiming& timing, u32 dataStart) {
    const u32 syncStart = (timing.start != 0 ? timing.start : timing.total) - timing.syncWidth - timing.backPorch;
    const Interval data = Interval::Of(dataStart, timing.active);
    return {Interval::Of(syncStart, timing.syncWidth), data, data, timing.total - 1u};
}

Raster RasterOf(const DeviceContain& device) {
    const HalDispDeviceTimingConfig& timing = device.timing.config;
    u32 firstLine = timing.vertical.start;
    u32 firstPixel = timing.horizontal.start;
    if ((device.interfaces & VEMO_DISP_INTF_MIPIDSI) != 0) {
        firstLine += kDsiLineLag;
        firstPixel -= firstPixel > kDsiPixelLead ? kDsiPixelLead : 0;
    }
    Raster raster{RasterOf(timing.vertical, firstLine), RasterOf(timing.horizontal, firstPixel)};
    raster.horizontal.window = raster.horizontal.window.Earlier(PeakingLatency(device));
    return raster;
}

void Write(const DeviceField& start, const DeviceField& end, Interval interval, const Ctx& ctx) {
    start(interval.first, ctx);
    end(interval.last, ctx);
}

void Write(const Raster& raster, const Ctx& ctx) {
    Write(HalDispSetTgenVsyncSt, HalDispSetTgenVsyncEnd, raster.vertical.sync, ctx);
    Write(HalDispSetTgenVfdeSt, HalDispSetTgenVfdeEnd, raster.vertical.frame, ctx);
    Write(HalDispSetTgenVdeSt, HalDispSetTgenVdeEnd, raster.vertical.window, ctx);
    HalDispSetTgenVtt(raster.vertical.last, ctx);
    Write(HalDispSetTgenHsyncSt, HalDispSetTgenHsyncEnd, raster.horizontal.sync, ctx);
    Write(HalDispSetTgenHfdeSt, HalDispSetTgenHfdeEnd, raster.horizontal.frame, ctx);
    Write(HalDispSetTgenHdeSt, HalDispSetTgenHdeEnd, raster.horizontal.window, ctx);
    HalDispSetTgenHtt(raster.horizontal.last, ctx);
}

}  // namespace

void __HalDispIfSetTgenConfig(const Ctx& ctx) {
    const DeviceContain& device = ctx.Device();
    const Raster raster = RasterOf(device);
    Write(raster, ctx);
    if ((device.interfaces & VEMO_DISP_INTF_VGA) != 0) {
        Write(HalDispSetTgenDacHsyncSt, HalDispSetTgenDacHsyncEnd, raster.horizontal.sync, ctx);
        Write(HalDispSetTgenDacHdeSt, HalDispSetTgenDacHdeEnd, raster.horizontal.frame, ctx);
        Write(HalDispSetTgenDacVdeSt, HalDispSetTgenDacVdeEnd, raster.vertical.frame, ctx);
    }
    const AxisTiming& line = device.timing.config.horizontal;
    const AxisTiming& frame = device.timing.config.vertical;
    DISP_TRACE(kTraceHal,
               "%s %d, Hsync(%d %d), Vsync(%d %d) SyncStart(%d %d), DeStart(%d, %d) Size(%d %d), Total(%d %d)\n",
               line.syncWidth, line.backPorch, frame.syncWidth, frame.backPorch, raster.horizontal.sync.first,
               raster.vertical.sync.first, raster.horizontal.frame.first, raster.vertical.frame.first, line.active,
               frame.active, line.total, frame.total);
}

void SetTvRaster(const Ctx& ctx) {
    const DeviceContain& device = ctx.Device();
    if (device.timing.id != VEMO_DISP_TIMING_PAL && device.timing.id != VEMO_DISP_TIMING_NTSC) {
        return;
    }
    Raster raster = device.timing.id == VEMO_DISP_TIMING_PAL ? kPalRaster : kNtscRaster;
    raster.vertical.window = raster.vertical.window.Earlier(PeakingLatency(device));
    raster.horizontal.window = raster.horizontal.window.Earlier(PeakingLatency(device));
    Write(raster, ctx);
}

}  // namespace vemo::disp
