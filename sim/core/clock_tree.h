// The board's clocks, as its device tree describes them (see sim/board/board.dtsi).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/core/device_tree.h"

namespace vemo::sim {

class BoardClock {
public:
    u32 Rate() const { return _parents.empty() ? _ownRate : _parents[_selected]->Rate(); }
    bool IsOn() const { return enableCount > 0; }
    u32 Selected() const { return _selected; }
    const std::vector<BoardClock*>& Parents() const { return _parents; }

    u32 RoundRate(u32 rate) const;
    void SetRate(u32 rate);
    bool SetParent(const BoardClock* parent);

    // For a model whose registers mirror the clock. The listener is also called at once.
    void OnChange(std::function<void(const BoardClock&)> listener);
    void Changed() const;

    std::string name;
    int prepareCount = 0;
    int enableCount = 0;

private:
    friend class ClockTree;

    u32 BestParent(u32 rate) const;

    u32 _ownRate = 0;
    bool _takesAnyRate = false;
    std::vector<BoardClock*> _parents;
    u32 _selected = 0;
    std::vector<std::function<void(const BoardClock&)>> _listeners;
};

class ClockTree {
public:
    explicit ClockTree(DeviceTree& tree) : _tree(tree) {}

    // By its node's name.
    BoardClock& At(const std::string& name);
    // Entry `index` of a node's "clocks", or null.
    BoardClock* Of(const TreeNode& node, u32 index);
    // Those that anybody has asked for.
    const std::map<std::string, BoardClock>& Known() const { return _clocks; }

private:
    BoardClock& Provided(const TreeNode& provider);

    DeviceTree& _tree;
    std::map<std::string, BoardClock> _clocks;
};

}  // namespace vemo::sim
