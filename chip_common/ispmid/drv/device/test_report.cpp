/*
 * Appends formatted verdict lines to one report file that stays open between commands.
 * ReportFrameStarts turns the interrupt counts and channel 0's frame count into such lines.
 * Callers need not ask whether a report is open, because Report drops the line when none is.
 */
#include "ispmid/drv/device/test_report.h"

#include <string_view>

#include "base/file.h"
#include "ispmid/drv/handler.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kLineBytes = 128;
constexpr u32 kReportMode = 0644;

// By IspIrqCounter.
constexpr const char* kInterruptNames[] = {
    "AE_DONE",
    "AWB_DONE",
    "AWB_ROW_DONE",
    "AF_DONE",
    "MENULOAD_DONE",
    "ISPIF_VSYNC",
    "SW_INT_OUTPUT_DONE",
    "AE_WIN0_DONE",
    "ISP_BUSY_RISING_EDGE",
};

constinit Slot<File> gReport;

const char* Verdict(u32 count) {
    return count != 0 ? "PASS" : "FAIL";
}

}  // namespace

void OpenReport() {
    // A file that failed to open is taken out of the slot again, so a filled slot means a usable
    // file.
    if (!gReport && !gReport.Emplace("unittest.report", CAM_FS_O_RDWR | CAM_FS_O_CREAT, kReportMode)) {
        gReport.Reset();
    }
}

void CloseReport() {
    gReport.Reset();
}

void Report(const char* format, ...) {
    if (!gReport) {
        return;
    }
    char line[kLineBytes];
    CamOsArguments arguments;
    __builtin_va_start(arguments, format);
    CamOsVsnprintf(line, sizeof line, format, arguments);
    __builtin_va_end(arguments);
    // The length comes from the terminated text, so it is right for a cut line too.
    gReport->Write({reinterpret_cast<const u8*>(line), std::string_view(line).size()});
}

void ReportFrameStarts() {
    for (u32 counter = 0; counter < std::size(kInterruptNames); ++counter) {
        const u32 count = DrvIsp_GetIrqsCnt(counter);
        Report("GetIsr %s, Counter = %d; %s\n", kInterruptNames[counter], count, Verdict(count));
    }
    const ChData* data = FindChannel(0);
    // A missing channel counts as zero frames and so gives FAIL.
    const u32 frames = data != nullptr ? static_cast<u32>(data->frameCount) : 0;
    Report("Isp FrameStartProc() Counter : %d, %s\n", frames, Verdict(frames));
}

}  // namespace vemo::ispmid
