// Where the planes are. Each has a bank of its own, followed by one bank for every four of its windows.
#pragma once

#include "rgn/hal/gop.h"
#include "rgn/hal/writer.h"

namespace vemo::rgn {

enum class PlaneKind { Video, Cursor, Ui };

struct Plane {
    u32 bank;
    PlaneKind kind;
};

inline constexpr Plane kPlanes[kGopCount] = {
    {0x1281, PlaneKind::Video},  {0x1284, PlaneKind::Video}, {0x1287, PlaneKind::Video},  {0x1291, PlaneKind::Video},
    {0x1294, PlaneKind::Video},  {0x1297, PlaneKind::Video}, {0x11A1, PlaneKind::Cursor}, {0x11A4, PlaneKind::Ui},
    {0x11B1, PlaneKind::Cursor}, {0x11B4, PlaneKind::Ui},
};

constexpr bool IsUiPlane(u32 gop) {
    return kPlanes[gop].kind == PlaneKind::Ui;
}

// The last register of every bank.
constexpr Reg kDoubleBuffer = Reg::AtOffset(0xFE);

u32 _HalGopIdTransCmdqID(u32 gop);

// Makes the bank's new values take effect with the next frame.
void _HalGopWriteDoubleBuffer(QueuedBank bank);

}  // namespace vemo::rgn
