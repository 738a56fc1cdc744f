// The chip's identity, pads, GPIOs and I2C buses.
#include <platform/board.h>

#include "platform/host/system.h"

using namespace vemo;
using host::System;

struct CamI2cAdapter {
    u32 bus;
};

namespace {

constexpr CamOsDramInfo kDram{.bytes = 512 << 20, .type = 3, .busWidth = 16};
constexpr int kCoreMillivolts = 900;

// Nine clocks at 400 kHz.
constexpr host::Time kI2cByteTime = std::chrono::nanoseconds(22'500);

sim::Chip& Chip() {
    return System::The().chip;
}

// A function without an entry gets both NONE values, so kdrv_padmux_getmode and kdrv_padmux_getpad
// can read their field without testing for a missing one.
sim::PadTable::Entry PadEntry(u32 function) {
    const auto place = Chip().pads.functions.find(function);
    return place != Chip().pads.functions.end() ? place->second : sim::PadTable::Entry{CAM_PAD_MODE_NONE, CAM_PAD_NONE};
}

// An empty level makes the GPIO an input, and a level makes it an output that drives it. The range
// is checked before the model is touched, and the pin changes before PassWrite.
int SetDirection(u32 gpio, std::optional<bool> level) {
    if (gpio >= sim::Gpios::kCount) {
        return -CAM_EINVAL;
    }
    Chip().gpios.SetOutput(gpio, level);
    System::The().scheduler.PassWrite();
    return 0;
}

bool Exchange(sim::I2cDevice* device, const CamI2cMessage& message) {
    System::The().scheduler.Sleep(kI2cByteTime * (message.length + 1));
    const std::span<u8> bytes(message.data, message.length);
    if (device == nullptr) {
        return false;
    }
    return (message.flags & CAM_I2C_READ) != 0 ? device->Read(message.address, bytes)
                                               : device->Write(message.address, bytes);
}

}  // namespace

u32 CamOsChipId() {
    return Chip().id;
}

u32 CamOsChipRevision() {
    return Chip().revision;
}

u32 Chip_Get_Package_Type() {
    return Chip().packageType;
}

void CamOsGetDramInfo(CamOsDramInfo* info) {
    *info = kDram;
}

// The model's memory has no write buffer.
void Chip_Flush_MIU_Pipe() {}

int get_core_voltage(const char*, int* millivolts) {
    *millivolts = kCoreMillivolts;
    return 0;
}

int kdrv_padmux_active() {
    return Chip().pads.active;
}

int kdrv_padmux_getmode(u32 function) {
    return PadEntry(function).mode;
}

int kdrv_padmux_getpad(u32 function) {
    return PadEntry(function).pad;
}

// The mode goes into modesSet, whereas kdrv_padmux_getmode answers from the functions table, which
// this call leaves alone.
int KDrv_GPIO_PadVal_Set(u8 pad, u32 mode) {
    Chip().pads.modesSet[pad] = mode;
    return 0;
}

int CamGpioRequest(u32 gpio, const char* label) {
    if (gpio >= sim::Gpios::kCount) {
        return -CAM_EINVAL;
    }
    System::The().gpiosHeld.emplace(gpio, label);
    return 0;
}

int camdriver_gpio_request(u32 gpio) {
    return CamGpioRequest(gpio, "camdriver");
}

void camdriver_gpio_free(u32 gpio) {
    System::The().gpiosHeld.erase(gpio);
}

int camdriver_gpio_direction_input(u32 gpio) {
    return SetDirection(gpio, std::nullopt);
}

int camdriver_gpio_direction_output(u32 gpio, int level) {
    return SetDirection(gpio, level != 0);
}

int camdriver_gpio_get(u32 gpio) {
    System::The().scheduler.PassRead();
    // The range test comes first, so the model is not asked for the level of a GPIO out of range;
    // such a GPIO reads as 0.
    return gpio < sim::Gpios::kCount && Chip().gpios.Level(gpio);
}

int camdriver_gpio_to_irq(u32 gpio) {
    return gpio < sim::Gpios::kCount ? static_cast<int>(System::kFirstGpioIrq + gpio) : -CAM_EINVAL;
}

CamI2cAdapter* CamI2cOpen(u32 bus) {
    if (bus >= sim::I2cBuses::kCount) {
        return nullptr;
    }
    auto* adapter = new CamI2cAdapter{bus};
    // The ledger entry pairs this adapter with CamI2cClose, which deletes it only if the ledger
    // still knew it.
    System::The().ledger.Add(adapter, sim::Format("I2C adapter %u", bus));
    return adapter;
}

// Messages go out in order, and the first one that fails ends the transfer, so later ones are not
// sent. Success returns the count, while an injected failure returns -CAM_EIO before anything
// reaches a device.
int CamI2cTransfer(CamI2cAdapter* adapter, CamI2cMessage* messages, u32 count) {
    if (System::The().transfers.FailsNow()) {
        return -CAM_EIO;
    }
    for (const CamI2cMessage& message : std::span(messages, count)) {
        sim::I2cDevice* device = Chip().i2c.At(adapter->bus, message.address);
        if (!Exchange(device, message)) {
            // An adapter lets go of the bus after a missing acknowledge.
            if (device != nullptr) {
                device->Stop();
            }
            return -CAM_ENXIO;
        }
        // The stop comes after the last message alone, so a register address written first and the
        // read that follows stay one transaction. CAM_I2C_NO_STOP leaves even the last one open.
        // The device cannot be null here, since Exchange fails without one.
        if (&message == messages + count - 1 && (message.flags & CAM_I2C_NO_STOP) == 0) {
            device->Stop();
        }
    }
    return static_cast<int>(count);
}

void CamI2cClose(CamI2cAdapter* adapter) {
    if (adapter != nullptr && System::The().ledger.Remove(adapter, "an I2C adapter")) {
        delete adapter;
    }
}
