// The part of the WDR block that the register image does not cover.
#include "isp/hal/engines.h"
#include "isp/hal/vantor6/fields.h"
#include "isp/hal/vantor6/handle.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

constexpr Flag kMultipleFrames{Offset(0x00), Bit(5)};
constexpr Field<> kLastColumn{Offset(0x16), kCoordinate};
constexpr Field<> kLastLine{Offset(0x18), kCoordinate};
constexpr AddressField kTableAddress{Offset(0xFC), 31};

}  // namespace

void ISP_WDRSetWdrMloadBuffer(IspHalHandle& hal, BusAddr address) {
    SetAddress(hal.wdr, kTableAddress, address);
}

// The registers hold the last position, counted from 0, so a 1920 x 1080 frame is stored as 1919
// and 1079. Both sizes must be at least 1: the subtraction is unsigned, and 0 would wrap round to
// the largest u32 before the field gets it.
void ISP_WDRSetWdrGlobalSize(IspHalHandle& hal, u32 width, u32 height) {
    hal.wdr.Set(kLastColumn, width - 1);
    hal.wdr.Set(kLastLine, height - 1);
}

void ISP_WDRMultipleFrameEnable(IspHalHandle& hal, bool on) {
    hal.wdr.Set(kMultipleFrames, on);
}

s32 ISP_WDRReadDefogStatis(void* statistics) {
    if (statistics == nullptr) {
        ISP_ERROR("[%s] line:0x%d error.\n", __func__, __LINE__);
        return -1;
    }
    return 0;
}

}  // namespace vemo::isp
