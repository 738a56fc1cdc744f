// The names that messages give to the display's values. A value without one is "UNKNOWN".
#pragma once

#include "disp/hal/records.h"

namespace vemo::disp {

const char* NameOf(ObjectType type);
const char* NameOf(VemoDispTiming timing);
const char* NameOf(PixelFormat format);
const char* NameOf(WriteBackFormat format);
const char* NameOf(Compression compression);
const char* NameOf(TileMode mode);
const char* NameOf(Rotation rotation);
const char* NameOf(MemoryKind memory);
const char* NameOf(CapturePoint point);
const char* NameOf(DmaMode mode);
const char* NameOf(AccessMode mode);

const char* CscMatrixName(u32 matrix);
const char* InterfaceName(u32 interfaces);
const char* PqFlagName(u32 flag);
const char* RotationAngleName(Rotation rotation);
const char* TimeZoneName(u32 zone);

}  // namespace vemo::disp
