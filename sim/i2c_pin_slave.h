// An I2C slave on two GPIOs, for a master that makes its own bits.
#pragma once

#include "sim/core/chip.h"

namespace vemo::sim {

// A device as it sees the bus, a byte at a time. False is a missing acknowledge.
class I2cByteDevice {
public:
    virtual ~I2cByteDevice() = default;
    virtual bool Select(u16 address, bool read) = 0;
    virtual bool Take(u8 byte) = 0;
    virtual u8 Give() = 0;
    virtual void Stop() = 0;
};

// Both lines have pull-ups. A master that drives a line wins over the slave.
class I2cPinSlave {
public:
    I2cPinSlave(Gpios& gpios, u32 sda, u32 scl, I2cByteDevice& device);

private:
    enum class Phase { Ignoring, Address, Taking, Giving };

    void OnData(bool level);
    void OnClockRising();
    void OnClockFalling();
    void Acknowledge();
    void BeginByte();

    Gpios& _gpios;
    u32 _sda;
    u32 _scl;
    I2cByteDevice& _device;

    Phase _phase = Phase::Ignoring;
    Phase _nextPhase = Phase::Ignoring;  // after the acknowledge
    u32 _clocks = 0;                     // of this byte's nine
    u8 _byte = 0;
};

}  // namespace vemo::sim
