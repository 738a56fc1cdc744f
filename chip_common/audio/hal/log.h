// The audio block's messages. They have no switch.
#pragma once

#include <string_view>

#include "base/log.h"

// A message of the register layer that names its function and source line, whose format begins with both.
#define AUDIO_HAL_LOG_THROUGH(printer, format, ...)                                              \
    do {                                                                                         \
        static_assert(std::string_view(format).starts_with("[AUDIO HAL]Function - %s # %d - ")); \
        VEMO_PRINT(printer, format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__);              \
    } while (false)
#define AUDIO_HAL_LOG(format, ...) AUDIO_HAL_LOG_THROUGH(::vemo::Printer::kPlain, format __VA_OPT__(, ) __VA_ARGS__)
