// The test board: a fresh chip, a fresh kernel and a fresh image of the module, which it checks for leaks at the end.
//
//     Board board;
//     auto& model = board.chip.Add<sim::Audio>();     the blocks that are more than storage
//     board.Load();
//     ...exported calls, with board.Run(10ms) where time has to pass...
//
// VEMO_LOG=1 in the environment echoes the kernel log, and VEMO_SEED=n makes ForEachSeed run that seed alone.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host/system.h"
#include "tests/support/heap.h"
#include "tests/support/user_space.h"

namespace vemo::test {

using namespace std::chrono_literals;
using sim::Time;

// A thread of the upper layer's, which is waited for when this goes.
class [[nodiscard]] UpperThread {
public:
    explicit UpperThread(std::function<void()> body);
    UpperThread(const UpperThread&) = delete;
    ~UpperThread() { Join(); }

    bool Finished() const { return _task == nullptr || _task->finished; }
    void Join();
    // Ends the interruptible wait that the thread is in, or its next one.
    void Signal();

private:
    host::Task* _task;
};

class Board {
public:
    // The seed picks where threads and interrupts pre-empt one another; 0 is the plain order.
    explicit Board(u32 seed = 0);
    ~Board();
    static Board& The();

    // Module parameters and the device tree are set before Load. Unload, or else the destructor, checks that the
    // driver kept nothing. A second Load starts from fresh globals, on the chip as the first one left it.
    void Load();
    void Unload();

    Time Now() const { return chip.time.Now(); }
    // Sleeps, so that the hardware, interrupts and the driver's threads get on.
    void Run(Time duration);
    // Answers whether the condition came to hold in time. It may call the driver.
    [[nodiscard]] bool RunUntil(const std::function<bool()>& condition, Time limit = 10s);

    // Requests a line as the upper layer does, shared, until FreeInterrupts or the unload.
    void OnInterrupt(u32 irq, std::function<void()> handler);
    void FreeInterrupts();

    // A buffer of the upper layer's own, which may stay until the board goes.
    sim::Memory::Buffer Allocate(u32 size) { return chip.memory.Allocate(size); }

    // The kernel log, level bytes and colours included. TakeLog also empties it.
    const std::string& Log() const { return system.log; }
    std::string TakeLog() { return std::exchange(system.log, {}); }
    size_t CountInLog(std::string_view text) const;
    bool Logged(std::string_view text) const { return Log().find(text) != std::string::npos; }

    void PutFile(const std::string& path, std::span<const u8> bytes) {
        system.files[path].assign(bytes.begin(), bytes.end());
    }
    void PutFile(const std::string& path, std::string_view text) {
        system.files[path].assign(text.begin(), text.end());
    }

    sim::Chip chip;
    // Among much else: files, and the failure points allocations, userCopies and transfers.
    host::System system;
    Heap heap{system};

private:
    struct Interrupt {
        u32 irq;
        std::function<void()> handler;
    };

    void CheckNothingIsLeft();

    std::list<Interrupt> _interrupts;
    bool _loaded = false;
    bool _checked = false;
};

// Runs the scenario on a new board for each of the seeds 1 to `count`, or to VEMO_SEEDS if the environment has that.
void ForEachSeed(u32 count, const std::function<void(Board&)>& scenario);

// Runs the scenario on a new board with its first allocation failing, then its second, and so on until it gets by
// without reaching the failure. `setUp` runs before the counting starts. Answers how many were failed.
u32 ForEachFailedAllocation(const std::function<void(Board&)>& scenario,
                            const std::function<void(Board&)>& setUp = nullptr);

// Runs the action and answers the faults that it caused, which then fail nothing.
std::vector<std::string> FaultsOf(const std::function<void()>& action);

}  // namespace vemo::test
