// Lets a shared helper print in the name of the function that called it.
#pragma once

#include "base/log.h"

namespace vemo {

// Take it as a last parameter, `Caller caller = {}`.
struct Caller {
    constexpr Caller(const char* callerFunction = __builtin_FUNCTION(), int callerLine = __builtin_LINE())
        : function(callerFunction), line(callerLine) {}

    const char* function;
    int line;
};

}  // namespace vemo

// An error in red, whose format opens with the "%s" and "%d" of the caller's function and line.
#define VEMO_ERROR_AS(caller, format, ...) \
    CamOsPrintf(VEMO_RED(format), (caller).function, (caller).line __VA_OPT__(, ) __VA_ARGS__)
