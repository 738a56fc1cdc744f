// The engine's start-up and idle state, its input and its interrupt.
#include "divp/hal/engine.h"

#include "divp/hal/vantor6/steps.h"

namespace vemo::divp {
namespace {

using namespace vpe;

// BT.601 in limited range, with 10 fraction bits: rows Cr, Y, Cb of R, G, B.
constexpr s16 kRgbToYuv[] = {450, -377, -73, 263, 516, 100, -152, -298, 450};
// Close to its inverse, with 11 fraction bits: rows R, G, B of Cr, Y, Cb.
constexpr s16 kYuvToRgb[] = {3268, 2384, -4, -1666, 2384, -802, -2, 2384, 4132};
constexpr Setting kYuvOffsets[] = {{output::kLumaOffset.reg, 0x1080}, output::kChromaOffsets(0x8080)};

// Goes out together with the enable bit, whether the port is started or stopped.
constexpr Setting kWriteDmaControl = FieldAt(0x02, {1, 4})(7);
constexpr Flag kClockGated = FlagAt(0x1038C8, 0);

// The scaler's input for each DivpInputSource.
constexpr u32 kInputOfSource[] = {kDipInput, kIspInput, kReadDmaInput, kVifInput};

// The CPU's flags, in their three registers, and the queue's events.
using Flags = std::array<u16, 3>;
constexpr Flags kDipDoneFlag{0x1000, 0, 0};
constexpr Flags kRotationDoneFlag{0, 0, 0x8000};
// Covers the done flags of both kinds of job, so the clean-up need not know which one ran.
// kAcknowledgedEvents does the same for the queue's events.
constexpr Flags kAcknowledgedFlags{0x3000, 0, 0x8000};
constexpr u16 kDipDoneEvent = 0x0800;
constexpr u16 kRotationDoneEvent = 0x8000;
constexpr u16 kAcknowledgedEvents = 0x8880;

// What the DIP input's end of frame waits for.
constexpr Field<> kDipWaitsFor{control::InputWaitsFor(kDipInput, 0).reg, kHighByte};
constexpr u8 kWriteDmaDone = 1 << kPort;
constexpr u8 kReadDmaDone = 1 << 6;

// What is unmasked for a job.
struct Completion {
    // The members hold 1 for what is let through. The mask registers work the other way round, so
    // all but this one are inverted when written.
    u8 waitsFor;
    u8 rotationInterrupts;
    Flags flags;
    u16 events;
};

constexpr Completion CompletionOf(const DivpHalInst& job) {
    // An empty record masks every source and leaves the end of frame waiting for nothing.
    if (!job.interrupts) {
        return {};
    }
    if (job.IsQuarterTurn()) {
        return {kWriteDmaDone, 0b01, kRotationDoneFlag, kRotationDoneEvent};
    }
    // A job from memory is done when both DMAs are. With a live source the read DMA is off, so
    // waiting for it would never end.
    return {job.ReadsMemory() ? u8{kWriteDmaDone | kReadDmaDone} : kWriteDmaDone, 0, kDipDoneFlag, kDipDoneEvent};
}

void SetMatrix(Writer::Registers bank, Field<> first, std::span<const s16> terms) {
    for (u32 index = 0; index < terms.size(); ++index) {
        // Negative terms go in as two's complement, and consecutive terms go to consecutive
        // fields.
        bank.Store(first.Next(index)(static_cast<u32>(terms[index])));
    }
}

void _HAL_DIVP_SetY2RParams(Writer& writer) {
    DIVP_TRACE_STEP();
    // The Cr row sums to 450 - 377 - 73 = 0, and so does the Cb row, so grey gets no chroma. The Y
    // row sums to 879, and 879 / 1024 is about 219 / 255, the span of limited range.
    SetMatrix(writer.ReadDma(), read_dma::kRgbToYuv, kRgbToYuv);
    writer.Outputs().Play(kYuvOffsets);
    SetMatrix(writer.Outputs(), output::kYuvToRgb, kYuvToRgb);
}

void SelectInput(Writer& writer, u32 input, bool reading) {
    writer.Control().Set(control::InputOfPort(kPort), input);
    // Switched along with the input, so that the read DMA does not stay on when a job changes to a
    // live source.
    writer.ReadDma().Set(dma::kEnable, reading);
}

bool SetClockGate(CmdqInterface* queue, bool gated) {
    Writer writer(queue);
    writer.In(kChip).Set(kClockGated, gated);
    return writer.WroteAll();
}

}  // namespace

void SetPortRunning(Writer& writer, bool running) {
    // The enable and the gate have opposite senses: a running port has its DMA on and its gate
    // off.
    writer.WriteDma().Set(dma::kEnable(running) | kWriteDmaControl);
    writer.Crop().Set(crop::kPortGated, !running);
}

void _HAL_DIVP_SetInputSrc(Writer& writer, u32 source, bool quarterTurn) {
    DIVP_TRACE_STEP();
    // While the switch is on, the input stays as HAL_DIVP_ForceDipr() left it, whatever the job
    // asks for. The size test keeps the table lookup in bounds.
    if (gDivpForceDipr == 0 && source < std::size(kInputOfSource)) {
        // In a quarter turn the rotation engine fetches the input itself, so the read DMA stays
        // off.
        SelectInput(writer, kInputOfSource[source], source == kDivpSourceDram && !quarterTurn);
    }
}

void _HAL_DIVP_EnableFrameDoneIsr(Writer& writer, const DivpHalInst& job) {
    DIVP_TRACE_STEP();
    const Completion open = CompletionOf(job);
    writer.Control().Set(kDipWaitsFor, open.waitsFor);
    writer.Rotation().Set(rotation::kInterruptMasks, ~open.rotationInterrupts);
    for (u32 part = 0; part < open.flags.size(); ++part) {
        writer.Control().Write(control::InterruptMask(kDipInput).Next(part), ~open.flags[part]);
    }
    writer.Events().Write(event::kMask, ~open.events);
}

void HAL_DIVP_Init() {
    Writer writer;
    // The port stays stopped until a job's _HAL_DIVP_PreSetting() starts it. The settings below
    // are made once and not repeated for each job, so a job relies on this having run.
    SetPortRunning(writer, false);
    writer.Rotation().Set(rotation::kEnable, true);
    writer.ReadDma().Set(read_dma::kStayInRange, true);
    writer.ReadDma().Set(dma::kUsePitch, true);
    writer.WriteDma().Set(dma::kUsePitch, true);
    _HAL_DIVP_SetInputSrc(writer, kDivpSourceIsp, false);
    _HAL_DIVP_SetY2RParams(writer);
}

void HAL_DIVP_DeInit() {
    Writer writer;
    SetPortRunning(writer, false);
}

void HAL_DIVP_ForceDipr() {
    Writer writer;
    SelectInput(writer, kDipInput, true);
}

bool HAL_DIVP_ClockOn(CmdqInterface* queue) {
    return SetClockGate(queue, false);
}

bool HAL_DIVP_ClockOff(CmdqInterface* queue) {
    return SetClockGate(queue, true);
}

bool HAL_DIVP_CleanFrameDoneIsr(CmdqInterface* queue) {
    DIVP_TRACE_TIMED_STEP();
    Writer writer(queue);
    // The queue waits on events and the CPU on interrupt flags, so each path clears only its own
    // kind.
    if (queue != nullptr) {
        writer.Events().Write(event::kClear, kAcknowledgedEvents);
        return writer.WroteAll();
    }
    writer.Rotation().Set(rotation::kClearInterrupts);
    for (u32 part = 0; part < kAcknowledgedFlags.size(); ++part) {
        writer.Control().Write(control::kInterruptClear.Next(part), kAcknowledgedFlags[part]);
    }
    return true;
}

}  // namespace vemo::divp
