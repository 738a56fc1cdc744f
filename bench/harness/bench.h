// Benchmarks: what a hot path costs, in counts that repeat on any machine.
//
//     VEMO_BENCHMARK(FrameInterrupt) {
//         ... load the driver and bring it into its steady state ...
//         bench::Measure({.name = "vif: interrupt, one channel", .budget = 1'500}, [&] { ... });
//     }
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vemo::bench {

struct HotPath {
    std::string name;
    // How many operations the measured code does. The table, the budget and the peer are per operation.
    std::uint64_t operations = 1;
    // The most instructions that the driver should take, or 0. Going over is reported and fails nothing.
    std::uint64_t budget = 0;
    // What another implementation takes for the same work (see CountPeer), and its name.
    std::uint64_t peer = 0;
    std::string peerName;
};

// Runs `work` once and prints its row: the instructions of chip_common, in whatever thread or interrupt they ran; those
// of its calls to memcpy and the like; its register accesses; and its allocations.
void Measure(const HotPath& path, const std::function<void()>& work);

// Runs `work` once and answers all of its instructions, wherever they lie.
std::uint64_t CountPeer(const std::function<void()>& work);

bool Register(void (*benchmark)());

}  // namespace vemo::bench

#define VEMO_BENCHMARK(name)                                                              \
    static void name();                                                                   \
    [[maybe_unused]] static const bool k##name##Registered = vemo::bench::Register(name); \
    static void name()
