/*
 * Samples the DAC's PLL and FIFO flags once a frame and sorts the frame into one of three cases:
 * unlocked, FIFO fault or clean. Disturbed frames are counted against limits; passing a limit
 * first mutes the output and, if the trouble goes on, schedules a reset that the next sample
 * completes. Only a long unbroken run of clean frames clears the counts, restores the limits and
 * switches the output on again. Each device has its own monitor state, but the registers behind it
 * are the same for all of them.
 */
#include "disp/hal/vantor6/lock_monitor.h"

#include <algorithm>

#include "disp/debug.h"
#include "disp/hal/vantor6/output_regs.h"

// __VA_OPT__ drops the comma when a text comes without arguments.
#define MONITOR_TRACE(text, ...) DISP_TRACE_TEXT(kTraceTimeZone, VEMO_GREEN(text "\n") __VA_OPT__(, ) __VA_ARGS__)

namespace vemo::disp {
namespace {

// The DAC's FIFO reports running empty and running full; each flag has a clear bit two places up.
constexpr Field<u8> kFifoFaults{At(0x115062), Bits{0, 1}};
constexpr u8 kBothFifoFaults = 3;
constexpr Reg kFifoControl = At(0x115060);
constexpr Field<u8> kFifoFaultsClear{kFifoControl, Bits{2, 3}};
constexpr Flag kFifoReset{kFifoControl, Bit(1)};

constexpr Reg kPhaseErrorHigh = At(0x115032);
constexpr Flag kFpllEnable{At(0x11502A), Bit(0)};
constexpr Flag kSynthesiserReset{At(0x145B02), Bit(0)};
constexpr Field<> kDacOutputs{At(0x145B2A), Bits{0, 2}};

constexpr Reg kClockMeter = At(0x101EE2);
constexpr u32 kKhzPerMeterCount = 96;
constexpr WideField kSynthesiserNow{At(0x145B06)};

// In frames. After a disturbance the limits are raised, to give the PLL time to pull in.
constexpr u8 kFifoFaultLimit = 5;
// The limits are compared with "greater than", so a limit of 15 lets 15 frames pass and acts on
// the 16th.
constexpr u8 kUnlockLimit = 15;
constexpr u8 kRaisedLimit = 30;
constexpr u8 kFramesUntilStable = 121;

struct Sample {
    // Both bits are compared at once: a PLL that is locked now but has slipped since the last
    // frame does not count as locked.
    bool IsLocked() const { return lock == kFpllLocked; }

    u8 fifoFaults;
    u16 lock;
    std::array<u16, 2> phaseError;
};

// Frames with each kind of disturbance.
struct Disturbances {
    bool operator==(const Disturbances&) const = default;

    u8 bothFifoFaults = 0;
    u8 oneFifoFault = 0;
    u8 lockSlipped = 0;  // the PLL has seen an unlock since the last frame
    u8 lockAbsent = 0;
};

class LockMonitor {
public:
    void Step();
    void Forget();

private:
    Sample TakeSample();
    void OnFifoFault(const Sample& sample);
    void OnCleanFrame(const Sample& sample);
    void OnUnlock(const Sample& sample);
    void SwitchOutput(bool on);

    Disturbances _seen;
    u8 _cleanFrames = 0;
    u8 _fifoFaultLimit = kFifoFaultLimit;
    u8 _unlockLimit = kUnlockLimit;
    bool _outputOn = true;
    u8 _fifoResets = 0;
    u8 _unlockResets = 0;
    // Set in one frame and consumed by TakeSample in the next, which ends the reset.
    bool _resetPending = false;
    bool _hasBeenStable = false;
};

constinit std::array<LockMonitor, kDeviceCount> gstMonitorPllConfig;

// Reads the flags and clears them for the next frame. A reset lasts from one frame to the next.
Sample LockMonitor::TakeSample() {
    // The flags must be read before the writes below clear them.
    const Sample sample{
        .fifoFaults = kChip.Get(kFifoFaults),
        .lock = static_cast<u16>(kChip.Read(kDacFpllStatus) & (kFpllLocked | kFpllUnlockSeen)),
        .phaseError{kChip.Read(kDacPhaseError), kChip.Read(kPhaseErrorHigh)},
    };
    if (std::exchange(_resetPending, false)) {
        kChip.Store(kSynthesiserReset(false));
        kChip.Store(kFpllEnable(true));
        MONITOR_TRACE("--- Clear Rst ----");
    }
    kChip.Write(kDacFpllStatus, kFpllUnlockSeen);
    // Only the flags in the sample are cleared, so one that rises after the read is still there in
    // the next frame. The second write takes the clear bits back, which makes this a pulse.
    kChip.Store(kFifoFaultsClear(sample.fifoFaults));
    kChip.Store(kFifoFaultsClear(0));
    return sample;
}

void LockMonitor::SwitchOutput(bool on) {
    kChip.Store(kDacOutputs(AllIf(on)));
    kChip.Store(kVgaSyncPads(AllIf(on)));
    _outputOn = on;
}

// Reached only while the PLL is locked, so the unlock counts start again from zero.
void LockMonitor::OnFifoFault(const Sample& sample) {
    _seen.lockSlipped = 0;
    _seen.lockAbsent = 0;
    _cleanFrames = 0;
    ++(sample.fifoFaults == kBothFifoFaults ? _seen.bothFifoFaults : _seen.oneFifoFault);

    const u8 worst = std::max(_seen.bothFifoFaults, _seen.oneFifoFault);
    // At the normal limit the sixth fault mutes. That raises the limit to 30 while the count
    // stays, so the check below fails in this frame and the reset comes with the 31st fault. If an
    // unlock had already raised the limit, the 31st fault mutes and resets in the same frame.
    if (_outputOn && worst > _fifoFaultLimit) {
        SwitchOutput(false);
        _fifoFaultLimit = kRaisedLimit;
        MONITOR_TRACE("Aff3Cnt:%d Aff21Cnt:%d, Aff:%04x, Lock:%04x,Err(%04x, %04x)", _seen.bothFifoFaults,
                      _seen.oneFifoFault, sample.fifoFaults, sample.lock, sample.phaseError[0], sample.phaseError[1]);
        MONITOR_TRACE("--- Aff Mute ----");
    }
    if (worst > _fifoFaultLimit) {
        kChip.Store(kSynthesiserReset(true));
        _resetPending = true;
        ++_fifoResets;
        _seen = {};
        _fifoFaultLimit = kRaisedLimit;
        _unlockLimit = kRaisedLimit;
        MONITOR_TRACE("--- Aff Rst %d ----", _fifoResets);
    }
}

void LockMonitor::OnCleanFrame(const Sample& sample) {
    // Any disturbed frame sets this count back to zero, so only the 121st clean frame in a row
    // gets past here. Until then the disturbance counts survive clean frames and add up.
    if (++_cleanFrames < kFramesUntilStable) {
        return;
    }
    if (_seen != Disturbances{}) {
        MONITOR_TRACE(
            "STABLE::Aff3Cnt:%d Aff21Cnt:%d, UnLock0Cnt:%d, Unlock4Cnt:%d, Aff:%04x, Lock:%04x,Err(%04x, %04x)",
            _seen.bothFifoFaults, _seen.oneFifoFault, _seen.lockAbsent, _seen.lockSlipped, sample.fifoFaults,
            sample.lock, sample.phaseError[0], sample.phaseError[1]);
    }
    _seen = {};
    _cleanFrames = 0;
    _fifoFaultLimit = kFifoFaultLimit;
    _unlockLimit = kUnlockLimit;
    _hasBeenStable = true;
    if (!_outputOn) {
        // The count runs since the last Forget, not since the mute.
        if (_fifoResets != 0) {
            kChip.Store(kFifoReset(true));
        }
        SwitchOutput(true);
        MONITOR_TRACE("--- Stable UnMute ----");
    }
}

void LockMonitor::OnUnlock(const Sample& sample) {
    // The seen flag decides: a frame that has it counts as slipped, whether or not the PLL is
    // locked at the moment.
    ++((sample.lock & kFpllUnlockSeen) != 0 ? _seen.lockSlipped : _seen.lockAbsent);

    if (_outputOn && std::max(_seen.lockSlipped, _seen.lockAbsent) > _unlockLimit) {
        SwitchOutput(false);
        _unlockLimit = kRaisedLimit;
        MONITOR_TRACE("UnLock0Cnt:%d, UnLock4Cnt:%d, Aff3Cnt:%d Aff21Cnt:%d, Aff:%04x, Lock:%04x,Err(%04x, %04x)",
                      _seen.lockAbsent, _seen.lockSlipped, _seen.bothFifoFaults, _seen.oneFifoFault, sample.fifoFaults,
                      sample.lock, sample.phaseError[0], sample.phaseError[1]);
        MONITOR_TRACE("--- UNLOCK Mute ----");
    }
    // Slipped frames can mute the output but never lead here.
    if (_seen.lockAbsent > _unlockLimit) {
        _seen = {};
        _resetPending = true;
        _unlockLimit = kRaisedLimit;
        ++_unlockResets;
        MONITOR_TRACE("--- UnLock Rst %d ----", _unlockResets);
    }
    _seen.bothFifoFaults = 0;
    _seen.oneFifoFault = 0;
    _cleanFrames = 0;
    // FIFO faults are likely while the PLL pulls in again, so they get the raised limit until the
    // output has been stable.
    _fifoFaultLimit = kRaisedLimit;
}

void LockMonitor::Step() {
    const Sample sample = TakeSample();
    // The lock is tested first, so FIFO flags in an unlocked frame are not counted.
    if (!sample.IsLocked()) {
        OnUnlock(sample);
    } else if (sample.fifoFaults != 0) {
        OnFifoFault(sample);
    } else {
        OnCleanFrame(sample);
    }
    if (!_hasBeenStable) {
        MONITOR_TRACE("Aff:%04x, Lock:%04x,Err(%04x, %04x), Dclk:%d, DacSyn:%08x", sample.fifoFaults, sample.lock,
                      sample.phaseError[0], sample.phaseError[1], kChip.Read(kClockMeter) * kKhzPerMeterCount,
                      kChip.Get(kSynthesiserNow));
    }
}

// The registers stay as they are, and so does a reset that is still to be ended.
void LockMonitor::Forget() {
    if (_seen.bothFifoFaults != 0 || _seen.lockAbsent != 0 || _seen.lockSlipped != 0 || _cleanFrames != 0) {
        MONITOR_TRACE("~~ P-END (%d)~~", _cleanFrames);
    }
    // This flag is the only record that a reset has to be ended; if it were lost, the next Step
    // would not release the synthesiser.
    const bool resetPending = _resetPending;
    *this = {};
    _resetPending = resetPending;
}

}  // namespace

void StepLockMonitor(u32 deviceId) {
    LockMonitor& monitor = gstMonitorPllConfig[deviceId];
    // Read anew each frame, so a write through HalDispSetFrameLockDummy takes effect at the next
    // call.
    if ((kChip.Read(kLockMonitorSwitch) & LockMonitorBit(deviceId)) != 0) {
        monitor.Step();
    } else {
        monitor.Forget();
    }
}

// Leaves the sync pads and the monitors' own record of the output alone.
void HalDispIrqSetDacEn(bool on) {
    kChip.Set(kDacOutputs, AllIf(on));
}

}  // namespace vemo::disp
