/*
 * Runs the registered benchmarks under callgrind and prints a table row for each measurement.
 * Benchmarks enter the list during static initialisation; main then makes sure that it runs under
 * callgrind and calls them in list order. A measurement runs its work once, reads instructions
 * from callgrind's profile and the other counts from the simulated system, and divides them by the
 * path's operations, which must not be zero.
 */
#include <cstdio>
#include <vector>

#include "bench/harness/bench.h"
#include "bench/harness/callgrind.h"
#include "platform/host/image/image.h"
#include "platform/host/system.h"

namespace vemo::bench {
namespace {

constexpr char kRowFormat[] = "%-56s %13s %9s %10s %7s  %s\n";

// The list is a local static because Register runs in other files' static initialisers, which may
// come before a global defined here is constructed.
std::vector<void (*)()>& Benchmarks() {
    static std::vector<void (*)()> benchmarks;
    return benchmarks;
}

CodeRange DriverCode() {
    return {reinterpret_cast<uintptr_t>(host::CodeBegin), reinterpret_cast<uintptr_t>(host::CodeEnd)};
}

std::string Grouped(std::uint64_t number) {
    constexpr unsigned kGroup = 1000;
    const auto last = static_cast<unsigned>(number % kGroup);
    return number < kGroup ? std::to_string(last) : Grouped(number / kGroup) + sim::Format(",%03u", last);
}

// A small share keeps a decimal, so that one allocation in ten operations does not read as none.
std::string PerOperation(std::uint64_t count, std::uint64_t operations) {
    // Division cuts off the rest once the share reaches 100: 1,505 over 10 operations reads 150,
    // while 15 over 10 reads 1.50.
    const bool showsDecimal = count % operations != 0 && count / operations < 100;
    return showsDecimal ? sim::Format("%.2f", static_cast<double>(count) / operations) : Grouped(count / operations);
}

std::string Verdict(const HotPath& path, const InstructionCounts& counts) {
    std::string verdict;
    if (path.budget != 0) {
        // Multiplying the budget avoids a rounded share: 6 for each of 2048 operations is met at
        // 12,288 and over at 12,289.
        verdict = Grouped(path.budget) + (counts.inRange > path.budget * path.operations ? " OVER" : " met");
    }
    if (path.peer != 0) {
        // The peer's count includes its calls to the C library, so here the driver's does too.
        const double ratio = static_cast<double>(counts.inRange + counts.inLibrary) / (path.peer * path.operations);
        verdict += sim::Format("%s%.2f x %s (%s)", verdict.empty() ? "" : "; ", ratio, path.peerName.c_str(),
                               Grouped(path.peer).c_str());
    }
    return verdict;
}

}  // namespace

bool Register(void (*benchmark)()) {
    Benchmarks().push_back(benchmark);
    return true;
}

void Measure(const HotPath& path, const std::function<void()>& work) {
    const host::System& system = host::System::The();
    // Both counters run for the whole program, so only their growth across the work counts.
    const u64 accessesBefore = system.registerAccesses;
    const u64 allocationsBefore = system.allocations.Count();
    const InstructionCounts counts = CountInstructions(DriverCode(), work);

    const auto share = [&](std::uint64_t count) { return PerOperation(count, path.operations); };
    std::printf(kRowFormat, path.name.c_str(), share(counts.inRange).c_str(), share(counts.inLibrary).c_str(),
                share(system.registerAccesses - accessesBefore).c_str(),
                share(system.allocations.Count() - allocationsBefore).c_str(), Verdict(path, counts).c_str());
}

std::uint64_t CountPeer(const std::function<void()>& work) {
    return CountInstructions(DriverCode(), work).total;
}

}  // namespace vemo::bench

int main(int, char** argv) {
    using namespace vemo::bench;
    // This has to precede the heading: outside callgrind it replaces the process, and the new one
    // starts main afresh.
    EnterCallgrind(argv[0]);
    std::printf(kRowFormat, "per operation", "instructions", "in libc", "registers", "allocs", "budget or peer");
    for (const auto benchmark : Benchmarks()) {
        benchmark();
    }
}
