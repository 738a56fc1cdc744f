// The pieces that messages are made of. They are string literals, so the compiler still checks each format.
#pragma once

#include <platform/os.h>

// Kernel log levels, which open a message.
#define VEMO_EMERG "\0010"
#define VEMO_ALERT "\0011"
#define VEMO_CRIT "\0012"
#define VEMO_ERR "\0013"
#define VEMO_WARNING "\0014"
#define VEMO_NOTICE "\0015"
#define VEMO_INFO "\0016"
#define VEMO_DEBUG "\0017"

#define VEMO_RED(text) "\033[1;31m" text "\033[m"
#define VEMO_GREEN(text) "\033[1;32m" text "\033[m"
#define VEMO_YELLOW(text) "\033[1;33m" text "\033[m"

// Prints through `print`, CamOsPrintf or CamOsPrintfRateLimited, when the condition holds; the arguments are not
// evaluated otherwise.
#define VEMO_LOG_THROUGH_IF(print, condition, ...) \
    do {                                           \
        if (condition) [[unlikely]] {              \
            print(__VA_ARGS__);                    \
        }                                          \
    } while (false)
#define VEMO_LOG_IF(condition, ...) VEMO_LOG_THROUGH_IF(CamOsPrintf, condition, __VA_ARGS__)
// Through the rate limit, for a message that user space can cause at will: one that a read, a write or an open of a
// node prints.
#define VEMO_LOG_LIMITED_IF(condition, ...) VEMO_LOG_THROUGH_IF(CamOsPrintfRateLimited, condition, __VA_ARGS__)

// "function line, text", the common form of the display-side engines: an error in red, and a trace.
#define VEMO_ERROR_THROUGH(print, format, ...) \
    print(VEMO_RED("%s %d, " format), __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define VEMO_ERROR(...) VEMO_ERROR_THROUGH(CamOsPrintf, __VA_ARGS__)
#define VEMO_ERROR_LIMITED(...) VEMO_ERROR_THROUGH(CamOsPrintfRateLimited, __VA_ARGS__)
#define VEMO_TRACE_IF(condition, format, ...) \
    VEMO_LOG_IF(condition, "%s %d, " format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// The two arguments of "%.*s" for a string_view.
#define VEMO_TEXT_ARGS(view) static_cast<int>((view).size()), (view).data()

namespace vemo {

// Where a message goes: CamOsPrintf, or CamOsPrintfRateLimited for a message that user space caused. The compiler
// checks the formats given to it.
typedef void (*Printer)(const char* format, ...) CAM_PRINTF_LIKE(1, 2);

// A component's debug switches. A racing change costs a message at worst, so there is no lock.
class LogMask {
public:
    constexpr explicit LogMask(u32 bits = 0) : _bits(bits) {}

    bool Has(u32 bits) const { return (_bits & bits) != 0; }
    u32 Get() const { return _bits; }
    void Set(u32 bits) { _bits = bits; }
    // Answers the new mask.
    u32 Switch(u32 bits, bool on) { return _bits = on ? _bits | bits : _bits & ~bits; }

private:
    u32 _bits;
};

// A kernel address for "%x": its low 32 bits, which on the chip is all of it.
inline u32 AddressBits(const volatile void* pointer) {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace vemo
