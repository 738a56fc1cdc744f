// The operations of an I2cHandle, and the exported access to a single register.
#include "sensorif/drv/i2c.h"

#include <vemo/sensor.h>

#include <algorithm>
#include <array>
#include <span>

#include "sensorif/drv/log.h"
#include "sensorif/hal/board.h"

namespace vemo::sensorif {
namespace {

// Drivers may call these with any handle, so the master is bound into the function and not kept in the record.
template <u32 kMaster>
struct Master {
    // The adapter is opened for each transfer.
    static int DrvSensorI2COpen(I2cHandle*, const SensorI2cCfg*) { return 0; }
    static int DrvSensorI2CClose(I2cHandle*, const SensorI2cCfg*) { return 0; }

    static int DrvSensorI2CWrite(I2cHandle*, const SensorI2cCfg* cfg, u16 reg, u16 value) {
        return WriteRegisterPair(kMaster, cfg->slave, reg, value, cfg->format);
    }

    static int DrvSensorI2CRead(I2cHandle*, const SensorI2cCfg* cfg, u16 reg, u16* value) {
        return ReadRegisterPair(kMaster, cfg->slave, reg, value, cfg->format);
    }

    static int DrvSensorI2CArrayWrite(I2cHandle* i2c, const SensorI2cCfg* cfg, const SensorRegPair* pairs, u32 count) {
        for (const SensorRegPair& pair : std::span(pairs, count)) {
            if (const int result = DrvSensorI2CWrite(i2c, cfg, pair.reg, pair.value); result != 0) {
                return result;
            }
        }
        return 0;
    }

    static int DrvSensorI2CArrayRead(I2cHandle* i2c, const SensorI2cCfg* cfg, SensorRegPair* pairs, u32 count) {
        for (SensorRegPair& pair : std::span(pairs, count)) {
            if (const int result = DrvSensorI2CRead(i2c, cfg, pair.reg, &pair.value); result != 0) {
                return result;
            }
        }
        return 0;
    }

    static int DrvSensorI2CBurstWrite(I2cHandle*, const SensorI2cCfg* cfg, const SensorI2cBurst* burst, u32 count) {
        return WriteRegisterBurst(kMaster, cfg->slave, burst->reg, burst->data, count, cfg->format);
    }

    static int DrvSensorI2CBurstRead(I2cHandle*, const SensorI2cCfg* cfg, const SensorI2cBurst* burst, u32 count) {
        return ReadRegisterBurst(kMaster, cfg->slave, burst->reg, burst->data, count, cfg->format);
    }

    static constexpr I2cHandle kOperations{
        .open = DrvSensorI2COpen,
        .close = DrvSensorI2CClose,
        .write = DrvSensorI2CWrite,
        .read = DrvSensorI2CRead,
        .arrayWrite = DrvSensorI2CArrayWrite,
        .burstWrite = DrvSensorI2CBurstWrite,
        .burstRead = DrvSensorI2CBurstRead,
        .arrayRead = DrvSensorI2CArrayRead,
    };
};

constexpr std::array kMasters = {Master<0>::kOperations, Master<1>::kOperations, Master<2>::kOperations,
                                 Master<3>::kOperations};

SensorI2cCfg ConfigOf(const SensorI2cReq& request) {
    constexpr u32 kOneOffAccessMode = 1;  // the bus operations read only the format, speed and slave
    constexpr SensorI2cFormat kFormats[2][2] = {{kSensorI2cA8D8, kSensorI2cA8D16}, {kSensorI2cA16D8, kSensorI2cA16D16}};
    return {
        .mode = kOneOffAccessMode,
        .format = kFormats[request.registerBytes != 1][request.dataBytes != 1],
        .speedHz = request.speedHz,
        .slave = static_cast<u16>(request.slave),
    };
}

template <typename Access>
int OnPadsBus(u32 pad, const SensorI2cReq& request, Access access) {
    const SensorI2cCfg cfg = ConfigOf(request);
    I2cHandle i2c{};
    if (DrvSensorI2CAttach(pad, i2c) != 0) {
        return -1;
    }
    i2c.open(&i2c, &cfg);
    const int result = access(i2c, cfg);
    i2c.close(&i2c, &cfg);
    return result;
}

}  // namespace

int DrvSensorI2CAttach(u32 pad, I2cHandle& handle) {
    const u32 master = HalSensorGetI2CMaster(pad).value_or(kMasters.size());
    const bool known = master < kMasters.size();
    I2cHandle attached = known ? kMasters[master] : I2cHandle{};
    std::ranges::copy(handle.reserved, attached.reserved);
    attached.driverData = handle.driverData;
    attached.pad = pad;
    handle = attached;
    if (!known) {
        SNR_INFO("[%s] err not support function\n", __func__);
        return -2;
    }
    return 0;
}

extern "C" int DrvSensorI2cRead(u32 pad, SensorI2cReq* request) {
    u16 value = 0;
    const int result = OnPadsBus(pad, *request, [&](I2cHandle& i2c, const SensorI2cCfg& cfg) {
        return i2c.read(&i2c, &cfg, static_cast<u16>(request->reg), &value);
    });
    request->data = value;
    return result;
}

extern "C" int DrvSensorI2cWrite(u32 pad, const SensorI2cReq* request) {
    return OnPadsBus(pad, *request, [&](I2cHandle& i2c, const SensorI2cCfg& cfg) {
        return i2c.write(&i2c, &cfg, static_cast<u16>(request->reg), static_cast<u16>(request->data));
    });
}

}  // namespace vemo::sensorif
