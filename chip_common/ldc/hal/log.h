// LDC's messages: errors in red and notices in yellow.
#pragma once

#include "base/log.h"

#define LDC_PRINT_THROUGH(print, colour, format, ...) \
    print(VEMO_WARNING colour("[%s @ %d] " format "\r\n"), __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define LDC_ERROR(...) LDC_PRINT_THROUGH(CamOsPrintf, VEMO_RED, __VA_ARGS__)
#define LDC_NOTICE(...) LDC_PRINT_THROUGH(CamOsPrintf, VEMO_YELLOW, __VA_ARGS__)

// The same through the rate limit, for a message that a node's writer can repeat at will.
#define LDC_NODE_ERROR(...) LDC_PRINT_THROUGH(CamOsPrintfRateLimited, VEMO_RED, __VA_ARGS__)
#define LDC_NODE_NOTICE(...) LDC_PRINT_THROUGH(CamOsPrintfRateLimited, VEMO_YELLOW, __VA_ARGS__)
