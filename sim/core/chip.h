// The chip: what all blocks share, and the models of those blocks that a test has asked for.
#pragma once

#include <memory>
#include <typeindex>

#include "sim/core/clock_tree.h"
#include "sim/core/device_tree.h"
#include "sim/core/fault.h"
#include "sim/core/memory.h"
#include "sim/core/pins.h"
#include "sim/core/register_file.h"
#include "sim/core/signals.h"
#include "sim/core/virtual_clock.h"

namespace vemo::sim {

class Chip {
public:
    Chip() = default;
    Chip(const Chip&) = delete;

    // Builds Block(chip, arguments...), which hooks its registers and lives as long as the chip.
    template <typename Block, typename... Arguments>
    Block& Add(Arguments&&... arguments) {
        auto block = std::make_shared<Block>(*this, std::forward<Arguments>(arguments)...);
        _blocks.emplace_back(typeid(Block), block);
        return *block;
    }

    // The chip's one Block, added at the first call: for a block that several others lean on.
    template <typename Block>
    Block& Get() {
        for (const auto& [type, block] : _blocks) {
            if (type == typeid(Block)) {
                return *static_cast<Block*>(block.get());
            }
        }
        return Add<Block>();
    }

    u32 id = 0xF9;
    u32 revision = 2;
    u32 packageType = 0;

    VirtualClock time;
    RegisterFile registers;
    Memory memory;
    InterruptLines interrupts;
    TriggerBus triggers;
    Gpios gpios;
    PadTable pads;
    I2cBuses i2c;
    DeviceTree tree = DeviceTree::OfTestBoard();
    ClockTree clocks{tree};

private:
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> _blocks;
};

}  // namespace vemo::sim
