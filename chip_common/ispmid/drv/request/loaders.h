// Turn a tuning API bin, or a unit's calibration blob, into requests. Both are in memory, at any address.
// Frames may be processed between two requests; the core mutex must not be held.
#pragma once

#include <vemo/types.h>

#include <optional>
#include <span>

namespace vemo::ispmid {

// Runs every record that bears the file's key, and answers the first failure. A file that is cut short, damaged, of
// another major version or not the caller's answers -1 and runs nothing. A `userKey` of 0 accepts any file.
s32 KI_ISP_ALGO_API_CmdLoadBinFile(u32 device, u32 channel, std::span<const u8> image, u32 userKey);

enum CalibrationItem : u32 { kCalibrateAwb, kCalibrateObc, kCalibrateSdc, kCalibrateAlsc, kCalibrateLsc };

// Answers as the request does, but -1 for a blob that is cut short or damaged. <vemo/calibration.h> has the layouts.
s32 KI_ISP_ALGO_API_CmdLoadCaliData(u32 device, u32 channel, std::span<const u8> blob, u32 item);

// The CalibrationItem that a request id stands for.
std::optional<u32> CalibrationItemOf(u32 id);

}  // namespace vemo::ispmid
