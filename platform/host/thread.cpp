// Threads, timers and interrupt handlers.
#include <platform/thread.h>

#include <cstring>
#include <utility>

#include "platform/host/system.h"

using namespace vemo;
using host::IrqLine;
using host::System;

// Carries each call over to the one System: threads become scheduler tasks, timers become events
// on the chip's virtual clock, and interrupt requests become handlers in a table by number. A
// timer's expiry only queues it in dueTimers; its callback runs later, when FireTimer is called. A
// level change on a watched GPIO becomes a pulse on its interrupt number. Threads and armed timers
// stay in the ledger until they are stopped or disarmed.
struct CamOsThread {
    host::Task* task = nullptr;
    bool woken = false;
};

namespace {

constexpr u32 kIrqCount = System::kFirstGpioIrq + sim::Gpios::kCount;

struct TimerState {
    sim::VirtualClock::Event event;
    void (*callback)(void*);
    void* argument;
    // Stays true after expiry, while the timer waits in dueTimers, until Disarm.
    bool armed;
};

// The opaque words are aligned for a pointer only, which on ARM is too little for the event's time.
class TimerView {
public:
    // Changes to the copy reach the timer only when the view is destroyed.
    explicit TimerView(CamOsTimer* timer) : _timer(timer) { std::memcpy(Bytes(), timer->opaque, sizeof state); }
    ~TimerView() { std::memcpy(_timer->opaque, Bytes(), sizeof state); }

    void Disarm() {
        if (std::exchange(state.armed, false)) {
            System& system = System::The();
            system.chip.time.Cancel(state.event);
            // An expired timer may already be queued; left there, its callback would still run.
            std::erase(system.dueTimers, _timer);
            system.ledger.Remove(LedgerKey(), "a timer");
        }
    }
    // Not the timer's own address, which a block that opens with it has too.
    const void* LedgerKey() const { return &_timer->opaque[1]; }

    TimerState state;

private:
    static_assert(sizeof(TimerState) <= sizeof(CamOsTimer));

    void* Bytes() { return &state; }

    CamOsTimer* _timer;
};

// Needs a GPIO's interrupt number: 261 gives GPIO 5, and anything below 256 would wrap.
void WatchGpio(u32 irq) {
    System& system = System::The();
    const u32 gpio = irq - System::kFirstGpioIrq;
    // One watcher per GPIO is enough, since it looks up the current handlers at each change.
    if (!system.gpiosWatched.insert(gpio).second) {
        return;
    }
    system.chip.gpios.OnChange(gpio, [&system, irq](bool level) {
        for (const IrqLine::Handler& handler : system.irqs[irq].handlers) {
            if ((handler.flags & (level ? CAM_IRQF_TRIGGER_RISING : CAM_IRQF_TRIGGER_FALLING)) != 0) {
                system.chip.interrupts.Pulse(irq);
            }
        }
    });
}

}  // namespace

int CamOsThreadCreate(CamOsThread** created, const CamOsThreadAttributes* attributes, void* (*entry)(void*),
                      void* argument) {
    System& system = System::The();
    system.scheduler.MaySleep("creating a thread");
    if (system.allocations.FailsNow()) {
        return CAM_OS_FAIL;
    }
    auto* thread = new CamOsThread;
    const std::string name = attributes->name != nullptr ? attributes->name : "";
    thread->task = &system.scheduler.Spawn(name, attributes->priority, [&system, thread, entry, argument] {
        system.scheduler.Block("its first wake-up", [thread] { return thread->woken || thread->task->stopRequested; });
        // A thread that is stopped before its first wake-up ends without running its entry
        // function.
        if (thread->woken) {
            entry(argument);
        }
    });
    system.ledger.Add(thread, "the thread " + name);
    *created = thread;
    return CAM_OS_OK;
}

int CamOsThreadWakeUp(CamOsThread* thread) {
    if (thread == nullptr) {
        return CAM_OS_FAIL;
    }
    thread->woken = true;
    System::The().scheduler.Wake();
    System::The().scheduler.PreemptionPoint();
    return CAM_OS_OK;
}

int CamOsThreadStop(CamOsThread* thread) {
    System& system = System::The();
    // The ledger is asked before the thread is dereferenced, so a second stop fails without
    // touching the deleted object.
    if (thread == nullptr || !system.ledger.Remove(thread, "a thread")) {
        return CAM_OS_FAIL;
    }
    thread->task->stopRequested = true;
    // The task's body reads the thread object, so it must have ended before the delete.
    system.scheduler.Join(*thread->task);
    delete thread;
    return CAM_OS_OK;
}

// Yes is CAM_OS_OK, which is 0, so the answer can't be used as a truth value.
int CamOsThreadShouldStop() {
    System::The().scheduler.PreemptionPoint();
    return System::The().scheduler.Current().stopRequested ? CAM_OS_OK : CAM_OS_FAIL;
}

int CamOsTimerInit(CamOsTimer* timer) {
    // Asks the ledger and not the armed flag, because the timer's words may hold anything before
    // they are initialised.
    if (System::The().ledger.Held().contains(TimerView(timer).LedgerKey())) {
        sim::Fatal("an armed timer is initialised");
    }
    *timer = {};
    return CAM_OS_OK;
}

int CamOsTimerAdd(CamOsTimer* timer, u32 milliseconds, void (*callback)(void*), void* argument) {
    System& system = System::The();
    TimerView view(timer);
    // Adding an armed timer again replaces its earlier deadline. The armed flag is read here, so
    // the timer must have been initialised.
    view.Disarm();
    const auto becomeDue = [&system, timer] { system.dueTimers.push_back(timer); };
    view.state = {system.chip.time.After(std::chrono::milliseconds(milliseconds), becomeDue), callback, argument, true};
    system.ledger.Add(view.LedgerKey(), "an armed timer");
    return CAM_OS_OK;
}

int CamOsTimerDelete(CamOsTimer* timer) {
    System::The().scheduler.PreemptionPoint();
    TimerView(timer).Disarm();
    return CAM_OS_OK;
}

void host::FireTimer(CamOsTimer* timer) {
    // Copied first, because the callback may add the timer again or release its memory; nothing
    // here touches the timer after the call.
    const TimerState due = TimerView(timer).state;
    TimerView(timer).Disarm();
    due.callback(due.argument);
}

int CamOsIrqRequest(u32 irq, CamOsIrqHandler handler, u32 flags, const char* name, void* cookie) {
    System& system = System::The();
    system.scheduler.MaySleep("requesting an interrupt");
    const bool shared = (flags & CAM_IRQF_SHARED) != 0;
    if (irq == 0 || irq >= kIrqCount || handler == nullptr || (shared && cookie == nullptr)) {
        return -CAM_EINVAL;
    }
    if (system.allocations.FailsNow()) {
        return -CAM_ENOMEM;
    }
    IrqLine& line = system.irqs[irq];
    if (line.handlers.empty()) {
        // The first handler starts with an enabled line, whatever disables were counted before,
        // and without an edge left from earlier.
        line.disableDepth = 0;
        system.chip.interrupts.TakeEdge(irq);
    } else if (!shared || (line.handlers[0].flags & CAM_IRQF_SHARED) == 0) {
        return -CAM_EBUSY;
    }
    line.handlers.push_back({handler, cookie, name != nullptr ? name : "", flags});
    if (irq >= System::kFirstGpioIrq) {
        WatchGpio(irq);
    }
    system.scheduler.PreemptionPoint();
    return 0;
}

void CamOsIrqFree(u32 irq, void* cookie) {
    System& system = System::The();
    if (!system.scheduler.MaySleep("freeing an interrupt")) {
        return;
    }
    system.scheduler.PreemptionPoint();
    IrqLine& line = system.irqs[irq];
    if (std::erase_if(line.handlers, [cookie](const auto& handler) { return handler.cookie == cookie; }) == 0) {
        sim::Fault(sim::Format("interrupt %u is freed, but was not requested with this cookie", irq));
    }
    line.affinityHint = 0;
}

void CamOsIrqDisable(u32 irq) {
    ++System::The().irqs[irq].disableDepth;
}

void CamOsIrqEnable(u32 irq) {
    u32& depth = System::The().irqs[irq].disableDepth;
    // Disables nest, so two of them need two enables; going below 0 would wrap the count.
    if (depth == 0) {
        sim::Fault(sim::Format("interrupt %u is enabled, but was not disabled", irq));
        return;
    }
    --depth;
    System::The().scheduler.PreemptionPoint();
}

void CamOsIrqSetAffinityHint(u32 irq, u32 cpuMask) {
    System::The().irqs[irq].affinityHint = cpuMask;
}

int CamOsInInterrupt() {
    return System::The().scheduler.InInterrupt() ? CAM_OS_OK : CAM_OS_FAIL;
}
