// LDC's messages: errors in red and notices in yellow.
#pragma once

#include "base/log.h"

#define LDC_PRINT_THROUGH(printer, colour, format, ...) \
    VEMO_PRINT(printer, VEMO_WARNING colour("[%s @ %d] " format "\r\n"), __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define LDC_ERROR(...) LDC_PRINT_THROUGH(::vemo::Printer::kPlain, VEMO_RED, __VA_ARGS__)
#define LDC_NOTICE(...) LDC_PRINT_THROUGH(::vemo::Printer::kPlain, VEMO_YELLOW, __VA_ARGS__)
