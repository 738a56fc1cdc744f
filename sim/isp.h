// The ISP: when a frame runs, and what it reports on the way. Get it with chip.Get<Isp>(), which brings the VIF, the
// write DMAs and MLOAD with it. isp_pixels.h has the data path.
//
// A frame reports its start, its statistics, the end of its fetch, its output, and its end to the command queues; a
// little later it is done, and later still the ISP is idle. Each of these has a moment of its own.
//
// Conventions of the model: pipe 0 must be enabled and unmasked. In fetch mode the trigger of read DMA 0 starts a
// frame, or with HDR that of read DMA 1, as soon as the ISP is idle; otherwise VIF pipe 0 does, and a frame that
// arrives during another is lost. Registers are taken over at the frame's start. The ISP's reset loses the frame.
#pragma once

#include <memory>

#include "sim/isp_interrupts.h"
#include "sim/isp_pixels.h"
#include "sim/mload.h"
#include "sim/vif.h"

namespace vemo::sim {

class Isp {
public:
    static constexpr u32 kIrqLine = IspInterrupts::kIrqLine;
    static constexpr Time kFetchLineTime = 4us;
    // From a frame's end to "done", and from there to "idle".
    static constexpr Time kDrainTime = 50us;

    explicit Isp(Chip& chip);

    // A live frame begins at pipe 0. The VIF calls this, and so may a test that does without it.
    void Receive(const Picture& picture);

    IspInterrupts& Interrupts() { return _interrupts; }
    u32 FramesStarted() const { return _framesStarted; }
    u32 FramesEnded() const { return _framesEnded; }

    // Reports that input FIFO 0-3 is full. If a live frame is coming through it, that frame hangs until a reset.
    void OverflowFifo(u32 fifo);
    // Makes the write path look busy for good, or not.
    void StickBusy(bool stuck);

    // Without, frames only take their time and raise their interrupts: for long runs.
    bool movesPixels = true;

private:
    enum class Input { Live, Memory };

    struct Frame {
        Input input;
        bool hdr;
        bool hasOutput;
        std::shared_ptr<IspPixels> pixels;
    };

    bool Bit(u32 address, u32 position) const { return BitOf(_chip.registers.Peek(address), position); }
    bool Accepts(Input input) const;
    void HookReadDma(u32 dma);
    void HookWriteDmas();
    void QueueFetch();
    void Begin(Input input, const Picture& picture);
    void Later(Time delay, std::function<void()> step);
    void DeliverStatistics(const Frame& frame);
    void FinishReading(const Frame& frame);
    void DeliverOutput(const Frame& frame);
    void End();
    void Hang();
    void SetRunning(std::optional<Input> input);

    Chip& _chip;
    IspInterrupts& _interrupts;
    std::optional<Input> _running;
    std::vector<VirtualClock::Event> _steps;
    Time _idleAt{};
    u32 _framesStarted = 0;
    u32 _framesEnded = 0;
};

}  // namespace vemo::sim
