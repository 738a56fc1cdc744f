// Who runs when. One task runs at a time, on the virtual clock, and gives way only at a pre-emption point.
//
// With seed 0 an interrupt is taken at once, and a woken task runs at once when it is more urgent. Any other seed
// picks the places by chance. Either way a task that spins for long lets the others run, as a second CPU would.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/host/fiber.h"
#include "sim/core/virtual_clock.h"

namespace vemo::host {

using namespace std::chrono_literals;
using sim::Time;

struct Task {
    static constexpr u32 kOrdinaryPriority = 50;

    std::string name;
    u32 priority = kOrdinaryPriority;
    std::unique_ptr<Fiber> fiber;
    bool finished = false;
    bool stopRequested = false;
    bool signalled = false;
    // While it runs a /proc show: whether the file was opened by a process without rights, which the show is judged by.
    std::optional<bool> unprivilegedOpener;

    // Set while it is blocked.
    const char* waitsFor = nullptr;
    std::function<bool()> wakeCondition;
    bool timedOut = false;

    bool CanRun() const { return !finished && (waitsFor == nullptr || timedOut || wakeCondition()); }
};

class Scheduler {
public:
    // `serveInterrupt` runs one pending handler or timer callback, and answers whether there was one.
    Scheduler(sim::VirtualClock& clock, u32 seed, std::function<bool()> serveInterrupt);

    Task& Current() { return *_current; }
    Task& Spawn(const std::string& name, u32 priority, std::function<void()> body);
    // Waits for the task to finish, and forgets it.
    void Join(Task& task);

    // Sleeps until the condition holds, and answers whether it does. Whoever makes it true calls Wake.
    bool Block(const char* what, std::function<bool()> condition, std::optional<Time> timeout = std::nullopt);
    void Sleep(Time duration);
    void Wake() { _somebodyWoke = true; }

    // Lets time pass with the processor held.
    void Spin(Time duration);
    // The time that a read or a write takes. Reads with no write between them are a poll, and take ever longer.
    void PassRead();
    void PassWrite();
    void PreemptionPoint();

    // Stretches in which nothing else runs and nobody may sleep.
    void EnterSpinLock() { ++_spinLocksHeld; }
    void LeaveSpinLock() { --_spinLocksHeld; }
    bool InInterrupt() const { return _inInterrupt; }
    bool IsAtomic() const { return _inInterrupt || _spinLocksHeld > 0; }
    // A fault, and false, where sleeping is forbidden.
    bool MaySleep(const char* what) const;

private:
    void ServeInterrupts();
    Task& WaitForRunnable();
    Task* NextRunnable(u32 leastPriority);
    Task* PickRunnable();
    void SwitchTo(Task& next);
    [[noreturn]] void ReportDeadlock() const;
    bool OneIn(u32 chances) { return _seed != 0 && _random() % chances == 0; }

    sim::VirtualClock& _clock;
    u32 _seed;
    std::minstd_rand _random;
    std::function<bool()> _serveInterrupt;
    std::list<Task> _tasks;
    Task* _current;
    Time _sliceStart{};
    std::optional<Time> _mainBlockedSince;
    u32 _readsInARow = 0;
    u32 _spinLocksHeld = 0;
    bool _inInterrupt = false;
    bool _somebodyWoke = false;
};

}  // namespace vemo::host
