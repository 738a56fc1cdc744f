// Registers of an I2C device, in the four combinations of 8- and 16-bit register numbers and values.
#include <platform/board.h>

#include <array>
#include <cstring>
#include <limits>
#include <span>

#include "base/log.h"
#include "base/owner.h"
#include "sensorif/drv/i2c.h"

namespace vemo::sensorif {
namespace {

constexpr bool IsKnown(SensorI2cFormat format) {
    return format <= kSensorI2cA16D16;
}

constexpr bool HasWideRegisters(SensorI2cFormat format) {
    return format == kSensorI2cA16D8 || format == kSensorI2cA16D16;
}

constexpr bool HasWideValues(SensorI2cFormat format) {
    return format == kSensorI2cA8D16 || format == kSensorI2cA16D16;
}

constexpr u16 SevenBitAddress(u32 slave) {
    return static_cast<u16>(slave >> 1);
}

// A register number and the values to write there, each with its high byte first.
class Outgoing {
public:
    Outgoing(u16 reg, SensorI2cFormat format) { Append(reg, HasWideRegisters(format)); }

    void Append(u16 value, bool wide) {
        if (wide) {
            _bytes[_length++] = static_cast<u8>(value >> 8);
        }
        _bytes[_length++] = static_cast<u8>(value);
    }
    CamI2cMessage To(u32 slave) { return {SevenBitAddress(slave), 0, _length, _bytes.data()}; }

private:
    std::array<u8, sizeof(u16) * (1 + kSensorMaxBurst)> _bytes{};
    u16 _length = 0;
};

int Transfer(u32 master, std::span<CamI2cMessage> messages) {
    const Handle<CamI2cAdapter, CamI2cClose> adapter(CamI2cOpen(master));
    if (!adapter) {
        return -1;
    }
    const int count = static_cast<int>(messages.size());
    if (CamI2cTransfer(adapter.Get(), messages.data(), count) != count) {
        CamOsPrintf("i2c-%d timeout\n", master);
        return -1;
    }
    return 0;
}

int Send(u32 master, u32 slave, Outgoing& bytes) {
    CamI2cMessage message = bytes.To(slave);
    return Transfer(master, {&message, 1});
}

int Fetch(u32 master, u32 slave, Outgoing reg, std::span<u8> into) {
    CamI2cMessage messages[] = {
        reg.To(slave),
        {SevenBitAddress(slave), CAM_I2C_READ, static_cast<u16>(into.size()), into.data()},
    };
    return Transfer(master, messages);
}

}  // namespace

extern "C" int WriteRegisterPair(u32 master, u32 slave, u16 reg, u16 value, SensorI2cFormat format) {
    if (!IsKnown(format)) {
        return -1;
    }
    Outgoing bytes(reg, format);
    bytes.Append(value, HasWideValues(format));
    return Send(master, slave, bytes);
}

extern "C" int ReadRegisterPair(u32 master, u32 slave, u16 reg, u16* value, SensorI2cFormat format) {
    std::array<u8, 2> bytes{};
    const std::span<u8> lowEnd = std::span(bytes).last(HasWideValues(format) ? 2 : 1);
    if (!IsKnown(format) || Fetch(master, slave, {reg, format}, lowEnd) != 0) {
        return -1;
    }
    *value = static_cast<u16>(bytes[0] << 8 | bytes[1]);
    return 0;
}

int WriteRegisterBurst(u32 master, u32 slave, u16 reg, const u8* data, u32 count, SensorI2cFormat format) {
    if (!IsKnown(format) || count > kSensorMaxBurst) {
        return -1;
    }
    Outgoing bytes(reg, format);
    for (u32 index = 0; index < count; ++index) {
        u16 value = data[index];
        if (HasWideValues(format)) {
            std::memcpy(&value, data + index * sizeof value, sizeof value);
        }
        bytes.Append(value, HasWideValues(format));
    }
    return Send(master, slave, bytes);
}

extern "C" int ReadRegisterBurst(u32 master, u32 slave, u16 reg, u8* buffer, u32 length, SensorI2cFormat format) {
    if (!IsKnown(format) || HasWideValues(format) || length > std::numeric_limits<u16>::max()) {
        return -1;
    }
    return Fetch(master, slave, {reg, format}, {buffer, length});
}

}  // namespace vemo::sensorif
