// The write handler of the device files that take one line of test commands.
#pragma once

#include "base/log.h"
#include "base/tokeniser.h"
#include "base/user.h"

namespace vemo {

constexpr size_t kLongestTextCommand = 255;

// Fetches the line, announces it in the name of `handler` if `verbose`, and hands it to `run`. A longer line is
// refused, since what is left of it could mean something else. A writer can repeat a line at will, so the two messages
// go through `printer`, the limit of the device's handler.
template <void (*run)(const char* line)>
long ServeTextCommand(const char* handler, Printer printer, bool verbose, const CamUserMemory* buffer, size_t size) {
    constexpr size_t kLongestKeyword = 31;
    if (size > kLongestTextCommand) {
        return -CAM_EINVAL;
    }
    const UserText<kLongestTextCommand> line(buffer, size);
    if (!line) {
        VEMO_LOG_THROUGH_IF(printer, verbose, "[%s] copy user data failed!!!\n", handler);
        return -CAM_EFAULT;
    }
    const std::string_view keyword = Words<1>(line.View())[0];
    VEMO_LOG_THROUGH_IF(printer, verbose, "[%s] CMD : %.*s\n", handler,
                        static_cast<int>(std::min(keyword.size(), kLongestKeyword)), keyword.data());
    run(line.CStr());
    return static_cast<long>(size);
}

}  // namespace vemo
