// The file in which a test run keeps the verdicts of its commands.
#pragma once

#include <platform/os.h>

namespace vemo::ispmid {

// Opening an open report keeps it.
void OpenReport();
void CloseReport();

// Appends a line of at most 127 characters, if the report is open.
void Report(const char* format, ...) CAM_PRINTF_LIKE(1, 2);

// A verdict for each of the ISP's interrupts, and for channel 0's frames: whether any has come. Expects the core mutex.
void ReportFrameStarts();

}  // namespace vemo::ispmid
