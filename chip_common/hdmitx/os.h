// The OS services that are not exported.
#pragma once

#include <vemo/hdmitx_os.h>

#include "base/device_tree.h"

namespace vemo::hdmitx {

constexpr u32 kClockCount = 1;
constexpr u32 kClockHz = 432'000'000;

// How the transmitter is wired on this board.
struct Wiring {
    u8 gu8HpdGpioPin = 0;
    bool g_bHpdIrqEn = false;
    u16 gu16I2cId = 0;
    bool gbSwI2cEn = true;
    u8 gu8SwI2cSdaPin = 88;
    u8 gu8SwI2cSclPin = 87;
};

const Wiring& BoardWiring();

// The platform's object inside an exported record, which has only room for it.
template <typename Object, size_t kWords>
Object& ObjectIn(uintptr_t (&room)[kWords]) {
    static_assert(sizeof(Object) <= sizeof room && alignof(Object) <= alignof(uintptr_t));
    return *reinterpret_cast<Object*>(room);
}

// Starts a timer that was stopped.
bool DrvHdmitxOsStartTimer(DrvHdmitxOsTimer& timer);

// Another node, or none, releases the clock of the earlier one. Answers whether there is one.
bool SetClockNode(DeviceNode node);

// Gives back the hot-plug interrupt, the I2C adapter and every GPIO.
void ReleasePins();

}  // namespace vemo::hdmitx
