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

// A message that user space can cause at will, one that a read, a write or an open of a node prints, goes through a
// rate limit. A line that only one node reaches has a limit of its own, which the macro defines where it stands; code
// that several nodes share prints through the limit of the node that called it, which the node's function defines
// with VEMO_NODE_PRINTER. Either way the lines one user repeats on a node use up no other node's limit, and the count
// of those dropped names the function that holds the limit.

// Prints through `printer` (below), and sets `printed` to whether the message was printed.
#define VEMO_PRINT_ANSWERING(printed, printer, ...)                                          \
    do {                                                                                     \
        static constinit CamOsPrintLimit vemoSiteLimit = CAM_OS_PRINT_LIMIT(__func__);       \
        const ::vemo::Printer vemoPrinter = (printer);                                       \
        if (vemoPrinter.IsLimited()) {                                                       \
            (printed) = CamOsPrintfLimited(vemoPrinter.LimitOr(vemoSiteLimit), __VA_ARGS__); \
        } else {                                                                             \
            CamOsPrintf(__VA_ARGS__);                                                        \
            (printed) = true;                                                                \
        }                                                                                    \
    } while (false)
#define VEMO_PRINT(printer, ...)                                 \
    do {                                                         \
        [[maybe_unused]] bool vemoPrinted;                       \
        VEMO_PRINT_ANSWERING(vemoPrinted, printer, __VA_ARGS__); \
    } while (false)
#define VEMO_PRINT_LIMITED(...) VEMO_PRINT(::vemo::Printer::kLimited, __VA_ARGS__)

// Defines `name`, the printer of a limit that the enclosing function holds and names: a node's function hands it to
// the code it shares with other nodes.
#define VEMO_NODE_PRINTER(name)                                                           \
    static constinit CamOsPrintLimit vemoNodeLimit_##name = CAM_OS_PRINT_LIMIT(__func__); \
    const ::vemo::Printer name(vemoNodeLimit_##name)

// Prints through `printer` when the condition holds; the arguments are not evaluated otherwise.
#define VEMO_LOG_THROUGH_IF(printer, condition, ...) \
    do {                                             \
        if (condition) [[unlikely]] {                \
            VEMO_PRINT(printer, __VA_ARGS__);        \
        }                                            \
    } while (false)
#define VEMO_LOG_IF(condition, ...)   \
    do {                              \
        if (condition) [[unlikely]] { \
            CamOsPrintf(__VA_ARGS__); \
        }                             \
    } while (false)
#define VEMO_LOG_LIMITED_IF(condition, ...) VEMO_LOG_THROUGH_IF(::vemo::Printer::kLimited, condition, __VA_ARGS__)

// "function line, text", the common form of the display-side engines: an error in red, and a trace.
#define VEMO_ERROR_THROUGH(printer, format, ...) \
    VEMO_PRINT(printer, VEMO_RED("%s %d, " format), __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define VEMO_ERROR(format, ...) CamOsPrintf(VEMO_RED("%s %d, " format), __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define VEMO_ERROR_LIMITED(...) VEMO_ERROR_THROUGH(::vemo::Printer::kLimited, __VA_ARGS__)
#define VEMO_TRACE_IF(condition, format, ...) \
    VEMO_LOG_IF(condition, "%s %d, " format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// The two arguments of "%.*s" for a string_view.
#define VEMO_TEXT_ARGS(view) static_cast<int>((view).size()), (view).data()

namespace vemo {

// Where a message goes: to the kernel log as it stands, or, for a message that user space caused, through a rate limit:
// the call site's own (kLimited), or one that the caller holds. Code that several callers share takes one, and prints
// with VEMO_PRINT.
class Printer {
public:
    static const Printer kPlain;
    static const Printer kLimited;

    // Through `limit`, which the caller keeps for as long as it prints.
    constexpr explicit Printer(CamOsPrintLimit& limit) : _limited(true), _limit(&limit) {}

    constexpr bool IsLimited() const { return _limited; }
    // The limit that a message goes through, where `site` is the call site's own.
    constexpr CamOsPrintLimit* LimitOr(CamOsPrintLimit& site) const { return _limit != nullptr ? _limit : &site; }

private:
    constexpr explicit Printer(bool limited) : _limited(limited), _limit(nullptr) {}

    bool _limited;
    CamOsPrintLimit* _limit;
};

inline constexpr Printer Printer::kPlain{false};
inline constexpr Printer Printer::kLimited{true};

// The printer for a message that a node's use caused when `byNode` holds.
constexpr Printer LimitedIf(bool byNode) {
    return byNode ? Printer::kLimited : Printer::kPlain;
}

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
