/*
 * Reports go to a replaceable handler or end the program, and carry the seed either way. The
 * handler and seed are globals that all chips share.
 */
#include "sim/core/fault.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vemo::sim {
namespace {

FaultHandler gHandler;
unsigned gSeed = 0;

std::string WithSeed(const std::string& what) {
    return Format("%s (seed %u)", what.c_str(), gSeed);
}

}  // namespace

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The first pass only measures. It uses up the argument list, which is why the list is started
    // again for the second.
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string text(length, '\0');
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

void Fault(const std::string& what) {
    if (!gHandler) {
        // Passed on bare, because Fatal adds the seed itself.
        Fatal(what);
    }
    gHandler(WithSeed(what));
}

void Fatal(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "fatal: %s\n", WithSeed(what).c_str());
    std::abort();
}

FaultHandler SetFaultHandler(FaultHandler handler) {
    return std::exchange(gHandler, std::move(handler));
}

void SetReportedSeed(unsigned seed) {
    gSeed = seed;
}

unsigned ReportedSeed() {
    return gSeed;
}

}  // namespace vemo::sim
