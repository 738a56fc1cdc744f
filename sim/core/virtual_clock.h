// Virtual time, and the events that are due in it.
#pragma once

#include <vemo/types.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace vemo::sim {

using namespace std::chrono_literals;

// A duration, or the time since the board was switched on.
using Time = std::chrono::nanoseconds;

class VirtualClock {
public:
    // Events that are due together run in the order they were made. The default is an event that never was.
    using Event = std::pair<Time, u64>;

    Time Now() const { return _now; }

    Event After(Time delay, std::function<void()> action) {
        const Event event{_now + delay, ++_serial};
        _events.emplace(event, std::move(action));
        return event;
    }
    // Harmless for an event that has run.
    void Cancel(Event event) { _events.erase(event); }

    std::optional<Time> NextDue() const {
        return _events.empty() ? std::nullopt : std::optional(_events.begin()->first.first);
    }

    // Runs the next event if it is due by `limit`. Otherwise moves on to `limit` and answers false.
    bool Step(Time limit) {
        if (_events.empty() || _events.begin()->first.first > limit) {
            _now = std::max(_now, limit);
            return false;
        }
        auto event = _events.extract(_events.begin());
        _now = std::max(_now, event.key().first);
        event.mapped()();
        return true;
    }

private:
    Time _now{};
    u64 _serial = 0;
    std::map<Event, std::function<void()>> _events;
};

}  // namespace vemo::sim
