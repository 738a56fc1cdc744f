/*
 * Sets up one simulated board per test, loads and unloads the driver module on it, and reports as
 * a fault whatever stays allocated. The constructor puts the board in a global pointer, through
 * which code without a context of its own finds it, so one board lives at a time. Simulated time
 * passes when a test sleeps on the board's scheduler, in Run or in the RunUntil loop built on it.
 * The free functions at the end repeat a scenario on a new board for each seed or each failing
 * allocation, and collect faults instead of reporting them.
 */
#include "tests/support/board.h"

#include <algorithm>
#include <cstdlib>

#include "module/module.h"
#include "platform/host/image/image.h"

namespace vemo::test {
namespace {

// How often RunUntil looks: after each event of the chip's, within these bounds.
constexpr Time kShortestStep = 10us;
constexpr Time kLongestStep = 1ms;

Board* gBoard = nullptr;

std::optional<u32> NumberFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    // Base 0 lets the prefix choose: 16, 0x10 and 020 all give 16. Text that does not start with a
    // number gives 0, which is not the same as an unset variable.
    return text != nullptr ? std::optional(static_cast<u32>(std::strtoul(text, nullptr, 0))) : std::nullopt;
}

}  // namespace

UpperThread::UpperThread(std::function<void()> body)
    : _task(&host::System::The().scheduler.Spawn("upper layer", host::Task::kOrdinaryPriority, std::move(body))) {}

void UpperThread::Join() {
    if (_task != nullptr) {
        // The pointer is cleared before the wait, so a second Join, such as the destructor's, does
        // nothing.
        host::System::The().scheduler.Join(*std::exchange(_task, nullptr));
    }
}

void UpperThread::Signal() {
    if (_task != nullptr) {
        _task->signalled = true;
    }
}

Board::Board(u32 seed) : system(chip, seed) {
    host::ResetDriverGlobals();
    gBoard = this;
}

// A loaded board is unloaded, which includes the check. One that was never loaded is checked here,
// and one already unloaded is not checked again.
Board::~Board() {
    if (_loaded) {
        Unload();
    } else if (!_checked) {
        FreeInterrupts();
        CheckNothingIsLeft();
    }
    gBoard = nullptr;
}

Board& Board::The() {
    if (gBoard == nullptr) {
        sim::Fatal("there is no board");
    }
    return *gBoard;
}

void Board::Load() {
    // Set only once a check has run, so the first Load keeps what a test put into the globals
    // after the constructor reset them.
    if (std::exchange(_checked, false)) {
        host::ResetDriverGlobals();
    }
    _loaded = true;
    VemoModuleLoad();
}

void Board::Unload() {
    // The test's own lines go first, or they would still be held when the check runs.
    FreeInterrupts();
    VemoModuleUnload();
    _loaded = false;
    CheckNothingIsLeft();
}

void Board::CheckNothingIsLeft() {
    _checked = true;
    system.CheckNothingIsLeft();
    // The heap keeps its own counts. Buffers from Board::Allocate are not in them, so they may
    // stay.
    if (heap.BuffersOut() != 0 || heap.MappingsOut() != 0) {
        sim::Fault(sim::Format("left at unload: %zu buffers and %zu mappings of the upper layer's heap",
                               heap.BuffersOut(), heap.MappingsOut()));
    }
}

void Board::Run(Time duration) {
    system.scheduler.Sleep(duration);
}

bool Board::RunUntil(const std::function<bool()>& condition, Time limit) {
    const Time end = Now() + limit;
    // The condition is tested before the clock, so it is tried once even with a limit of 0, and
    // once more after the last sleep.
    while (!condition()) {
        if (Now() >= end) {
            return false;
        }
        // An event 300us ahead gives a sleep of 300us, one due now gives 10us so that time still
        // advances, and one 5ms ahead gives 1ms. The sleep is not cut to the limit, so the last
        // one can end a little after it.
        Run(std::clamp(chip.time.NextDue().value_or(end) - Now(), kShortestStep, kLongestStep));
    }
    return true;
}

void Board::OnInterrupt(u32 irq, std::function<void()> handler) {
    const auto call = [](u32, void* cookie) -> int {
        static_cast<Interrupt*>(cookie)->handler();
        return CAM_IRQ_HANDLED;
    };
    // The test's own request is not one of the driver's allocations.
    const host::FailurePoint allocations = std::exchange(system.allocations, {});
    // The element's address serves as the cookie, and a std::list never moves its elements as
    // others are added.
    _interrupts.push_back({irq, std::move(handler)});
    if (CamOsIrqRequest(irq, call, CAM_IRQF_SHARED, "upper layer", &_interrupts.back()) != 0) {
        sim::Fault(sim::Format("the upper layer cannot have interrupt %u", irq));
        // Without this, FreeInterrupts would free a line that was never granted.
        _interrupts.pop_back();
    }
    system.allocations = allocations;
}

void Board::FreeInterrupts() {
    for (Interrupt& interrupt : _interrupts) {
        CamOsIrqFree(interrupt.irq, &interrupt);
    }
    _interrupts.clear();
}

size_t Board::CountInLog(std::string_view text) const {
    size_t count = 0;
    // Matches do not overlap: "aa" is found twice in "aaaa". The text must not be empty, as the
    // search advances by its length.
    for (size_t at = Log().find(text); at != std::string::npos; at = Log().find(text, at + text.size())) {
        ++count;
    }
    return count;
}

void ForEachSeed(u32 count, const std::function<void(Board&)>& scenario) {
    const std::optional<u32> only = NumberFromEnvironment("VEMO_SEED");
    // VEMO_SEED=7 makes both ends of the loop 7, and wins over VEMO_SEEDS.
    const u32 last = only.value_or(NumberFromEnvironment("VEMO_SEEDS").value_or(count));
    for (u32 seed = only.value_or(1); seed <= last; ++seed) {
        Board board(seed);
        scenario(board);
    }
}

// If the scenario makes three allocations each time, runs 1 to 3 each fail one, run 4 never
// reaches its failure, and the answer is 3.
u32 ForEachFailedAllocation(const std::function<void(Board&)>& scenario, const std::function<void(Board&)>& setUp) {
    for (u32 n = 1;; ++n) {
        bool failed = false;
        // The board is destroyed inside the action, so what its final check finds is collected
        // too, and then reported with the number of the allocation.
        const std::vector<std::string> faults = FaultsOf([&] {
            Board board;
            if (setUp) {
                setUp(board);
            }
            board.system.allocations.FailNth(n);
            scenario(board);
            failed = board.system.allocations.HasFailed();
        });
        for (const std::string& fault : faults) {
            sim::Fault(sim::Format("with allocation %u failing, %s", n, fault.c_str()));
        }
        if (!failed) {
            return n - 1;
        }
    }
}

std::vector<std::string> FaultsOf(const std::function<void()>& action) {
    std::vector<std::string> faults;
    sim::FaultHandler previous = sim::SetFaultHandler([&faults](const std::string& what) { faults.push_back(what); });
    action();
    // The handler refers to the local vector, so it has to be replaced before this returns.
    sim::SetFaultHandler(std::move(previous));
    return faults;
}

}  // namespace vemo::test
