// Read before GoogleTest's own sources. No test streams its results to a socket, and the code that could would link
// getaddrinfo into the statically linked ARM programs, which the linker warns of at each of them.
#pragma once

#include "gtest/internal/gtest-port.h"

#undef GTEST_CAN_STREAM_RESULTS_
#define GTEST_CAN_STREAM_RESULTS_ 0
