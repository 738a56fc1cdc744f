#include "bench/harness/callgrind.h"

#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

namespace vemo::bench {
namespace {

// Callgrind appends the number of each dump. The files stay, for callgrind_annotate to say where the time went.
std::string profilePrefix;
int dumps = 0;

// A profile gives the cost of each instruction as "ADDRESS COUNT". After a "calls=" line, the count is instead all that
// the call at that address cost, and a "cob=" line before it has named the callee's object if that is another.
InstructionCounts ReadProfile(std::istream& profile, CodeRange range) {
    InstructionCounts counts;
    bool isCall = false;
    bool callsLibrary = false;
    for (std::string line; std::getline(profile, line);) {
        unsigned long address = 0;
        unsigned long long cost = 0;
        if (line.starts_with("cob=")) {
            callsLibrary = line.find("/libc.so") != std::string::npos;
        } else if (line.starts_with("calls=")) {
            isCall = true;
        } else if (std::sscanf(line.c_str(), "0x%lx %llu", &address, &cost) < 1) {
            continue;
        } else if (std::exchange(isCall, false)) {
            counts.inLibrary += std::exchange(callsLibrary, false) && range.Contains(address) ? cost : 0;
        } else {
            counts.total += cost;
            counts.inRange += range.Contains(address) ? cost : 0;
        }
    }
    return counts;
}

}  // namespace

void EnterCallgrind(const char* program) {
    profilePrefix = std::string(program) + ".callgrind";
    if (RUNNING_ON_VALGRIND) {
        return;
    }
    const std::string output = "--callgrind-out-file=" + profilePrefix;
    execlp("valgrind", "valgrind", "--tool=callgrind", "--quiet", "--instr-atstart=no", "--dump-instr=yes",
           "--dump-line=no", "--compress-pos=no", "--compress-strings=no", output.c_str(), program, nullptr);
    std::perror("valgrind");
    std::exit(EXIT_FAILURE);
}

InstructionCounts CountInstructions(CodeRange range, const std::function<void()>& work) {
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    work();
    CALLGRIND_DUMP_STATS;
    CALLGRIND_STOP_INSTRUMENTATION;

    const std::string path = profilePrefix + "." + std::to_string(++dumps);
    std::ifstream profile(path);
    if (!profile) {
        std::perror(path.c_str());
        std::exit(EXIT_FAILURE);
    }
    return ReadProfile(profile, range);
}

}  // namespace vemo::bench
