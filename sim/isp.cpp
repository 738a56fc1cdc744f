/*
 * Plays the ISP's frames as a series of timed steps that raise its interrupts. A frame begins from
 * a live picture in Receive, or from a read DMA's trigger by way of QueueFetch; Begin then
 * schedules statistics, the end of reading, output and End. _running refuses a second frame while
 * one is under way, and _idleAt holds fetches back until the last frame has drained. When pixels
 * are moved, IspPixels does the work and the steps decide when.
 */
#include "sim/isp.h"

namespace vemo::sim {
namespace {

using Status = IspInterrupts;
using QueueEvent = IspInterrupts::QueueEvent;

constexpr u32 kPipeEnable = 0x130200;
constexpr u32 kClocks = 0x130208;
constexpr u32 kResets = 0x130210;
constexpr u32 kInputMasks[] = {0x13021C, 0x13021E};
constexpr u32 kModes = 0x130220;
constexpr u32 kWritePathStatus = 0x130290;
constexpr u32 kFrameStatus = 0x1303C0;
constexpr u32 kReadDmas[] = {0x130A00, 0x130A40};
constexpr u32 kReadTrigger = 0x20;
constexpr u32 kOutputControl = 0x130C40;
constexpr u32 kRotation = 0x131000;
constexpr u32 kFocusEnables = 0x131A08;
constexpr u32 kStatsEnables = 0x131B04;
constexpr u32 kDenoiseEnable = 0x132806;

constexpr u32 kHdrClockBit = 2;
constexpr u32 kFetchModeBit = 1;
constexpr u32 kHdrStoreDma = 1;
constexpr u32 kDmasWithInterrupts = 8;

// Even a tiny frame leaves the interrupt and a command queue time between its steps.
constexpr Time kShortestFrame = 400us;
constexpr Time kStartDelay = 10us;

}  // namespace

Isp::Isp(Chip& chip) : _chip(chip), _interrupts(chip.Get<IspInterrupts>()) {
    chip.Get<Mload>();
    chip.Get<Vif>().OnPipe([this](u32 pipe, const Picture& picture) {
        if (pipe == 0) {
            Receive(picture);
        }
    });
    HookWriteDmas();
    for (u32 pipe = 0; pipe < 2; ++pipe) {
        HookReadDma(pipe);
        chip.registers.OnWrite(kInputMasks[pipe], [this](const RegisterWrite& write) {
            // Bit 0 of an input mask is echoed at once in bit 8.
            _chip.registers.Poke(write.address, write.value << 8, 1 << 8);
        });
    }
    chip.registers.OnWrite(kResets, [this](const RegisterWrite& write) {
        // Reset is active low: the frame under way is dropped, and clearing _running lets a new
        // one begin.
        if (BitOf(write.Falling(), 0)) {
            Hang();
            SetRunning(std::nullopt);
        }
    });
    SetRunning(std::nullopt);
}

void Isp::Receive(const Picture& picture) {
    // A picture that comes during a frame is dropped, not queued.
    if (!_running && Accepts(Input::Live)) {
        Begin(Input::Live, picture);
    }
}

bool Isp::Accepts(Input input) const {
    // Mask 0 gates both inputs, and its bit closes them when set.
    const bool open = Bit(kPipeEnable, 0) && Bit(kResets, 0) && !Bit(kInputMasks[0], 0);
    return open && Bit(kModes, kFetchModeBit) == (input == Input::Memory);
}

void Isp::HookReadDma(u32 dma) {
    _chip.registers.OnWrite(kReadDmas[dma] + kReadTrigger, [this, dma](const RegisterWrite& write) {
        _chip.registers.Poke(write.address, 0, 1);
        // With HDR the fetch waits for the trigger of DMA 1; that of DMA 0 alone starts nothing.
        const u32 lastOfFrame = Bit(kClocks, kHdrClockBit) ? 1 : 0;
        if (BitOf(write.OnesWritten(), 0) && dma == lastOfFrame && Bit(kReadDmas[dma], 0)) {
            QueueFetch();
        }
    });
}

void Isp::HookWriteDmas() {
    _chip.Get<WriteDmas>().Listen([this](u32 dma, WriteDmas::Event event) {
        if (dma >= kDmasWithInterrupts || event == WriteDmas::Event::Start) {
            return;
        }
        const bool done = event == WriteDmas::Event::Done;
        _interrupts.Raise(done ? Status::WriteDone(dma) : Status::WriteLineHit(dma));
        if (done && dma == kHdrStoreDma) {
            _interrupts.Raise(QueueEvent::HdrStored);
        }
    });
}

void Isp::QueueFetch() {
    _chip.time.After(std::max(_idleAt - _chip.time.Now(), 0ns) + kStartDelay, [this] {
        // Another frame may have begun during the wait and moved _idleAt, so the wait starts over.
        // A fetch that is not accepted in the end is dropped.
        if (_chip.time.Now() < _idleAt) {
            QueueFetch();
        } else if (!_running && Accepts(Input::Memory)) {
            Picture picture = IspPixels::Fetch(_chip);
            picture.lineTime = kFetchLineTime;
            Begin(Input::Memory, picture);
        }
    });
}

void Isp::Begin(Input input, const Picture& picture) {
    // HDR and output are fixed for the frame here, while the statistics, denoise and rotation bits
    // are read at their steps.
    Frame frame{.input = input, .hdr = Bit(kClocks, kHdrClockBit), .hasOutput = Bit(kOutputControl, 15)};
    if (movesPixels && picture.sample) {
        frame.pixels = std::make_shared<IspPixels>(_chip, picture);
    }
    const Time length = std::max(picture.Duration(), kShortestFrame);
    // End raises the idle interrupt two drain times after the frame's length, and this must match
    // it.
    _idleAt = _chip.time.Now() + length + 2 * kDrainTime;
    _steps.clear();
    // For the shortest frame of 400 us the steps come at 325, 350, 375 and 400 us.
    Later(length * 13 / 16, [this, frame] { DeliverStatistics(frame); });
    Later(length * 14 / 16, [this, frame] { FinishReading(frame); });
    Later(length * 15 / 16, [this, frame] { DeliverOutput(frame); });
    Later(length, [this] { End(); });

    ++_framesStarted;
    // The status changes before the interrupts are raised, so a handler finds the frame running.
    SetRunning(input);
    _interrupts.Raise(Status::kFrameStart);
    _interrupts.Raise(QueueEvent::FrameStart);
}

void Isp::Later(Time delay, std::function<void()> step) {
    _steps.push_back(_chip.time.After(delay, std::move(step)));
}

void Isp::DeliverStatistics(const Frame& frame) {
    // The results are written before the interrupts that announce them, and DeliverOutput keeps
    // the same order.
    if (frame.pixels) {
        frame.pixels->WriteStatistics();
    }
    if (Bit(kStatsEnables, 0)) {
        _interrupts.Raise(Status::kAeDone);
    }
    if (Bit(kStatsEnables, 4)) {
        _interrupts.Raise(Status::kAwbDone);
    }
    if (Bit(kFocusEnables, 0)) {
        _interrupts.Raise(Status::kAfDone);
    }
}

void Isp::FinishReading(const Frame& frame) {
    if (frame.input == Input::Memory) {
        _interrupts.Raise(Status::kReadDone[0]);
        _interrupts.Raise(QueueEvent::Fetched);
    }
    // This applies to a live frame too, as long as DMA 1 is enabled.
    if (frame.hdr && Bit(kReadDmas[1], 0)) {
        _interrupts.Raise(Status::kReadDone[1]);
        _interrupts.Raise(Status::kHdrDone);
        _interrupts.Raise(QueueEvent::HdrFetched);
    }
    if (Bit(kDenoiseEnable, 0)) {
        _interrupts.Raise(Status::kDenoiseDone);
    }
}

void Isp::DeliverOutput(const Frame& frame) {
    if (Bit(kRotation, 0)) {
        _interrupts.Raise(Status::kRotationDone);
    }
    if (!frame.hasOutput) {
        return;
    }
    if (frame.pixels) {
        frame.pixels->WriteOutput();
    }
    _interrupts.Raise(Status::kOutputLineHit);
    _interrupts.Raise(Status::kOutputDone);
    _interrupts.Raise(QueueEvent::OutputLineHit);
    _interrupts.Raise(QueueEvent::OutputDone);
}

void Isp::End() {
    ++_framesEnded;
    SetRunning(std::nullopt);
    _interrupts.Raise(QueueEvent::FrameEnd);
    Later(kDrainTime, [this] { _interrupts.Raise(Status::kFrameDone); });
    Later(2 * kDrainTime, [this] { _interrupts.Raise(Status::kIdle); });
}

// A frame cut short this way never reaches End, so _running stays set and refuses further frames
// until a reset clears it. Zeroing _idleAt spares the next fetch the lost frame's wait.
void Isp::Hang() {
    for (const VirtualClock::Event& step : _steps) {
        _chip.time.Cancel(step);
    }
    _idleAt = {};
}

void Isp::SetRunning(std::optional<Input> input) {
    constexpr u32 kBetweenFrames = 1 << 1;
    _running = input;
    _chip.registers.Poke(kFrameStatus, input ? 0 : kBetweenFrames, kBetweenFrames);
}

void Isp::OverflowFifo(u32 fifo) {
    // FIFO 0 stops a live frame but not one from memory, and the interrupt is raised in either
    // case.
    if (fifo == 0 && _running == Input::Live) {
        Hang();
    }
    _interrupts.Raise(Status::kFifoFull[fifo]);
}

void Isp::StickBusy(bool stuck) {
    constexpr u32 kBusy = 1 << 9;
    _chip.registers.Poke(kWritePathStatus, stuck ? kBusy : 0, kBusy);
}

}  // namespace vemo::sim
