/*
 * Passes one processor from fiber to fiber while a virtual clock moves on. A task gives way in
 * Block, which parks it with a condition, or at a PreemptionPoint, which Spin reaches as time
 * passes. Interrupts are served in both places, on the stack of whichever task is current. There
 * are no queues of waiters: CanRun evaluates a parked task's condition whenever a successor is
 * sought, and Wake only leaves a hint for the next PreemptionPoint. Under a spin lock or in an
 * interrupt PreemptionPoint does nothing and Block refuses to wait.
 */
#include "platform/host/scheduler.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "sim/core/fault.h"

namespace vemo::host {
namespace {

constexpr Time kAccessTime = 20ns;
constexpr Time kLongestPollTime = 200us;
constexpr u32 kReadsPerDoubling = 512;
constexpr Time kTimeSlice = 100us;

// Blocks that tick for ever hide a deadlock, so a wait without a time-out that lasts this long counts as one.
constexpr Time kLongestWait = 120s;

constexpr u32 kSwitchOneIn = 12;
constexpr u32 kDeferInterruptOneIn = 2;

}  // namespace

// The caller becomes the first task. It stays at the front of the list, which is how Block
// recognises it, and a list keeps the address of each task valid as others come and go.
Scheduler::Scheduler(sim::VirtualClock& clock, u32 seed, std::function<bool()> serveInterrupt)
    : _clock(clock), _seed(seed), _random(seed * 2654435761u), _serveInterrupt(std::move(serveInterrupt)) {
    _current = &_tasks.emplace_back();
    _current->name = "main";
    _current->fiber = std::make_unique<Fiber>();
}

Task& Scheduler::Spawn(const std::string& name, u32 priority, std::function<void()> body) {
    Task& task = _tasks.emplace_back();
    task.name = name;
    task.priority = priority;
    task.fiber = std::make_unique<Fiber>([this, &task, body = std::move(body)] {
        body();
        MaySleep("the end of a thread");
        // Set before a successor is sought, so that this task is not picked again and the
        // condition in Join holds. The task stays in the list, because its fiber is still running
        // this code; Join erases it from another one.
        task.finished = true;
        _current = &WaitForRunnable();
        _sliceStart = _clock.Now();
        task.fiber->LeaveFor(*_current->fiber);
    });
    Wake();
    return task;
}

void Scheduler::Join(Task& task) {
    if (Block("a thread to end", [&task] { return task.finished; })) {
        _tasks.remove_if([&task](const Task& other) { return &other == &task; });
    }
}

bool Scheduler::Block(const char* what, std::function<bool()> condition, std::optional<Time> timeout) {
    // Where sleeping is forbidden the condition is still evaluated, so the caller gets a true
    // answer without a wait.
    if (!MaySleep(what) || condition()) {
        return condition();
    }
    Task& task = Current();
    sim::VirtualClock::Event alarm;
    if (timeout) {
        // A time-out makes the task runnable but does not decide the result. The condition is
        // evaluated once more at the end, so one that holds by then counts as success.
        alarm = _clock.After(*timeout, [this, &task] {
            task.timedOut = true;
            Wake();
        });
    } else if (&task == &_tasks.front()) {
        _mainBlockedSince = _clock.Now();
    }
    task.waitsFor = what;
    task.wakeCondition = std::move(condition);
    _readsInARow = 0;

    SwitchTo(WaitForRunnable());

    // An alarm left behind would mark a later wait of this task as timed out.
    _clock.Cancel(alarm);
    if (&task == &_tasks.front()) {
        _mainBlockedSince.reset();
    }
    task.waitsFor = nullptr;
    task.timedOut = false;
    return task.wakeCondition();
}

void Scheduler::Sleep(Time duration) {
    const auto never = [] { return false; };
    Block("a sleep", never, duration);
}

void Scheduler::Spin(Time duration) {
    const Time end = _clock.Now() + duration;
    while (_clock.Step(end)) {
        PreemptionPoint();
    }
    PreemptionPoint();
}

void Scheduler::PassRead() {
    // The first 512 reads cost 20 ns each, the next 512 cost 40 ns, and so on. From 14 doublings,
    // at read 7168, the 200 us limit applies. The cap of 16 keeps the shift in range however long
    // the poll lasts.
    const u32 doublings = std::min(_readsInARow++ / kReadsPerDoubling, 16u);
    Spin(std::min<Time>(kAccessTime * (1 << doublings), kLongestPollTime));
}

void Scheduler::PassWrite() {
    _readsInARow = 0;
    Spin(kAccessTime);
}

void Scheduler::PreemptionPoint() {
    if (IsAtomic()) {
        return;
    }
    if (!OneIn(kDeferInterruptOneIn)) {
        ServeInterrupts();
    }
    if (_tasks.size() == 1) {
        return;
    }
    Task* next = nullptr;
    // At most one reason to switch applies. A used-up slice admits a task of any priority, whereas
    // a wake-up with seed 0 admits only a more urgent one: at priority 50, a woken 50 waits for
    // the slice to end and a 51 runs now.
    if (OneIn(kSwitchOneIn)) {
        next = PickRunnable();
    } else if (_clock.Now() - _sliceStart >= kTimeSlice) {
        _sliceStart = _clock.Now();
        next = NextRunnable(0);
    } else if (_seed == 0 && std::exchange(_somebodyWoke, false)) {
        next = NextRunnable(_current->priority + 1);
    }
    if (next != nullptr) {
        SwitchTo(*next);
    }
}

bool Scheduler::MaySleep(const char* what) const {
    if (IsAtomic()) {
        sim::Fault(sim::Format("%s may sleep, but comes %s", what,
                               _inInterrupt ? "in an interrupt or a timer callback" : "under a spin lock"));
    }
    return !IsAtomic();
}

void Scheduler::ServeInterrupts() {
    // The flag makes the PreemptionPoint calls inside a handler return at once, so handlers
    // neither nest nor switch tasks.
    _inInterrupt = true;
    while (_serveInterrupt()) {
    }
    _inInterrupt = false;
}

// The idle loop: time runs on until somebody has work.
Task& Scheduler::WaitForRunnable() {
    for (;;) {
        // Interrupts come before the search because a handler may make a condition true. Time
        // moves only when nobody can run, and with no event due nothing could ever change that.
        ServeInterrupts();
        if (_mainBlockedSince && _clock.Now() - *_mainBlockedSince > kLongestWait) {
            ReportDeadlock();
        }
        if (Task* task = PickRunnable()) {
            return *task;
        }
        const std::optional<Time> due = _clock.NextDue();
        if (!due) {
            ReportDeadlock();
        }
        _clock.Step(*due);
    }
}

// The first after the current task, in turn, that can run and is urgent enough.
Task* Scheduler::NextRunnable(u32 leastPriority) {
    auto place = std::ranges::find_if(_tasks, [this](const Task& task) { return &task == _current; });
    // The current task is looked at last. With A, B and C in the list and B current, the order is
    // C, A, B.
    for (size_t left = _tasks.size(); left > 0; --left) {
        if (++place == _tasks.end()) {
            place = _tasks.begin();
        }
        if (place->priority >= leastPriority && place->CanRun()) {
            return &*place;
        }
    }
    return nullptr;
}

Task* Scheduler::PickRunnable() {
    std::vector<Task*> runnable;
    for (Task& task : _tasks) {
        if (task.CanRun()) {
            runnable.push_back(&task);
        }
    }
    if (runnable.empty()) {
        return nullptr;
    }
    // A chance pick ignores priority. With seed 0 the highest runnable priority wins, and equals
    // take turns.
    if (_seed != 0) {
        return runnable[_random() % runnable.size()];
    }
    return NextRunnable(std::ranges::max(runnable, {}, &Task::priority)->priority);
}

void Scheduler::SwitchTo(Task& next) {
    _sliceStart = _clock.Now();
    if (&next != _current) {
        // _current must change before the fibers do, since what follows the switch runs only when
        // this task is resumed.
        std::exchange(_current, &next)->fiber->SwitchTo(*next.fiber);
    }
}

void Scheduler::ReportDeadlock() const {
    std::string report = "deadlock:";
    for (const Task& task : _tasks) {
        if (task.waitsFor != nullptr) {
            report += sim::Format(" \"%s\" waits for %s;", task.name.c_str(), task.waitsFor);
        }
    }
    sim::Fatal(report);
}

}  // namespace vemo::host
