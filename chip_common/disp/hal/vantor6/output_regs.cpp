/*
 * Drives the output stage of the display: background colours, resets, spread spectrum, the DAC
 * with its PLL, the VGA pads and the refresh of MCU panels. Functions that use a device's queue
 * keep their writes and delays in the order of the calls, which matters where a PLL has to settle
 * first. Functions without a context or a queue go to the chip at once and are not ordered with
 * queued commands.
 */
#include "disp/hal/vantor6/output_regs.h"

#include "disp/debug.h"

namespace vemo::disp {
namespace {

// Y and Cb share one whole register, and Cr takes the low byte of the next. Each field holds the
// addresses for both devices.
struct ColorFields {
    DeviceField yAndCb;
    DeviceField cr;
};

constexpr ColorFields kFrameColor{{0x115136, 0x116136, kWholeRegister}, {0x115138, 0x116138, kLowByte}};
constexpr ColorFields kWindowColor{{0x115142, 0x116142, kWholeRegister}, {0x115144, 0x116144, kLowByte}};

constexpr DeviceField kDevice0Reset{0x115000, kHighByte};
constexpr DeviceFlag kCvbsRunning{0x115780, Bit(0)};
constexpr DeviceField kHdmiSscStep{0x145A0A, Bits{0, 10}};
constexpr DeviceField kHdmiSscSpan{0x145A0C, Bits{0, 14}};
constexpr WideField kDacFpllLimit{At(0x115038)};
constexpr DeviceField kDacPllPowerDown{0x145B6C, Bits{0, 11}};

constexpr Bits kTrimCode{0, 6};
// Indexed by channel, and the addresses fall as the channel rises. Seven bits leave codes from 0
// to 127.
constexpr Field<> kDacTrim[] = {{At(0x145B38), kTrimCode}, {At(0x145B36), kTrimCode}, {At(0x145B34), kTrimCode}};

constexpr Setting kMcuQueueSetUp{At(0x115410), 0x0000, 0x0201};

constexpr Setting kVgaHotPlugSetUp[] = {
    {At(0x115068), 0x0001, 0x0001}, {At(0x11506E), 0x0110, 0x0FFF}, {At(0x115070), 0x00FF, 0x00FF},
    {At(0x115072), 0x0050, 0x00FF}, {At(0x145B3C), 0x0000, 0x0003}, {At(0x145B28), 0x0007, 0x000F},
};

constexpr Setting kDacTestMode[] = {
    {At(0x101EEE), 0x0013}, {At(0x101EEA), 0x4000}, {At(0x101EEC), 0x0003},
    {At(0x101EE0), 0x8000}, {At(0x145B0C), 0x0001},
};

// Delay counts: microseconds in the command queue, milliseconds on the CPU.
constexpr u32 kCvbsStopDelay = 20;
constexpr u32 kDacPllSettleDelay = 20;
constexpr u32 kFpllLockDelay = 200;

void WriteColor(const ColorFields& fields, YcbcrColor color, const Ctx& ctx) {
    fields.yAndCb(PackBytes(color.cb, color.y), ctx);
    fields.cr(color.cr, ctx);
}

}  // namespace

void HalDispSetFrameColor(YcbcrColor color, const Ctx& ctx) {
    WriteColor(kFrameColor, color, ctx);
}

void HalDispSetDispWinColor(YcbcrColor color, const Ctx& ctx) {
    WriteColor(kWindowColor, color, ctx);
}

void HalDispClearDisp0SwReset(const Ctx& ctx) {
    kDevice0Reset(0, ctx);
}

void HalDispSetCvbsSwRst(bool running, const Ctx& ctx) {
    // Only stopping waits, and it does so before the write, so that earlier commands get their
    // time while CVBS still runs.
    if (!running) {
        RecordDelay(kCvbsStopDelay, ctx);
    }
    kCvbsRunning(running, ctx);
}

void HalDispSetHdmitxSsc(u16 step, u16 span, const Ctx& ctx) {
    kHdmiSscStep(step, ctx);
    kHdmiSscSpan(span, ctx);
}

void WaitForFrameDone(CmdqContext& cmdq) {
    HalDispUtilityWriteWaitDoneCmd(cmdq);
    // Clearing after the wait makes the next wait depend on a new event instead of this one.
    HaDisplUtilityW2BYTE(CmdqEventRegsOf(cmdq.id).clear, kFullMask, cmdq);
}

// LockMonitor reads the same flag once a frame, so an unlock that is cleared here first is not
// counted there.
void HalDispClearDacFpllUnLock(const Ctx& ctx) {
    Stream(DeviceCmdq(ctx)).Write(kDacFpllStatus, kFpllUnlockSeen);
}

void HalDispSetDacFpllAbsLimit(u32 limit, const Ctx& ctx) {
    Stream(DeviceCmdq(ctx)).Set(kDacFpllLimit, limit);
}

void HalDispSetDacPllPowerDonw(u16 powerDown, const Ctx& ctx) {
    kDacPllPowerDown(powerDown, ctx);
    // The delay follows the write, so that whatever comes next meets a settled PLL.
    RecordDelay(kDacPllSettleDelay, ctx);
}

// Works only in a command queue; without one it returns at once and waits for nothing. The poll
// starts after a delay of 200 microseconds.
void HalDispPollDacFpllLock(const Ctx& ctx) {
    if (CmdqContext* cmdq = DeviceCmdq(ctx)) {
        HalDispUtilityWriteDelayCmd(kFpllLockDelay, *cmdq);
        HalDispUtilityWritePollCmd(UntilSet(kChip.Address(kDacFpllStatus), kFpllLocked), *cmdq);
    }
}

// Writes the switch that StepLockMonitor tests. The mask should cover only the bits to be changed,
// since each device has its own.
void HalDispSetFrameLockDummy(u16 value, u16 mask, const Ctx& ctx) {
    Stream(DeviceCmdq(ctx)).Write(kLockMonitorSwitch, value, mask);
}

void HalDispSetVgaHpdInit(const Ctx& ctx) {
    Stream(HalDispGetCmdqByCtx(ctx)).Play(kVgaHotPlugSetUp);
}

void HalDispMcuLcdRefresh(bool on, const Ctx& ctx) {
    Stream(DeviceCmdq(ctx)).Write(kMcuRefresh.reg, on ? kMcuRefresh.value : 0, kMcuRefresh.mask);
}

void HalDispSetDacTrimming(const DacTrim& trim) {
    for (size_t channel = 0; channel < trim.size(); ++channel) {
        kChip.Set(kDacTrim[channel], trim[channel]);
    }
    DISP_TRACE(kTraceColor, "%s %d DacTrim(0x%x, 0x%x, 0x%x)\n", trim[0], trim[1], trim[2]);
}

// Uses the same table as HalDispSetDacTrimming, so a result can be passed back there unchanged.
DacTrim HalDispGetDacTriming() {
    DacTrim trim{};
    for (size_t channel = 0; channel < trim.size(); ++channel) {
        trim[channel] = static_cast<u16>(kChip.Get(kDacTrim[channel]));
    }
    return trim;
}

u16 HalDispGetPhaeErr() {
    return kChip.Read(kDacPhaseError);
}

void HalDispSetDacTestMode() {
    kChip.Play(kDacTestMode);
}

void HalDispSetVgaHVsyncPad(bool on) {
    kChip.Set(kVgaSyncPads, AllIf(on));
}

void HalDispMcuLcdCmdqInit(u32 interfaces) {
    kChip.Set(kMcuQueueSetUp);
    // An exact comparison: the bit is set only if this interface is the sole one given.
    kChip.Set(kMcuWithoutMarker, interfaces == VEMO_DISP_INTF_MCU_NO_FLM);
}

// The context only supplies the device number; all writes take effect at once. The hold bits
// remain set on return. The LCD reset ends low in either case, and `pulse` decides whether it goes
// high before that.
void HalDispKeepMcuReset(bool pulse, const Ctx& ctx) {
    CpuByteAccess::Write(HalDispSetSwReste.addresses[ctx.DeviceId()], kMcuHoldResets, kMcuHoldResets);
    kChip.Set(kLcdReset, pulse);
    kChip.Set(kLcdReset, false);
}

}  // namespace vemo::disp
