// A sensor's tuning file, and the folder that holds it.
#pragma once

#include <vemo/tuning.h>

#include <span>
#include <string_view>

namespace vemo::ispmid {

constexpr u32 kLongestIspRoot = 127;

// Empty until it is set. A longer path is cut.
const char* _GetIspRootPath();
void SetIspRootPath(std::string_view path);

// Reads the start of the pad's file, and answers the bytes read; 0 when there is none.
u32 CameraReadIqData(u32 pad, std::span<u8> buffer);

// Makes a store from the pad's file or, when that is missing or not sound, from the built-in image.
s32 CameraIspAlgo_LoadIQFile(u32 pad, CfgDbgBuf*& store);
void CameraIspAlgo_UnloadIQFile(CfgDbgBuf*& store);

}  // namespace vemo::ispmid
