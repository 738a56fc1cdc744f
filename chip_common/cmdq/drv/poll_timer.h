// From a time to the setting of an engine's poll timer.
#pragma once

#include "cmdq/hal/sequences.h"

namespace vemo::cmdq {

// Takes the engines' clock rate from the device tree, or else assumes 432 MHz, and answers it. Thread context.
u32 ReadEngineClock(u32 engine, const char* caller = __builtin_FUNCTION());

// A time beyond the timer's range (2.4 s at 432 MHz) is cut, with a warning.
PollTimer TimerFor(u32 nanoseconds);

// The same with a count of 16 bits, and the largest of the best ratios in place of the smallest.
PollTimer NarrowTimerFor(u32 nanoseconds);

}  // namespace vemo::cmdq
