// Changing a device's timing: stop the output, load the tables, and bring it back into lock.
#include "disp/debug.h"
#include "disp/hal/names.h"
#include "disp/hal/picture.h"
#include "disp/hal/pq_display.h"
#include "disp/hal/vantor6/analogue_tables.h"
#include "disp/hal/vantor6/output_regs.h"
#include "disp/hal/vantor6/queries.h"
#include "disp/hal/vantor6/timing_generator.h"
#include "disp/os.h"

namespace vemo::disp {
namespace {

constexpr u32 kFrameMs = 16;
constexpr u32 kFpllSettleFrames = 5;
constexpr u32 kDacFifoResetFrames = 2;
constexpr u32 kPhaseTries = 10;
constexpr u16 kPhaseUnmeasured = 0x7FFF;
constexpr u32 kDacFpllGain = 255;
constexpr u32 kRevisionWithSharedReset = 1;

// Delay counts: microseconds in the command queue, milliseconds on the CPU.
constexpr u32 kLcdFifoResetDelay = 10;
constexpr u32 kVgaSettleDelay = 200;

bool Has(const Ctx& ctx, u32 interfaces) {
    return (ctx.Device().interfaces & interfaces) != 0;
}

bool Is(const Ctx& ctx, u32 interfaces) {
    return ctx.Device().interfaces == interfaces;
}

// Slower pixel clocks may stray further before the PLL counts as unlocked.
u32 DacFpllThreshold(VemoDispTiming timing) {
    switch (timing) {
    case VEMO_DISP_TIMING_576P50:
    case VEMO_DISP_TIMING_480P60:
    case VEMO_DISP_TIMING_800X600_60:
        return 8;
    case VEMO_DISP_TIMING_720P50:
    case VEMO_DISP_TIMING_720P60:
    case VEMO_DISP_TIMING_1024X768_60:
        return 3;
    case VEMO_DISP_TIMING_1280X1024_60:
    case VEMO_DISP_TIMING_1366X768_60:
    case VEMO_DISP_TIMING_1440X900_60:
    case VEMO_DISP_TIMING_1280X800_60:
        return 2;
    default:
        return 1;
    }
}

void __HalDispIfSetDelayWait(const Ctx& ctx, u32 frames) {
    CmdqContext* context = DeviceCmdq(ctx);
    if (context == nullptr) {
        return;
    }
    if (!Collects(*context)) {
        DrvDispOsMsDelay(frames * kFrameMs);
        return;
    }
    for (u32 frame = 0; frame < frames; ++frame) {
        WaitForFrameDone(*context);
    }
}

void StopOutput(const Ctx& ctx) {
    HalDispSetFrameLockDummy(0, LockMonitorBit(ctx.DeviceId()), ctx);
    if (Is(ctx, kInterfaceHdmiVga)) {
        HalDispSetDacFpllEn(false, ctx);
        HalDispSetSwReste(1, ctx);
        HalDispSetDacPllPowerDonw(1, ctx);
        HalDispSetVgaHVsyncPad(false);
    } else if (Is(ctx, VEMO_DISP_INTF_CVBS)) {
        HalDispSetSwReste(1, ctx);
        HalDispSetCvbsSwRst(false, ctx);
    }
}

void LoadMatchingPqSource(const Ctx& ctx) {
    const std::optional<u16> source = HalDispHpqGetSourceIdx(ctx.Device());
    if (!source) {
        return;
    }
    HalDispHpqSetSrcId(*source);
    DISP_TRACE(kTraceColor, "%s %d, SrcType:%d\n", *source);
    if (const std::optional picture = __HalDispIfGetPictureDataFromPq()) {
        HalDispPictureIfSetPqConfig(ctx.DeviceId(), *picture);
    }
    HalDispPictureIfApplyPqConfig(ctx);
    HalDispHqpLoadSetting();
}

void LoadHdmiAndVgaTables(const Ctx& ctx, u32 tableId) {
    const VgaTables& vga = stHAL_DISP_VGA_TIMING_TBL;
    if (Has(ctx, VEMO_DISP_INTF_HDMI)) {
        LoadAnalogueTable(stHAL_DISP_HDMITX_ATOP_TBL.common, tableId, ctx);
        LoadAnalogueTable(stHAL_DISP_HDMITX_ATOP_TBL.perTiming, tableId, ctx);
    }
    LoadAnalogueTable(vga.hdmiSynthesiser, tableId, ctx);
    if (Is(ctx, VEMO_DISP_INTF_VGA)) {
        LoadAnalogueTable(vga.vgaSynthesiser, tableId, ctx);
    }
    HalDispSetDacFpllGain(kDacFpllGain, ctx);
    HalDispSetDacFpllThd(DacFpllThreshold(ctx.Device().timing.id), ctx);
    if (Has(ctx, VEMO_DISP_INTF_VGA)) {
        LoadAnalogueTable(vga.dacCommon, tableId, ctx);
        LoadAnalogueTable(vga.dac, tableId, ctx);
        HalDispSetDacPllPowerDonw(0, ctx);
    }
}

// Beside HDMI the DAC runs on a clock of its own, which has to be pulled into step with the frames.
void LockDacToHdmi(const Ctx& ctx) {
    HalDispSetDacFpllRst(true, ctx);
    __HalDispIfSetDelayWait(ctx, kFpllSettleFrames);
    HalDispSetDacFpllRst(false, ctx);
    HalDispSetSwReste(0, ctx);
    for (u32 attempt = 0; attempt < kPhaseTries; ++attempt) {
        __HalDispIfSetDelayWait(ctx, kFpllSettleFrames);
        if (HalDispGetPhaeErr() != kPhaseUnmeasured) {
            break;
        }
        HalDispSetSwReste(1, ctx);
        __HalDispIfSetDelayWait(ctx, 1);
        HalDispSetSwReste(0, ctx);
    }
    HalDispSetDacFpllEn(true, ctx);
    HalDispPollDacFpllLock(ctx);
}

void StartDac(const Ctx& ctx) {
    const bool besideHdmi = Is(ctx, kInterfaceHdmiVga);
    HalDispSetDacTestMode();
    if (ctx.DeviceId() == 1 && CamOsChipRevision() == kRevisionWithSharedReset) {
        HalDispClearDisp0SwReset(ctx);
    }
    if (besideHdmi) {
        LockDacToHdmi(ctx);
    } else {
        RecordDelay(kVgaSettleDelay, ctx);
    }
    HalDispSetDacAffReset(true, ctx);
    __HalDispIfSetDelayWait(ctx, kDacFifoResetFrames);
    HalDispSetDacAffReset(false, ctx);
    HalDispSetVgaHVsyncPad(true);
    if (besideHdmi) {
        const u16 monitor = LockMonitorBit(ctx.DeviceId());
        HalDispClearDacFpllUnLock(ctx);
        HalDispSetFrameLockDummy(monitor, monitor, ctx);
    }
}

void __HalDispIfSetTgenRest(const Ctx& ctx) {
    const u32 interfaces = ctx.Device().interfaces;
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d, DevId:%d, Interface:%s(%x)\n", ctx.index, ctx.DeviceId(),
               InterfaceName(interfaces), interfaces);
    if (Has(ctx, VEMO_DISP_INTF_TTL)) {
        HalDispSetLcdAffReset(true, ctx);
        RecordDelay(kLcdFifoResetDelay, ctx);
        HalDispSetLcdAffReset(false, ctx);
    }
    if (Has(ctx, VEMO_DISP_INTF_VGA)) {
        StartDac(ctx);
    }
}

void StartTvEncoder(const Ctx& ctx, u32 tableId) {
    SetTvRaster(ctx);
    for (const AnalogueTable& table : stHAL_DISP_CVBS_TIMING_TBL) {
        LoadAnalogueTable(table, tableId, ctx);
    }
    HalDispSetSwReste(0, ctx);
    HalDispSetCvbsSwRst(true, ctx);
}

}  // namespace

QueryResult GetInfoOutputTiming(const Ctx& ctx, const OutputTiming& timing) {
    constexpr u32 kTrace = kTraceHal | kTraceTimeZone;
    ctx.Device().timing = timing;
    const auto& [line, frame, frameRate, spread, zones] = timing.config;
    DISP_TRACE(kTrace,
               "%s %d, CtxId:%d, DevId:%d, H(%d %d %d %d %d) V(%d %d %d %d %d) Fps:%d, Ssc(%x %x), "
               "Peroid(%d %d %d %d)\n",
               ctx.index, ctx.DeviceId(), line.syncWidth, line.backPorch, line.start, line.active, line.total,
               frame.syncWidth, frame.backPorch, frame.start, frame.active, frame.total, frameRate, spread[0],
               spread[1], zones.sync, zones.backPorch, zones.active, zones.frontPorch);
    DISP_TRACE_TEXT(kTrace, "Acess Mode:%s\n", NameOf(HalDispUtilityGetRegAccessMode(ctx.DeviceId())));
    return QueryResult::Accepted;
}

void SetOutputTiming(const Ctx& ctx) {
    const DeviceContain& device = ctx.Device();
    const u32 tableId = TableIdOf(device.timing.id);
    DISP_TRACE(kTraceHal, "%s %d, DevId:%d %d, Interface:%x, TimingId:%s\n", ctx.index, device.id, device.interfaces,
               NameOf(device.timing.id));

    StopOutput(ctx);
    // The PQ tables go first: they may switch on the peaking memory, which moves the raster.
    LoadMatchingPqSource(ctx);
    __HalDispIfSetTgenConfig(ctx);
    if (Has(ctx, kInterfaceHdmiVga)) {
        LoadHdmiAndVgaTables(ctx, tableId);
    }
    __HalDispIfSetTgenRest(ctx);
    if (Has(ctx, VEMO_DISP_INTF_CVBS)) {
        StartTvEncoder(ctx, tableId);
    }
}

}  // namespace vemo::disp
