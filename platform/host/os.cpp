// Text output, time and arithmetic.
#include <platform/os.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/host/system.h"

using namespace vemo;
using host::System;
using host::Time;

namespace {

constexpr size_t kLogCapacity = 16 << 20;
// The kernel cuts a message about here.
constexpr size_t kLongestMessage = 1024;

// So that neither clock reads 0, as on no running system.
constexpr Time kUptimeAtStart = std::chrono::seconds(10);
constexpr Time kTimeOfDayAtStart = std::chrono::seconds(1'000'000'000);

void ReadClock(Time origin, CamOsTimespec* reading) {
    System& system = System::The();
    system.scheduler.PassRead();
    const Time now = origin + system.chip.time.Now();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    *reading = {static_cast<u32>(seconds.count()), static_cast<u32>((now - seconds).count())};
}

template <typename T>
T Divide(T dividend, T divisor, T* remainder) {
    if (divisor == 0) {
        sim::Fatal("division by zero");
    }
    if (remainder != nullptr) {
        *remainder = dividend % divisor;
    }
    return dividend / divisor;
}

// The kernel's defaults: 5 s, in ticks of the print clock, and 10 messages.
constexpr u32 kPrintInterval = 5'000;
constexpr u32 kPrintBurst = 10;

// Milliseconds of the virtual clock in 32 bits, which start five minutes short of their wrap, as jiffies do, so that
// a test that runs for longer crosses it.
constexpr u32 kPrintClockAtStart = u32{0} - 300'000;

u32 PrintClock() {
    const Time now = System::The().chip.time.Now();
    return kPrintClockAtStart + static_cast<u32>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Log(const char* format, va_list arguments) {
    char text[kLongestMessage];
    std::vsnprintf(text, sizeof text, format, arguments);

    static const bool kEcho = std::getenv("VEMO_LOG") != nullptr;
    if (kEcho) {
        std::fputs(text[0] == '\1' && text[1] != '\0' ? text + 2 : text, stderr);
    }
    if (System* system = System::IfAny()) {
        if (system->log.size() > kLogCapacity) {
            system->log.erase(0, kLogCapacity / 2);
        }
        system->log += text;
    }
}

}  // namespace

void CamOsPrintf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Log(format, arguments);
    va_end(arguments);
}

// The state of each limit, a call site's or a node's, is kept with the system rather than in the limit's record, so
// that each test's driver starts with every limit fresh, as a freshly loaded module does.
bool CamOsPrintfLimited(CamOsPrintLimit* site, const char* format, ...) {
    host::PrintLimit& limit = System::The().printLimits[site];
    const u32 now = PrintClock();
    if (limit.printed == 0 || CamOsPrintIntervalOver(limit.begin, now)) {
        if (const u32 dropped = std::exchange(limit.dropped, 0)) {
            CamOsPrintf("\0014%s: %u callbacks suppressed\n", site->function, dropped);
        }
        limit = {now, 0, 0};
    }
    if (limit.printed == kPrintBurst) {
        ++limit.dropped;
        return false;
    }
    ++limit.printed;
    va_list arguments;
    va_start(arguments, format);
    Log(format, arguments);
    va_end(arguments);
    return true;
}

bool CamOsPrintIntervalOver(u32 begin, u32 now) {
    return now - begin >= kPrintInterval;
}

int CamOsSnprintf(char* buffer, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

int CamOsVsnprintf(char* buffer, size_t size, const char* format, CamOsArguments arguments) {
    return std::vsnprintf(buffer, size, format, arguments);
}

void CamOsHexdump(const void* data, size_t size) {
    constexpr size_t kBytesPerLine = 16;
    for (size_t offset = 0; offset < size; offset += kBytesPerLine) {
        std::string line = sim::Format("%08zx:", offset);
        for (size_t at = offset; at < std::min(size, offset + kBytesPerLine); ++at) {
            line += sim::Format(" %02x", static_cast<const u8*>(data)[at]);
        }
        CamOsPrintf("%s\n", line.c_str());
    }
}

void CamOsDumpStack() {
    CamOsPrintf("call stack of %s\n", System::The().scheduler.Current().name.c_str());
}

void CamOsPanic(const char* message) {
    sim::Fatal(sim::Format("panic: %s", message));
}

void CamOsGetMonotonicTime(CamOsTimespec* time) {
    ReadClock(kUptimeAtStart, time);
}

void CamOsGetTimeOfDay(CamOsTimespec* time) {
    ReadClock(kTimeOfDayAtStart, time);
}

void CamOsMsSleep(u32 milliseconds) {
    System::The().scheduler.Sleep(std::chrono::milliseconds(milliseconds));
}

void CamOsUsSleep(u32 microseconds) {
    System::The().scheduler.Sleep(std::chrono::microseconds(microseconds));
}

void CamOsMsDelay(u32 milliseconds) {
    System::The().scheduler.Spin(std::chrono::milliseconds(milliseconds));
}

void CamOsUsDelay(u32 microseconds) {
    System::The().scheduler.Spin(std::chrono::microseconds(microseconds));
}

u64 CamOsMathDivU64(u64 dividend, u64 divisor, u64* remainder) {
    return Divide(dividend, divisor, remainder);
}

s64 CamOsMathDivS64(s64 dividend, s64 divisor, s64* remainder) {
    return Divide(dividend, divisor, remainder);
}
