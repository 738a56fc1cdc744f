/*
 * Decodes an I2C bus from level changes on its two lines. Rising clocks sample the data line and
 * falling ones drive it, so the slave's bits change while the clock is low. A start begins an
 * address byte, the eighth falling edge brings the acknowledge, and the ninth moves on to
 * _nextPhase through BeginByte.
 */
#include "sim/i2c_pin_slave.h"

namespace vemo::sim {
namespace {

constexpr u32 kDataClocks = 8;

}  // namespace

I2cPinSlave::I2cPinSlave(Gpios& gpios, u32 sda, u32 scl, I2cByteDevice& device)
    : _gpios(gpios), _sda(sda), _scl(scl), _device(device) {
    // The lines go high before the hooks exist, so this does not count as a stop.
    gpios.SetInput(sda, true);
    gpios.SetInput(scl, true);
    gpios.OnChange(sda, [this](bool level) { OnData(level); });
    gpios.OnChange(scl, [this](bool level) { level ? OnClockRising() : OnClockFalling(); });
}

// While the clock is high, a falling data line is a start and a rising one a stop.
void I2cPinSlave::OnData(bool level) {
    if (!_gpios.Level(_scl)) {
        return;
    }
    // A repeated start does not call Stop, so the device keeps its segment or similar state across
    // it.
    _phase = level ? Phase::Ignoring : Phase::Address;
    _clocks = 0;
    if (level) {
        _device.Stop();
    }
}

void I2cPinSlave::OnClockRising() {
    const bool level = _gpios.Level(_sda);
    const bool acknowledgeClock = ++_clocks > kDataClocks;
    if (_phase == Phase::Giving && acknowledgeClock) {
        _nextPhase = level ? Phase::Ignoring : Phase::Giving;
    } else if (_phase != Phase::Giving && !acknowledgeClock) {
        _byte = _byte << 1 | level;
    }
}

void I2cPinSlave::OnClockFalling() {
    if (_phase == Phase::Ignoring) {
        return;
    }
    if (_clocks > kDataClocks) {
        BeginByte();
    }
    if (_phase == Phase::Giving) {
        // On the eighth fall the line is released for the master's acknowledge; before that, count
        // 0 puts out bit 7 and count 7 bit 0.
        _gpios.SetInput(_sda, _clocks == kDataClocks || BitOf(_byte, kDataClocks - 1 - _clocks));
    } else if (_clocks == kDataClocks) {
        Acknowledge();
    }
}

void I2cPinSlave::Acknowledge() {
    // An address byte of 0xA1 is a read from 0x50.
    const bool read = _phase == Phase::Address && BitOf(_byte, 0);
    const bool accepted = _phase == Phase::Address ? _device.Select(_byte >> 1, read) : _device.Take(_byte);
    const Phase following = read ? Phase::Giving : Phase::Taking;
    _nextPhase = accepted ? following : Phase::Ignoring;
    _gpios.SetInput(_sda, !accepted);
}

void I2cPinSlave::BeginByte() {
    _gpios.SetInput(_sda, true);
    _phase = _nextPhase;
    _clocks = 0;
    if (_phase == Phase::Giving) {
        _byte = _device.Give();
    }
}

}  // namespace vemo::sim
