// What leaves the chip: GPIOs, the board's pad table and the I2C buses.
#pragma once

#include <vemo/types.h>

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace vemo::sim {

class Gpios {
public:
    static constexpr u32 kCount = 256;

    // The CPU's level while it drives the pin, and otherwise the board's, which is low until it is set.
    bool Level(u32 pin) const { return _pins[pin].output.value_or(_pins[pin].input); }
    // What the CPU drives; nothing while the pin is an input.
    std::optional<bool> Output(u32 pin) const { return _pins[pin].output; }

    void SetInput(u32 pin, bool level) {
        Change(pin, [&] { _pins[pin].input = level; });
    }
    void SetOutput(u32 pin, std::optional<bool> level) {
        Change(pin, [&] { _pins[pin].output = level; });
    }
    void OnChange(u32 pin, std::function<void(bool level)> listener) {
        _pins[pin].listeners.push_back(std::move(listener));
    }

private:
    struct Pin {
        bool input = false;
        std::optional<bool> output;
        std::vector<std::function<void(bool)>> listeners;
    };

    template <typename Action>
    void Change(u32 pin, Action action) {
        const bool before = Level(pin);
        action();
        if (Level(pin) != before) {
            for (const auto& listener : _pins[pin].listeners) {
                listener(!before);
            }
        }
    }

    std::vector<Pin> _pins{kCount};
};

struct PadTable {
    struct Entry {
        int mode;
        int pad;
    };

    bool active = false;
    std::map<u32, Entry> functions;
    std::map<u32, u32> modesSet;  // by pad, as the driver asked
};

// Each call is one message. False is a missing acknowledge.
class I2cDevice {
public:
    virtual ~I2cDevice() = default;
    virtual bool Write(u16 address, std::span<const u8> bytes) = 0;
    virtual bool Read(u16 address, std::span<u8> bytes) = 0;
    // The stop condition at the end of a transfer.
    virtual void Stop() {}
};

class I2cBuses {
public:
    static constexpr u32 kCount = 8;

    // At a 7-bit address; null takes the device away. One device may have several addresses.
    void Attach(u32 bus, u16 address, I2cDevice* device) { _devices[{bus, address}] = device; }
    I2cDevice* At(u32 bus, u16 address) const {
        const auto place = _devices.find({bus, address});
        return place != _devices.end() ? place->second : nullptr;
    }

private:
    std::map<std::pair<u32, u16>, I2cDevice*> _devices;
};

}  // namespace vemo::sim
