// The wires between blocks: interrupt lines to the CPU, and the trigger bus to the command queues.
#pragma once

#include <vemo/types.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace vemo::sim {

// A line's number is the one in the device tree, and also the driver's interrupt number.
class InterruptLines {
public:
    // A level. Blocks that share a line each drive it as a source of their own, 0 to 31.
    void Drive(u32 line, bool asserted, u32 source = 0) {
        _levels[line] = (_levels[line] & ~(1u << source)) | u32{asserted} << source;
        Update(line);
    }
    // An edge, which is kept until the CPU has taken it.
    void Pulse(u32 line) {
        _edges.insert(line);
        Update(line);
    }

    // For the CPU's side.
    const std::set<u32>& Pending() const { return _pending; }
    void TakeEdge(u32 line) {
        _edges.erase(line);
        Update(line);
    }

private:
    void Update(u32 line) {
        if (_levels[line] != 0 || _edges.contains(line)) {
            _pending.insert(line);
        } else {
            _pending.erase(line);
        }
    }

    std::map<u32, u32> _levels;
    std::set<u32> _edges;
    std::set<u32> _pending;
};

// Sixteen event wires. The bus keeps nothing: each listener latches what it hears.
class TriggerBus {
public:
    void Raise(u16 wires) const {
        for (const auto& listener : _listeners) {
            listener(wires);
        }
    }
    void Listen(std::function<void(u16 wires)> listener) { _listeners.push_back(std::move(listener)); }

private:
    std::vector<std::function<void(u16)>> _listeners;
};

}  // namespace vemo::sim
