// The lines of the HDMI connector: GPIOs, the hot-plug interrupt and the I2C adapter.
#include <platform/board.h>

#include <algorithm>
#include <array>
#include <limits>

#include "base/memory.h"
#include "base/thread.h"
#include "hdmitx/debug.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

// One entry for each value of a u8, 256 in all, so a GPIO number of that type cannot index past
// the table.
constexpr u32 kGpioCount = std::numeric_limits<u8>::max() + 1;

constinit Wiring gWiring;
// Tells ReleasePins which GPIOs to give back.
constinit std::array<bool, kGpioCount> gGpiosHeld{};
constinit Slot<Irq> gHotPlugIrq;

// Kept open between transfers: a write without a stop holds the bus for the next one.
constinit CamI2cAdapter* gI2cAdpa = nullptr;

bool TakeGpio(u8 gpio) {
    if (camdriver_gpio_request(gpio) != 0) {
        return false;
    }
    // Marked only after the request succeeds, so a GPIO that was refused here is not freed later.
    gGpiosHeld[gpio] = true;
    return true;
}

void CloseAdapter() {
    if (gI2cAdpa != nullptr) {
        CamI2cClose(std::exchange(gI2cAdpa, nullptr));
    }
}

// Callers pass the address in its eight-bit form, whose lowest bit is the read/write flag. The
// shift drops that bit: 0xA0 becomes 0x50.
constexpr u16 SevenBitAddress(u8 address) {
    return address >> 1;
}

bool Transfer(std::span<CamI2cMessage> messages) {
    const auto count = static_cast<int>(messages.size());
    // Anything short of all the messages counts as failure, as does having no open adapter.
    return gI2cAdpa != nullptr && CamI2cTransfer(gI2cAdpa, messages.data(), count) == count;
}

}  // namespace

const Wiring& BoardWiring() {
    return gWiring;
}

void ReleasePins() {
    // The interrupt goes first, while the GPIO behind it is still held.
    gHotPlugIrq.Reset();
    CloseAdapter();
    for (u32 gpio = 0; gpio < kGpioCount; ++gpio) {
        // The exchange clears each mark as it is read, so a repeated call frees nothing twice.
        if (std::exchange(gGpiosHeld[gpio], false)) {
            camdriver_gpio_free(gpio);
        }
    }
}

}  // namespace vemo::hdmitx

using namespace vemo;
using namespace vemo::hdmitx;

u32 DrvHdmitxOsGpioRequestOutput(u8 gpio) {
    if (!TakeGpio(gpio)) {
        VEMO_ERROR("gpio_request(%d) fail\n", gpio);
        return false;
    }
    // The line starts out low. If this step fails the GPIO stays marked as held, and ReleasePins
    // gives it back.
    if (camdriver_gpio_direction_output(gpio, 0) != 0) {
        VEMO_ERROR("gpio_direction_output (%d) fail\n", gpio);
        return false;
    }
    return true;
}

u32 DrvHdmitxOsGpioRequestInput(u8 gpio) {
    if (!TakeGpio(gpio)) {
        VEMO_ERROR("gpio_request(%d) fail\n", gpio);
        return false;
    }
    if (camdriver_gpio_direction_input(gpio) != 0) {
        VEMO_ERROR("gpio_direction_input (%d) fail\n", gpio);
        return false;
    }
    return true;
}

u32 DrvHdmitxOsSetGpioValue(u8 gpio, u8 level) {
    // Sets direction and level in one call, so a pin that was an input becomes an output.
    return camdriver_gpio_direction_output(gpio, level) == 0;
}

u32 DrvHdmitxOsGetGpioValue(u8 gpio) {
    // Turns the pin into an input before reading it, so a pin that was being driven no longer is.
    camdriver_gpio_direction_input(gpio);
    // A negative result from the platform reads as low.
    return camdriver_gpio_get(gpio) > 0;
}

u32 DrvHdmitxOsGpioIrq(u8 gpio, DrvHdmitxOsIrqHandler handler, u8 enable) {
    // There is a single slot for the interrupt, so switching it off needs neither the GPIO nor the
    // handler.
    if (!enable) {
        gHotPlugIrq.Reset();
        return true;
    }
    if (!TakeGpio(gpio)) {
        VEMO_ERROR("gpio(%d) request fail\n", gpio);
        return false;
    }
    if (camdriver_gpio_direction_input(gpio) != 0) {
        VEMO_ERROR("gpio(%d) direction input fail\n", gpio);
        return false;
    }
    const int irq = camdriver_gpio_to_irq(gpio);
    // A negative number ends the test before the slot is touched. The interrupt fires on the
    // rising edge, when the line goes from low to high.
    if (irq < 0 || gHotPlugIrq.Emplace().Request(irq, handler, "HPD_ISR", nullptr, CAM_IRQF_TRIGGER_RISING) != 0) {
        VEMO_ERROR("giop(%d), can't allocate irq (%d)\n", gpio, irq);
        return false;
    }
    return true;
}

void DrvHdmitxOsSetHpdGpinPin(u8 gpio) {
    gWiring.gu8HpdGpioPin = gpio;
}

u8 DrvHdmitxOsGetHpdGpinPin() {
    return gWiring.gu8HpdGpioPin;
}

void DrvHdmitxOsSetHpdIrq(u8 on) {
    gWiring.g_bHpdIrqEn = on != 0;
}

void DrvHdmitxOsSetSwI2cEn(u8 on) {
    gWiring.gbSwI2cEn = on != 0;
}

void DrvHdmitxOsSetSwI2cPin(u8 sda, u8 scl) {
    gWiring.gu8SwI2cSdaPin = sda;
    gWiring.gu8SwI2cSclPin = scl;
}

void DrvHdmitxOsSetI2cId(u16 bus) {
    gWiring.gu16I2cId = bus;
}

u16 DrvHdmitxOsGetI2cId() {
    return gWiring.gu16I2cId;
}

u32 DrvHdmitxOsSetI2cAdapter(u16 bus) {
    // One adapter is open at a time. If the new one fails to open, none is left and transfers fail
    // until a later call succeeds.
    CloseAdapter();
    gI2cAdpa = CamI2cOpen(bus);
    if (gI2cAdpa == nullptr) {
        CamOsPrintf("%s %d,id:%d Fail\n", __func__, __LINE__, bus);
        return false;
    }
    return true;
}

u32 DrvHdmitxOsSetI2cReadBytes(u8 address, u8 reg, u8* data, u16 length) {
    // The register number is written and the data read back in one transfer. Reading 128 bytes
    // from register 0 at 0xA0 makes a one-byte write and a 128-byte read, both to 0x50.
    CamI2cMessage messages[] = {
        {SevenBitAddress(address), 0, sizeof reg, &reg},
        {SevenBitAddress(address), CAM_I2C_READ, length, data},
    };
    return Transfer(messages);
}

u32 DrvHdmitxOsSetI2cWriteBytes(u8 address, u8 reg, const u8* data, u16 length, u8 stop) {
    const Buffer<u8> bytes(sizeof reg + length);
    // The register byte travels in the same message as the data, and the message length is a u16.
    // A length of 4 gives 5 bytes, while 65535 would give 65536 and is refused.
    if (!bytes || !std::in_range<u16>(bytes.size())) {
        return false;
    }
    bytes[0] = reg;
    std::copy_n(data, length, bytes.begin() + sizeof reg);

    const u16 flags = stop ? 0 : CAM_I2C_NO_STOP;
    CamI2cMessage message{SevenBitAddress(address), flags, static_cast<u16>(bytes.size()), bytes.data()};
    return Transfer({&message, 1});
}
