// The video input front end: crop, interrupts, input masks and the routing to the pipes. Get it with chip.Get<Vif>().
//
// Conventions of the model: an input mask counts from the next frame on, and a masked frame gives neither data nor a
// frame start, but still its line interrupts. The indirect read-back words change only on a settle write. The last
// FIFO starts connected to no group. A sensor runs while the reset and power-down bits of its pad and the gate of
// its master clock are 0. Frame decimation and line interleaving are storage only, and so is the ISP scaler: a DMA
// behind it takes its time but writes nothing.
#pragma once

#include <array>

#include "sim/write_dmas.h"

namespace vemo::sim {

class Vif {
public:
    static constexpr u32 kIrqLine = 144;

    // Pads 1 and 2 feed groups 2 and 1.
    static constexpr u32 GroupOfPad(u32 pad) { return pad == 1 ? 2 : pad == 2 ? 1 : pad; }

    explicit Vif(Chip& chip);

    // A frame begins on a virtual channel (MIPI) or in a time slot (BT656) of a group's bus.
    void Receive(u32 group, u32 subChannel, const Picture& picture);

    // Hears of each frame as it begins on a pipe, cropped: the ISP's real-time input.
    void OnPipe(std::function<void(u32 pipe, const Picture&)> listener) { _listeners.push_back(std::move(listener)); }

    bool SensorMayRun(u32 pad) const;
    bool TakesParallelBus(u32 group) const;
    void OnSensorReset(u32 pad, std::function<void()> listener);

private:
    struct Size {
        u32 width;
        u32 height;
    };

    struct SubChannel {
        std::array<std::array<u32, 4>, 4> indirect{};  // by function, then word
        Size total{};
        Size cropped{};
    };

    u32 Peek(u32 group, u32 index) const;
    void HookIndirectRegisters(u32 group);
    void HookInterrupts(u32 group);
    void HookCounters(u32 group);
    bool IsRunning(u32 group) const;
    Picture Shape(u32 group, u32 subChannel, Picture picture) const;
    bool Feeds(u32 group, u32 subChannel, u32 pipe) const;
    void Deliver(u32 pipe, const Picture& picture);
    void Raise(u32 group, u32 subChannel, u32 bit);
    void UpdateLine();

    Chip& _chip;
    WriteDmas& _dmas;
    std::array<std::array<SubChannel, 4>, 4> _channels;
    std::array<u32, 4> _nowhere{};
    std::array<u32, 4> _raised{};
    std::vector<std::function<void(u32, const Picture&)>> _listeners;
};

}  // namespace vemo::sim
