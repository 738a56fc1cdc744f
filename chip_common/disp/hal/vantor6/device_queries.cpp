// A device's life, its colours and the output that it feeds.
#include "disp/debug.h"
#include "disp/hal/color.h"
#include "disp/hal/irq.h"
#include "disp/hal/names.h"
#include "disp/hal/picture.h"
#include "disp/hal/vantor6/clocks.h"
#include "disp/hal/vantor6/output_regs.h"
#include "disp/hal/vantor6/queries.h"
#include "disp/os.h"

namespace vemo::disp {
namespace {

constexpr u32 kNeutral = 50;  // percent
constexpr VemoDispCsc kDefaultCsc{VEMO_DISP_CSC_BT709_TO_RGB_PC, kNeutral, kNeutral, kNeutral, kNeutral};
constexpr YcbcrColor kBlack{0x80, 0x00, 0x80};

constexpr u32 kFpllReference = 3;
constexpr u16 kDsiFifoSetting = 0x6140;

// By device: the pixel clocks between the timing generator and the output, which a frame PLL has to allow for.
using PathDelays = std::array<u8, kDeviceCount>;
// The first value is for device 0, the second for device 1.
constexpr PathDelays kParallelDelay{96, 184};
constexpr PathDelays kSerialRgbDelay{51, 180};
constexpr PathDelays kDacDelay{80, 184};

// Output clocks for each pixel, less one.
constexpr u32 kBt656ClockRate = 1;
// Serial RGB sends the three colours of a pixel one after another: three clocks, less one.
constexpr u32 kSerialRgbClockRate = 2;

// The command queue must find these two in place before it runs anything of this device.
void PrepareForQueue(const Ctx& ctx, const CmdqContext& context) {
    const AccessMode mode = HalDispUtilityGetRegAccessMode(context.id);
    // In this mode the writes come from the CPU and do not depend on the queue that they are
    // preparing.
    HalDispUtilitySetRegAccessMode(context.id, AccessMode::Cpu);
    HalDispSetCmdqIntMask(kOnlyFrameDoneUnmasked, ctx);
    HalDispSetKaceSrcSel(true, ctx);
    // Puts back the mode found on entry, so the caller's remaining writes go the way they were set
    // to go.
    HalDispUtilitySetRegAccessMode(context.id, mode);
}

// Gives every colour unit a correction and a conversion before the first values are applied. The
// order counts: until a correction is stored, an adjustment of the video picture writes no
// coefficient.
void StartColorEngine(const Ctx& ctx) {
    HalDispColorInitVar(ctx);
    for (u32 colorId = 0; colorId < kColorIdCount; ++colorId) {
        HalDispColorSetColorCorrectMatrix(colorId, &tVideoColorCorrectionMatrix, ctx);
        // The HDTV matrix is built in, so no matrix of the caller's is needed.
        HalDispColorSeletYuvToRgbMatrix(colorId, YuvToRgb::Hdtv, nullptr, ctx);
    }
    // GetInfoDeviceInit has put the neutral defaults here, so it has to come before this.
    const VemoDispPictureParam& defaults = ctx.Device().hdmi;
    // If the defaults cannot be translated, the settings above stay stored and no values are
    // applied.
    if (const std::optional values = HalDispPictureIfTransNonLinear(ctx, defaults.csc, defaults.sharpness)) {
        ApplyColorValues(*values, ctx);
    }
}

OutputPath ConnectParallelPanel(const Ctx& ctx, u32 interfaces) {
    const bool serial = (interfaces & VEMO_DISP_INTF_SRGB) != 0;
    // For example, a serial panel on device 1 gets 180 and a parallel one on device 0 gets 96.
    HalDispSetLcdFpllDly((serial ? kSerialRgbDelay : kParallelDelay)[ctx.DeviceId()], ctx);
    HalDispSetLcdSrcMux(ctx.DeviceId() == 1, ctx);
    // Other parallel panels leave the clock rate as it is.
    if ((interfaces & (VEMO_DISP_INTF_BT656 | VEMO_DISP_INTF_BT601)) != 0) {
        HalDispSetHdmi2OdClkRate(kBt656ClockRate, ctx);
    } else if (serial) {
        HalDispSetHdmi2OdClkRate(kSerialRgbClockRate, ctx);
    }
    return OutputPath::Lcd;
}

// Entered with HDMI, VGA or both. With both, the two source muxes are set to the same device, so
// the outputs show one picture.
OutputPath ConnectHdmiOrVga(const Ctx& ctx, u32 interfaces) {
    const bool hdmi = (interfaces & VEMO_DISP_INTF_HDMI) != 0;
    if (hdmi) {
        HalDispSetHdmiSrcMux(ctx.DeviceId() == 1, ctx);
    }
    // HDMI alone is done at this point, and the DAC settings stay untouched.
    if ((interfaces & VEMO_DISP_INTF_VGA) == 0) {
        return OutputPath::Hdmi;
    }
    HalDispSetDacSrcMux(ctx.DeviceId() == 1, ctx);
    HalDispSetDacFpllDly(kDacDelay[ctx.DeviceId()], ctx);
    HalDispSetDacFpllRefSel(kFpllReference, ctx);
    HalDispSetDacExtFrmRstEn(true, ctx);
    // True for VGA alone. Beside HDMI the selection is off, which is the one DAC setting here that
    // depends on the other output.
    HalDispSetDacSynthSetSel(!hdmi, ctx);
    return hdmi ? OutputPath::HdmiDac : OutputPath::Dac;
}

OutputPath ConnectDsi(const Ctx& ctx) {
    HalDispSetDsiSrcMux(ctx.DeviceId() == 1, ctx);
    HalDispSetDsiClkGateEn(true, ctx);
    HalDispSetTgenExtHsEn(true, ctx);
    HalDispSetDsiAff(kDsiFifoSetting, ctx);
    return OutputPath::MipiDsi;
}

OutputPath ConnectMcuPanel(const Ctx& ctx, u32 interfaces) {
    HalDispMcuLcdCmdqInit(interfaces);
    HalDispKeepMcuReset(true, ctx);
    HalDispSetLcdSrcMux(ctx.DeviceId() == 1, ctx);
    return OutputPath::Lcd;
}

// The first group that matches decides. GetInfoInterface lets through one interface, or HDMI with
// VGA, so a request does not span two groups. No interface at all gives OutputPath::None.
OutputPath Connect(const Ctx& ctx, u32 interfaces) {
    if ((interfaces & kParallelInterfaces) != 0) {
        return ConnectParallelPanel(ctx, interfaces);
    }
    if ((interfaces & kInterfaceHdmiVga) != 0) {
        return ConnectHdmiOrVga(ctx, interfaces);
    }
    if ((interfaces & VEMO_DISP_INTF_CVBS) != 0) {
        HalDispSetCvbsSrcMux(ctx.DeviceId() == 1, ctx);
        return OutputPath::Cvbs;
    }
    if ((interfaces & VEMO_DISP_INTF_MIPIDSI) != 0) {
        return ConnectDsi(ctx);
    }
    return (interfaces & kMcuInterfaces) != 0 ? ConnectMcuPanel(ctx, interfaces) : OutputPath::None;
}

// Derives the zone from the latest edges, matching the flags as a whole: a combination not listed
// gives VEMO_DISP_ZONE_NONE.
VemoDispTimeZone ZoneAt(u64 nowUs, const TimeZoneStatus& status, const ZoneDurations& durations) {
    switch (status.flags) {
    case kIrqVsyncRising:
        return VEMO_DISP_ZONE_BACK_PORCH;
    case kIrqVdeRising:
    case kIrqVdeRising | kIrqVsyncRising:
        // The rising edge alone does not show whether the active lines have ended, so the time
        // since then decides. With 16000 us of active time, 10000 us after the edge is still
        // active, and 16500 us is the front porch.
        return nowUs - status.vdeRisingUs <= durations.active ? VEMO_DISP_ZONE_ACTIVE : VEMO_DISP_ZONE_FRONT_PORCH;
    case kIrqVdeFalling:
        return VEMO_DISP_ZONE_FRONT_PORCH;
    default:
        return VEMO_DISP_ZONE_NONE;
    }
}

}  // namespace

// Used by the init of devices and of the DMA alike. The table is indexed by the context id, not by
// the device id.
QueryResult AdoptCmdqContext(const Ctx& ctx, u32 contextId) {
    CmdqContext* context = HalDispUtilityGetCmdqContext(contextId);
    if (context == nullptr) {
        DISP_ERROR("%s %d, Get CmdqContext Fail\n");
        return QueryResult::ConfigError;
    }
    ctx.Hardware().cmdq[contextId] = context;
    return QueryResult::Accepted;
}

// Does the part of the start that can fail, and records the defaults; SetDeviceInit then writes
// the registers.
QueryResult GetInfoDeviceInit(const Ctx& ctx) {
    DeviceContain& device = ctx.Device();
    const std::optional<u32> contextId = HalDispGetCmdqIdByDevId(device.id);
    if (!contextId) {
        DISP_ERROR("%s %d, UnSupport Cmdq Id\n");
        return QueryResult::ConfigError;
    }
    // The context is fetched by AdoptCmdqContext at the end, after the utility for this id has
    // been set up.
    if (!HalDispUtilityInit(*contextId)) {
        DISP_ERROR("%s %d, CtxId:%d, DevId:%d, Utility Init Fail\n", ctx.index, device.id);
        return QueryResult::ConfigError;
    }
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d, DevId:%d\n", ctx.index, device.id);
    device.hdmi = {kDefaultCsc, kNeutral};
    device.vga = {kDefaultCsc, kNeutral, kNeutral};
    device.lcd = {kDefaultCsc, kNeutral};
    // Only the record. The frame colour in the registers is kBlack from SetDeviceInit until
    // SetBackgroundColor runs.
    device.backgroundColor = 0;
    HalDispClkInitGpCtrlCfg(ctx);
    return AdoptCmdqContext(ctx, *contextId);
}

void SetDeviceInit(const Ctx& ctx) {
    CmdqContext* context = HalDispGetCmdqByCtx(ctx);
    if (context == nullptr) {
        DISP_ERROR("%s %d, Null Cmdq Ctx\n");
        return;
    }
    // Has to come before the writes below, which may go through the queue.
    PrepareForQueue(ctx, *context);
    HalDispSetSwReste(0, ctx);
    HalDispUtilityW2BYTEMSKDirectCmdqWrite(*context);

    HalDispSetFrameColor(kBlack, ctx);
    HalDispSetDispWinColor(kBlack, ctx);
    StartColorEngine(ctx);
    // Taken at start-up, before a tuning changes the trim, because later tunings count their steps
    // from it.
    CaptureDefaultDacTrim();
}

QueryResult GetInfoDeviceDeInit(const Ctx& ctx) {
    const std::optional<u32> contextId = HalDispGetCmdqIdByDevId(ctx.DeviceId());
    if (!contextId) {
        DISP_ERROR("%s %d, Get Cmdq Id Fail\n");
        // A device without a queue has nothing to take down here, so the failure is logged and the
        // call still succeeds.
        return QueryResult::Accepted;
    }
    HalDispClkDeInitGpCtrlCfg(ctx);
    if (!HalDispUtilityDeInit(*contextId)) {
        DISP_ERROR("%s %d, CtxId:%d, DevId:%d, Utility DeInit Fail\n", ctx.index, ctx.DeviceId());
        return QueryResult::ConfigError;
    }
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d, DevId:%d\n", ctx.index, ctx.DeviceId());
    // Cleared only after the utility has gone down; if that fails, the entry stays.
    ctx.Hardware().cmdq[*contextId] = nullptr;
    return QueryResult::Accepted;
}

QueryResult GetInfoDeviceEnable(const Ctx& ctx, u8 enable) {
    ctx.Device().enable = enable;
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d, DevId:%d, Enable:%x\n", ctx.index, ctx.DeviceId(), enable);
    return QueryResult::Accepted;
}

void SetDeviceEnable(const Ctx& ctx) {
    // Disabling covers the picture with the window colour, which SetDeviceInit made black; this
    // call does not stop the output timing.
    HalDispSetDispWinColorForce(ctx.Device().enable == 0, ctx);
}

QueryResult GetInfoDeviceAttach(const Ctx& source, const Ctx* destination) {
    if (destination == nullptr) {
        DISP_ERROR("%s %d, SrcCtx:%p, DstCtx:%p\n", &source, destination);
        return QueryResult::ConfigError;
    }
    // Keeps a plain pointer to the source's record, which therefore has to stay alive as long as
    // the attachment is used.
    destination->Device().attachedSource = &source.Device();
    DISP_TRACE(kTraceHal, "%s %d, SRC(CtxId:%d, DevId:%d), DST(CtxId:%d, DevId:%d)\n", source.index, source.DeviceId(),
               destination->index, destination->DeviceId());
    return QueryResult::Accepted;
}

QueryResult GetInfoBackgroundColor(const Ctx& ctx, u32 color) {
    ctx.Device().backgroundColor = color;
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d, DevId:%d, BgColor:%x\n", ctx.index, ctx.DeviceId(), color);
    return QueryResult::Accepted;
}

void SetBackgroundColor(const Ctx& ctx) {
    const u32 color = ctx.Device().backgroundColor;
    // The lowest byte is the first component and the top byte is ignored: 0x00800080 gives 0x80,
    // 0x00, 0x80, the same as kBlack.
    HalDispSetFrameColor({static_cast<u8>(color), static_cast<u8>(color >> 8), static_cast<u8>(color >> 16)}, ctx);
}

QueryResult GetInfoInterface(const Ctx& ctx, u32 interfaces) {
    DeviceContain& device = ctx.Device();
    const bool absent = (interfaces & (VEMO_DISP_INTF_YPBPR | VEMO_DISP_INTF_LCD)) != 0;
    // Subtracting one and masking clears the lowest set bit, so something remains only if there
    // were two or more: 0110 leaves 0100, while 0100 leaves 0. A request of 0 passes too, and ends
    // as OutputPath::None.
    const bool several = (interfaces & (interfaces - 1)) != 0;
    if (absent || (several && interfaces != kInterfaceHdmiVga)) {
        DISP_ERROR("%s %d, CtxId:%d, DevId:%d, In Intf:%s(%x) Not Supported\n", ctx.index, device.id,
                   InterfaceName(interfaces), interfaces);
        return QueryResult::ConfigError;
    }
    device.interfaces = interfaces;
    DISP_TRACE(kTraceHal | kTraceTimeZone, "%s %d, CtxId:%d, DevId:%d, In Intf:%s(%x), Contain Intf:%s(%x)\n",
               ctx.index, device.id, InterfaceName(interfaces), interfaces, InterfaceName(device.interfaces),
               device.interfaces);
    return QueryResult::Accepted;
}

// Uses the interfaces that GetInfoInterface has stored, so it has to follow a successful call of
// that.
void SetInterface(const Ctx& ctx) {
    HalDispSetLcdFpllRefSel(kFpllReference, ctx);
    const OutputPath path = Connect(ctx, ctx.Device().interfaces);
    // A device may have no clock record, and then the path is not noted. Otherwise the clock is
    // enabled exactly when a path was found.
    if (OutputClockConfig* clocks = ctx.Hardware().outputClock[ctx.DeviceId()]) {
        *clocks = {path != OutputPath::None, path};
    }
    HalDispClkSetGpCtrlCfg(ctx);
}

QueryResult GetInfoTimeZone(const Ctx& ctx, u32& zone) {
    TimeZoneStatus status{};
    HalDispIrqIoCtl({IrqOperation::TimeZoneStatus, kIrqVdeFalling, &ctx, &status});
    // Read after the edge times, because ZoneAt subtracts those from it without a sign, and an
    // earlier reading would wrap to a huge number.
    const u64 nowUs = DrvDispOsGetSystemTimeStamp();
    zone = ZoneAt(nowUs, status, ctx.Device().timing.config.zoneUs);
    DISP_TRACE(kTraceTimeZone, "%s %d, IrqFlag=%x Zone:%-12s T(%5lld, %5lld), (%10lld %10lld %10lld)\n", status.flags,
               TimeZoneName(zone), nowUs - status.vsyncRisingUs, nowUs - status.vdeRisingUs, nowUs,
               status.vsyncRisingUs, status.vdeRisingUs);
    return QueryResult::Accepted;
}

// Answers from the timing kept for the device and reads no register. Interlaced and yuvOutput are
// reported as 0 whatever the timing.
QueryResult GetInfoDisplayInfo(const Ctx& ctx, VemoDispDisplayInfo& info) {
    const AxisTiming& horizontal = ctx.Device().timing.config.horizontal;
    const AxisTiming& vertical = ctx.Device().timing.config.vertical;
    info = {
        .hTotal = horizontal.total,
        .vTotal = vertical.total,
        .hStart = horizontal.start,
        .vStart = vertical.start,
        .width = horizontal.active,
        .height = vertical.active,
        .interlaced = 0,
        .yuvOutput = 0,
    };
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d, DevId:%d, Total(%d %d) DeSt(%d %d), Size(%d %d), Interlace:%d, Yuv:%d\n",
               ctx.index, ctx.DeviceId(), info.hTotal, info.vTotal, info.hStart, info.vStart, info.width, info.height,
               info.interlaced, info.yuvOutput);
    return QueryResult::Accepted;
}

}  // namespace vemo::disp
