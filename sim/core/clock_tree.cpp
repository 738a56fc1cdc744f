/*
 * Answers clock questions from a graph that is built out of the device tree as clocks are asked
 * for. A clock without parents has a rate of its own, and any other passes on the rate of its
 * selected parent. Setters call the listeners of the changed clock only, not those of clocks fed
 * by it.
 */
#include "sim/core/clock_tree.h"

#include <algorithm>

#include "sim/core/fault.h"

namespace vemo::sim {

u32 BoardClock::RoundRate(u32 rate) const {
    if (_takesAnyRate) {
        return rate;
    }
    return _parents.empty() ? _ownRate : _parents[BestParent(rate)]->Rate();
}

void BoardClock::SetRate(u32 rate) {
    // When the best parent runs at the present rate, the selection stays, even if another index
    // has that rate too.
    if (_takesAnyRate) {
        _ownRate = rate;
    } else if (!_parents.empty() && RoundRate(rate) != Rate()) {
        _selected = BestParent(rate);
    }
    Changed();
}

bool BoardClock::SetParent(const BoardClock* parent) {
    const auto place = std::find(_parents.begin(), _parents.end(), parent);
    if (place == _parents.end()) {
        return false;
    }
    _selected = static_cast<u32>(place - _parents.begin());
    Changed();
    return true;
}

void BoardClock::OnChange(std::function<void(const BoardClock&)> listener) {
    listener(*this);
    _listeners.push_back(std::move(listener));
}

void BoardClock::Changed() const {
    for (const auto& listener : _listeners) {
        listener(*this);
    }
}

// The fastest that does not exceed the rate, or else the slowest.
u32 BoardClock::BestParent(u32 rate) const {
    // False sorts before true, so a parent that is not too fast wins over any that is. With
    // parents of 100, 200 and 400, a rate of 300 gives 200, and 50 gives 100. The list must not be
    // empty.
    const auto distance = [rate](const BoardClock* parent) {
        const bool tooFast = parent->Rate() > rate;
        return std::pair(tooFast, tooFast ? parent->Rate() - rate : rate - parent->Rate());
    };
    return static_cast<u32>(std::ranges::min_element(_parents, {}, distance) - _parents.begin());
}

BoardClock& ClockTree::At(const std::string& name) {
    for (const TreeNode& node : _tree.nodes) {
        if (node.name == name) {
            return Provided(node);
        }
    }
    Fatal("the board has no clock " + name);
}

BoardClock* ClockTree::Of(const TreeNode& node, u32 index) {
    const std::vector<u32> phandles = node.Cells("clocks");
    const TreeNode* provider = index < phandles.size() ? _tree.ByPhandle(phandles[index]) : nullptr;
    return provider != nullptr ? &Provided(*provider) : nullptr;
}

BoardClock& ClockTree::Provided(const TreeNode& provider) {
    // The entry exists before its parents are followed, and a map keeps references valid while the
    // recursion adds more. Later changes to the node do not reach it.
    const auto [place, isNew] = _clocks.try_emplace(provider.name);
    BoardClock& clock = place->second;
    if (isNew) {
        const std::vector<u32> frequency = provider.Cells("clock-frequency");
        clock.name = provider.name;
        clock._ownRate = frequency.empty() ? 0 : frequency[0];
        clock._takesAnyRate = provider.IsCompatible("velq,test-pll");
        // The list ends at the first entry that names no node.
        while (BoardClock* parent = Of(provider, static_cast<u32>(clock._parents.size()))) {
            clock._parents.push_back(parent);
        }
    }
    return clock;
}

}  // namespace vemo::sim
