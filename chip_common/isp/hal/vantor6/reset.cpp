// The reset sequence. It writes single bytes by the CPU, so that it takes effect even while a frame's commands are
// being collected.
#include <platform/board.h>
#include <vemo/isp.h>

#include <initializer_list>

#include "base/time.h"
#include "isp/hal/pipeline.h"
#include "isp/hal/vantor6/registers.h"

namespace vemo::isp {
namespace {

constexpr ByteBank kTop = kCpuByteBanks.isp0_cfg;
constexpr ByteBank kBridge = kCpuByteBanks.yuv_bridge;

// isp0_cfg
constexpr Flag kLowScalersRun{Offset(0x12), Bit(5)};
constexpr Flag kHighScalersRun{Offset(0x12), Bit(6)};
constexpr Flag kFirstSourceRuns{Offset(0x12), Bit(8)};
constexpr Flag kFirstSourceRestart{Offset(0x30), Bit(0)};
constexpr Flag kWritePathBusy{Offset(0x90), Bit(9)};

// yuv_bridge, a bit for each input
constexpr Flag kFirstConverterRuns{Offset(0x8A), Bit(0)};
constexpr Flag kFirstScalerRuns{Offset(0x8C), Bit(0)};

constexpr Bits kSourceFlags{8, 11};
constexpr u32 kYuvSource = 2;
constexpr u32 kInputsPerHalf = 4;
constexpr u32 kRevisionWithCoupledHalves = 1;
// A burst ends within microseconds. This runs in the interrupt, which must not hang on a stuck DMA.
constexpr u32 kBusyPollsOfOneUs = 1000;

void SetEach(ByteBank bank, std::initializer_list<Flag> flags, bool value) {
    for (const Flag flag : flags) {
        bank.Set(flag, value);
    }
}

// Holds the blocks in reset together, then lets them go.
void Restart(ByteBank bank, std::initializer_list<Flag> runFlags) {
    SetEach(bank, runFlags, false);
    SetEach(bank, runFlags, true);
}

void MarkResetOver() {
    kTop.Set(top::kResetMark, kIspFenceMark);
}

void StopOutput() {
    const DoubleBufferBypass bypass;
    kCpuByteBanks.ext_wdma.Set(kExtWdmaEnable, false);
}

// The frame will never end, so the events that a command queue may be waiting for are raised by hand.
void ReleaseWaitingQueues() {
    kCpuByteBanks.isp1_cfg.Write(kCmdqGroupA.Force(), kFrameEndEvent);
    kTop.Write(kCmdqGroupB.mask, ~kExtWdmaDoneEvent);
    kTop.Write(kCmdqGroupB.Force(), kExtWdmaDoneEvent);
}

void ResetWholeIsp() {
    using namespace top;
    StopOutput();
    SetEach(kTop, {kIspRuns, kRdmaRuns, kDma420Runs, kDnrRuns, kRotRuns, InterfaceRuns(0)}, false);
    SetEach(kTop, {kIspRuns, InterfaceRuns(0), kRdmaRuns, kDma420Runs, kDnrRuns, kRotRuns}, true);
    ReleaseWaitingQueues();
}

void WaitForWritePath() {
    const auto idle = [] { return !kTop.Get(kWritePathBusy); };
    Retry(kBusyPollsOfOneUs, idle, [] { CamOsUsDelay(1); });
}

// The inputs share their resets four by four.
struct Half {
    bool fed = false;     // by the source that is being reset
    bool scaled = false;  // and through a scaler that was running
};
using Halves = std::array<Half, 2>;

Halves RestartInputsOf(u32 sourceFlags) {
    Halves halves;
    for (u32 input = 0; input < kPipeMuxEntries; ++input) {
        const u32 source = kCpuByteBanks.isp1_cfg.Get(mux::kSource.Next(input));
        if (source >= mux::kNoSource || sourceFlags != 1u << source) {
            continue;
        }
        if (kCpuByteBanks.yuv2bayer[input].Get(kBlockEnable)) {
            Restart(kBridge, {Nth(kFirstConverterRuns, 1, input)});
        }
        Half& half = halves[input / kInputsPerHalf];
        half.fed = true;
        if (const Flag scalerRuns = Nth(kFirstScalerRuns, 1, input); kBridge.Get(scalerRuns)) {
            Restart(kBridge, {scalerRuns});
            half.scaled = true;
        }
    }
    return halves;
}

void RestartWritePath(Flag runs, const char* trace, Printer printer) {
    Restart(kTop, {runs});
    MarkResetOver();
    VEMO_PRINT(printer, "%s", trace);
}

void ResetPipeWritePaths(u32 sourceFlags, Printer printer) {
    if (sourceFlags == 0) {
        WaitForWritePath();
        Restart(kTop, {top::kLowWdmasRun});
        return;
    }

    auto [low, high] = RestartInputsOf(sourceFlags);
    if (low.fed && CamOsChipRevision() == kRevisionWithCoupledHalves) {
        low = high = Half{.fed = true, .scaled = true};
    }
    if (low.fed) {
        WaitForWritePath();
        RestartWritePath(top::kLowWdmasRun, "\n~rw0~", printer);
    }
    if (high.fed) {
        RestartWritePath(top::kHighWdmasRun, "\n~rw1~", printer);
    }
    if (low.scaled) {
        RestartWritePath(kLowScalersRun, "\n~rw2~", printer);
    }
    if (high.scaled) {
        RestartWritePath(kHighScalersRun, "\n~rw3~", printer);
    }
}

void ResetSource(u32 source) {
    const Flag runs = Nth(kFirstSourceRuns, 1, source);
    if (source == kYuvSource) {
        Restart(kTop, {top::InterfaceRuns(kYuvPipe), runs});
    } else {
        Restart(kTop, {runs});
    }
    kTop.Set(Nth(kFirstSourceRestart, 1, source), true);
}

}  // namespace

void ISP_IrqResetIp(u32 flags, Printer printer) {
    // A command queue polls this mark before it starts a frame.
    kTop.Set(top::kResetMark, 0);

    if (flags & kIspResetAll) {
        ResetWholeIsp();
    }
    if (flags & kIspResetChannel1) {
        Restart(kTop, {top::kIspRuns, top::InterfaceRuns(kPipe1)});
    }
    if (flags & kIspReset3dnr) {
        Restart(kTop, {top::kDnrRuns});
    }
    if (flags & kIspResetRotation) {
        Restart(kTop, {top::kRotRuns});
    }
    if (flags & kIspResetWritePath) {
        Restart(kTop, {top::kRdmaRuns, top::kLowWdmasRun, top::kHighWdmasRun, kLowScalersRun, kHighScalersRun});
    }
    if (flags & kIspResetExtWdma) {
        StopOutput();
    }
    if (flags & kIspResetPipeWritePaths) {
        ResetPipeWritePaths(kSourceFlags.Get(flags), printer);
    }
    for (u32 source = 0; source < kSourceFlags.Width(); ++source) {
        if (flags & (kIspResetSource0 << source)) {
            ResetSource(source);
        }
    }

    MarkResetOver();
    VEMO_PRINT(printer, "\n[rt]0x%x-", flags);
}

}  // namespace vemo::isp
