/*
 * Puts the scaler into its start-up state, connects an instance's bound ports to their input, and
 * undoes both. Start-up and shutdown write to the banks directly and go by a flag in a chip
 * register, so a second HalSclHwInit changes nothing. HalSclHwChanOpen writes through the
 * instance's shadow instead, while HalSclHwClose acts on the hardware and also releases the codec
 * locks that the handshakes took. A port's clock is gated after start-up until the port is opened.
 */
#include "vpe/hal/vantor6/hardware.h"

#include <platform/board.h>

#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/dma_levels.h"
#include "vpe/hal/vantor6/filters.h"
#include "vpe/hal/vantor6/handshake_locks.h"
#include "vpe/hal/vantor6/input_paths.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

constexpr u32 kInputs = 4;
// The rotation engine runs on this port's clock, and so does DIVP.
constexpr u32 kSharedPort = 5;

constexpr u32 kRevisionWithCropFix = 2;
constexpr Setting kCropFixOn{Reg::AtOffset(0xC0), 1};
constexpr Setting kCropPowerUp = FlagAt(0x20, 7)(true);
constexpr Setting kHvspPowerUp = FlagAt(0xA2, 3)(true);

constexpr Setting kPatternDefaults[] = {
    {Reg::AtOffset(0x34), 0x1010},
    {Reg::AtOffset(0x36), 0x0008, 0x00FF},
    {Reg::AtOffset(0x38), 0x0C00, 0xFF0F},
    {Reg::AtOffset(0x60), 0x0000, 0x0002},
};

constexpr Setting kControlPowerUp[] = {
    {Reg::AtOffset(0x10), 0x0080, 0x0080}, {Reg::AtOffset(0x24), 0x00FF},         {Reg::AtOffset(0x0E), 0x3F00, 0x3F00},
    {Reg::AtOffset(0x0A), 0x0005, 0x0005}, {Reg::AtOffset(0x1A), 0x0002, 0x0006}, {Reg::AtOffset(0x14), 0x0000, 0x0006},
    {Reg::AtOffset(0x20), 0x0004, 0x0006}, {Reg::AtOffset(0x22), 0x0700},         {Reg::AtOffset(0x26), 0x0004, 0x0006},
    {Reg::AtOffset(0x28), 0x0700},
};

constexpr Setting kFullRangeColour[] = {
    output::kLumaOffset(0),
    output::kChromaOffsets(0x8080),
    output::kMatrixEnable(true),
};

// Each entry joins the fields of one link. They are written on shutdown whoever holds the links'
// locks.
constexpr Setting kNoHandshakes[] = {
    output::kJpePort(output::kUnlinked) | output::kJpeHandshake(false) | output::kJpeOnChip(false),
    output::kJpdFeedsDip(false) | output::kJpdOnChip(false),
    output::kVencPort(output::kUnlinked) | output::kVencHandshake(false) | output::kVencDual(false) |
        output::kVencRing(false),
};

void InitDma(Bank bank, u32 level) {
    SetDmaLevel(bank, level);
    // The second request starts at half the level of the first.
    SetRequestAndThreshold(bank, dma::kSecondRequest, dma::kSecondThreshold, level / 2);
}

void InitPort(u32 port) {
    // Only this one revision has the switch, so the check is for equality.
    if (CamOsChipRevision() == kRevisionWithCropFix) {
        CropBank(port).Set(kCropFixOn);
    }
    CropBank(port).Set(kCropPowerUp | All(crop::kFrameSyncOff, true));
    HvspBank(port).Set(kHvspPowerUp);
    InitDma(WriteDmaBank(port), kWriteLevels.planar);
    WriteDmaBank(port).Set(All(write_dma::kControl, true));
}

// Clears each pairing of an input with an output port, not just those in use, so it needs no
// knowledge of what was bound. PortOff is an inverted switch: true disconnects.
void DisconnectAllPorts() {
    kControlBank.Set(control::kRotationBound, false);
    for (u32 port = 0; port < kOutputPorts; ++port) {
        for (u32 input = 0; input < kInputs; ++input) {
            kControlBank.Set(control::InputWaitsFor(input, port), false);
        }
        kControlBank.Set(control::PortOff(port), true);
    }
}

void GateAllPorts(bool gated) {
    for (u32 port = 0; port < kOutputPorts; ++port) {
        CropBank(port).Set(crop::kPortGated, gated);
    }
}

// Takes either kind of bank, because opening goes through the shadow and closing writes directly.
// Inputs that are neither real-time nor read by a DMA have no such bit, and nothing is written for
// them.
template <typename Access>
void SetInputWaitsFor(const BasicBank<Access>& bank, HalSclInputMode input, u32 port, bool waits) {
    if (IsRealTime(input) || HasReadDma(input)) {
        bank.Set(control::InputWaitsFor(PathOf(input).group, port), waits);
    }
}

// The register takes the group of the input's path rather than the input's own number.
void _HalSclSetBindMux(const HalPort& port) {
    const Setting binding = control::InputOfPort(port.index)(PathOf(port.Input()).group);
    Shadowed(port.ctx, kControlBank).Set(binding);
    SCL_NOTE("Port [%d] Reg:[%hx]", port.index, binding.value);
}

template <typename Access>
void _HalSclSetBindRotMux(const BasicBank<Access>& bank, bool bound) {
    const Setting binding = control::kRotationBound(bound);
    bank.Set(binding);
    HAL_TRACE(kTraceDetails, "Port [%d] Reg:[%hx]", kInputPort, binding.value);
}

// All writes to registers go to the shadow, so the port's DMA, switch and clock take effect with
// the instance's first frame. CloseOutput is the counterpart.
void OpenOutput(const HalPort& port) {
    const ShadowBank control = Shadowed(port.ctx, kControlBank);
    _HalSclSetBindMux(port);
    port.Record().wantedFilter = LoadedFilters(port.index);
    Shadowed(port.ctx, WriteDmaBank(port.index)).Set(All(write_dma::kControl, true) | dma::kEnable(true));
    control.Set(control::PortOff(port.index), false);
    SetInputWaitsFor(control, port.Input(), port.index, true);
    Shadowed(port.ctx, CropBank(port.index)).Set(crop::kPortGated, false);
}

void CloseOutput(u32 port, HalSclInputMode input) {
    // The shared port keeps its clock when it closes, since rotation or DIVP may still be running
    // on it.
    if (port != kSharedPort) {
        CropBank(port).Set(crop::kPortGated, true);
    }
    kControlBank.Set(control::PortOff(port), true);
    WriteDmaBank(port).Set(dma::kEnable, false);
    HvspBank(port).Set(hvsp::kHorizontal.ddaInput, 0);
    HvspBank(port).Set(hvsp::kHorizontal.ddaOutput, 0);
    HvspBank(port).Set(hvsp::kHorizontal.ddaEnable, false);
    // Both locks can be released without asking who holds them: Set frees a lock only if this port
    // is its owner.
    HalSclHwSetVencLock(port, false);
    HalSclHwSetJpeLock(port, false);
    SetInputWaitsFor(kControlBank, input, port, false);
    WriteDmaBank(port).Set(dma::kJpegHandshake, false);
}

}  // namespace

void HalSclHwInit() {
    // The flag lives in the chip, so it tells the state of the hardware and not that of this
    // driver's memory.
    if (kChip.Get(kHardwareInitialised)) {
        return;
    }
    kControlBank.Play(kPatternDefaults);
    kControlBank.Play(kControlPowerUp);
    kOutputBank.Play(kFullRangeColour);
    WriteColourMatrices();
    for (u32 port = 0; port < kOutputPorts; ++port) {
        InitPort(port);
    }
    // The two read DMAs are not tied to an output port and so are set up outside the loop.
    InitDma(kDipBank, kReadLevels.planar);
    InitDma(kRdmaBank, kReadLevels.planar);
    DisconnectAllPorts();

    // An SRAM takes writes only while its port has a clock.
    GateAllPorts(false);
    LoadAllSrams();
    GateAllPorts(true);

    // Set only after the whole sequence, so the flag stands for a finished start-up.
    kChip.Set(kHardwareInitialised, true);
    kChip.Set(kRotationBusy, false);
}

void HalSclHwDeInit() {
    if (kChip.Get(kHardwareInitialised)) {
        DisconnectAllPorts();
        GateAllPorts(true);
        kOutputBank.Play(kNoHandshakes);
        kRotationBank.Set(rotation::kEnable, false);
        kChip.Set(kHardwareInitialised, false);
    }
    // Outside the check on purpose of the bookkeeping: what is remembered of the SRAMs is dropped
    // even if the hardware was not initialised.
    ForgetSramContents();
}

void HalSclHwChanOpen(SclHalCtx& ctx) {
    const HalSclInputMode input = ctx.vemo.input;
    for (u32 port = 0; port < kOutputPorts; ++port) {
        if (ctx.hw.ports[port].bound) {
            OpenOutput({ctx, port});
        }
    }

    // A real-time input needs no more than its output ports; only a read DMA or the rotation
    // engine has a reading side to start.
    const bool reads = ctx.hw.ports[kInputPort].bound;
    if (reads && HasReadDma(input)) {
        SetInputWaitsFor(Shadowed(ctx, kControlBank), input, kInputPort, true);
        Shadowed(ctx, ReadDmaBank(input)).Set(dma::kEnable, true);
    } else if (reads && input == HalSclInputMode::Rot) {
        _HalSclSetBindRotMux(Shadowed(ctx, kControlBank), true);
        // Rotation needs this port's clock even if the port itself is not bound.
        Shadowed(ctx, CropBank(kSharedPort)).Set(crop::kPortGated, false);
    }
    if (ctx.hw.ports[kRotationPort].bound) {
        Shadowed(ctx, kRotationBank).Set(rotation::kEnable, true);
    }
}

// Walks through the same bound ports as HalSclHwChanOpen, so the bound marks must still be in
// place when it is called.
void HalSclHwClose(SclHalCtx& ctx) {
    const HalSclInputMode input = ctx.vemo.input;
    for (u32 port = 0; port < kOutputPorts; ++port) {
        if (ctx.hw.ports[port].bound) {
            CloseOutput(port, input);
        }
    }

    const bool reads = ctx.hw.ports[kInputPort].bound;
    if (reads && HasReadDma(input)) {
        SetInputWaitsFor(kControlBank, input, kInputPort, false);
        // The DMA stops before its link to the JPEG decoder is given up, so the lock is not free
        // while this input may still be reading.
        ReadDmaBank(input).Set(dma::kEnable, false);
        ReadDmaBank(input).Set(dma::kJpegHandshake, false);
        HalSclHwSetJpdLock(input, false);
    } else if (reads && input == HalSclInputMode::Rot) {
        _HalSclSetBindRotMux(kControlBank, false);
    }
}

}  // namespace vemo::vpe
