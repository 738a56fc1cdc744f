/*
 * Holds the single board that the platform functions reach through System::The, from its
 * constructor to its destructor. The scheduler calls back into ServeInterrupt, which handles one
 * interrupt line or, if none can be served, one due timer. What drivers acquire is recorded in the
 * ledger and in tables, and CheckNothingIsLeft reads them all to report what was not given back.
 */
#include "platform/host/system.h"

#include <utility>

namespace vemo::host {
namespace {

// A handler that leaves its line asserted this often would keep a real CPU for good.
constexpr u32 kStormLength = 10'000;

System* gSystem = nullptr;

}  // namespace

// The false result lets the caller stop before it frees or erases something a second time.
bool Ledger::Remove(const void* object, const char* what) {
    if (_held.erase(object) == 0) {
        sim::Fault(sim::Format("%s is released, but is not held", what));
        return false;
    }
    return true;
}

System::System(sim::Chip& theChip, u32 seed)
    : chip(theChip), scheduler(theChip.time, seed, [this] { return ServeInterrupt(); }) {
    if (std::exchange(gSystem, this) != nullptr) {
        sim::Fatal("there can be only one board at a time");
    }
    sim::SetReportedSeed(seed);
}

System::~System() {
    gSystem = nullptr;
}

System& System::The() {
    if (gSystem == nullptr) {
        sim::Fatal("the platform is used without a board");
    }
    return *gSystem;
}

// For code that must also work without a board, as Log does, where The would be fatal.
System* System::IfAny() {
    return gSystem;
}

void System::CheckNothingIsLeft() {
    const auto left = [](const std::string& what) { sim::Fault("left at unload: " + what); };
    for (const auto& [object, description] : ledger.Held()) {
        left(description);
    }
    for (const auto& [number, line] : irqs) {
        for (const IrqLine::Handler& handler : line.handlers) {
            left("the interrupt handler " + handler.name);
        }
    }
    for (const auto& [name, clock] : chip.clocks.Known()) {
        if (clock.prepareCount > 0) {
            left("the prepared clock " + name);
        }
    }
    for (const auto& [gpio, label] : gpiosHeld) {
        left(sim::Format("GPIO %u (%s)", gpio, label.c_str()));
    }
    for (const auto& [first, count] : deviceNumbers) {
        left(sim::Format("the device number 0x%x", first));
    }
    for (const auto& [driver, devices] : drivers) {
        left(sim::Format("the platform driver %s", driver->name));
    }
    if (!memoryMappings.empty()) {
        left("a mapping of memory");
    }
}

bool System::ServeInterrupt() {
    if (ServeLine()) {
        return true;
    }
    _servedInARow = 0;
    if (dueTimers.empty()) {
        return false;
    }
    CamOsTimer* timer = dueTimers.front();
    // Taken off the queue before it fires, so the callback finds the queue without this entry.
    dueTimers.pop_front();
    FireTimer(timer);
    return true;
}

bool System::ServeLine() {
    for (const u32 number : chip.interrupts.Pending()) {
        const auto place = irqs.find(number);
        // A line without a handler, or one that is disabled, is passed over so that it does not
        // hold up the others.
        if (place == irqs.end() || place->second.handlers.empty() || place->second.disableDepth > 0) {
            continue;
        }
        IrqLine& line = place->second;
        // Counts lines served without a break, whichever they are. The first 10,000 pass; the next
        // is a fault, and the line pending then is disabled so that the scheduler's loop can end.
        if (++_servedInARow > kStormLength) {
            sim::Fault(sim::Format("interrupt %u (%s) is never cleared", number, line.handlers[0].name.c_str()));
            line.disableDepth = 1;
            return false;
        }
        chip.interrupts.TakeEdge(number);
        // Handlers may share a line, so all of them run.
        for (const IrqLine::Handler& handler : line.handlers) {
            handler.function(number, handler.cookie);
        }
        // One line per call: the next call asks afresh what is pending, as the handlers may have
        // changed it.
        return true;
    }
    return false;
}

}  // namespace vemo::host
