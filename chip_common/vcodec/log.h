// The log of the codec family: the video codec and the JPEG encoder. Levels are set through /sys/venc/log_ctrl.
#pragma once

#include <platform/os.h>

#include <array>

#include "base/log.h"

namespace vemo::vcodec {

// The rows of ven_log_filters, named after their tags.
enum class LogRow : u8 {
    Khe,
    Kfe,
    Sys,
    Jpeg,
    SecondJpeg,  // shares its tag with the row above, so only "all" reaches it
    Jios,
    Jops,
    Jdev,
    Jctx,
    Jenc,
    Wrap,
    Dbg,
    Vapi,
    Vfun,
    Fwcmd,
    Prod,
    Vdev,
    Ut,
    Vcodec,
    Vdec,
    Count,
};

constexpr s32 kLogError = 0;
constexpr s32 kLogWarning = 1;
constexpr s32 kLogNotice = 2;
constexpr s32 kLogInfo = 3;
constexpr s32 kLogDebug = 4;

struct VenLogFilter {
    u32 id;
    const char* tag;
    s32 level;
};

extern constinit std::array<VenLogFilter, static_cast<size_t>(LogRow::Count)> ven_log_filters;

inline const VenLogFilter& LogFilter(LogRow row) {
    return ven_log_filters[static_cast<size_t>(row)];
}

inline bool LogEnabled(LogRow row, s32 level) {
    return LogFilter(row).level >= level;
}

// A notice is a warning that goes out at the kernel's debug level until its row is raised to kLogNotice.
inline const char* NoticePrefix(LogRow row) {
    return LogEnabled(row, kLogNotice) ? "[ven-w]" : "\0017[ven-k]";
}

}  // namespace vemo::vcodec

// Prints exactly `format` after the prefix and the tag, through `printer`. The macros below end the line themselves.
#define VEN_PRINT_THROUGH(printer, row, level, prefix, format, ...)                             \
    VEMO_LOG_THROUGH_IF(printer, ::vemo::vcodec::LogEnabled(row, level), prefix "[%s] " format, \
                        ::vemo::vcodec::LogFilter(row).tag __VA_OPT__(, ) __VA_ARGS__)
#define VEN_PRINT(...) VEN_PRINT_THROUGH(::vemo::Printer::kPlain, __VA_ARGS__)

#define VEN_ERROR(row, format, ...) VEN_PRINT(row, ::vemo::vcodec::kLogError, "[ven-e]", format "\n", __VA_ARGS__)
#define VEN_WARN(row, format, ...) VEN_PRINT(row, ::vemo::vcodec::kLogWarning, "[ven-w]", format "\n", __VA_ARGS__)
#define VEN_INFO(row, format, ...) VEN_PRINT(row, ::vemo::vcodec::kLogInfo, "[ven-i]", format "\n", __VA_ARGS__)
#define VEN_DEBUG(row, format, ...) VEN_PRINT(row, ::vemo::vcodec::kLogDebug, "[ven-d]", format "\n", __VA_ARGS__)
// An error through a Printer that the caller chose.
#define VEN_ERROR_THROUGH(printer, row, format, ...) \
    VEN_PRINT_THROUGH(printer, row, ::vemo::vcodec::kLogError, "[ven-e]", format "\n", __VA_ARGS__)

// The same through the rate limit, for a message that a node's reader or writer can repeat at will.
#define VEN_NODE_PRINT(...) VEN_PRINT_THROUGH(::vemo::Printer::kLimited, __VA_ARGS__)

#define VEN_NODE_ERROR(...) VEN_ERROR_THROUGH(::vemo::Printer::kLimited, __VA_ARGS__)
#define VEN_NODE_WARN(row, format, ...) \
    VEN_NODE_PRINT(row, ::vemo::vcodec::kLogWarning, "[ven-w]", format "\n", __VA_ARGS__)

// Printed at every level.
#define VEN_MESSAGE_THROUGH(printer, row, format, ...) \
    VEMO_PRINT(printer, "[ven-m][%s] " format "\n", ::vemo::vcodec::LogFilter(row).tag __VA_OPT__(, ) __VA_ARGS__)
#define VEN_MESSAGE(...) VEN_MESSAGE_THROUGH(::vemo::Printer::kPlain, __VA_ARGS__)
#define VEN_NODE_MESSAGE(...) VEN_MESSAGE_THROUGH(::vemo::Printer::kLimited, __VA_ARGS__)

#define VEN_NOTICE(row, format, ...)                                                    \
    do {                                                                                \
        if (::vemo::vcodec::LogEnabled(row, ::vemo::vcodec::kLogWarning)) {             \
            CamOsPrintf("%s[%s] " format "\n", ::vemo::vcodec::NoticePrefix(row),       \
                        ::vemo::vcodec::LogFilter(row).tag __VA_OPT__(, ) __VA_ARGS__); \
        }                                                                               \
    } while (false)
