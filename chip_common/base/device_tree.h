// A block's node in the device tree, and the driver that is bound to it.
#pragma once

#include <platform/device.h>

#include <optional>
#include <span>

#include "base/owner.h"

namespace vemo {

// A missing node is one without properties, interrupts or clocks.
class DeviceNode {
public:
    constexpr DeviceNode(CamDeviceNode* node = nullptr) : _node(node) {}
    explicit DeviceNode(const CamPlatformDevice* device) : _node(CamPlatformDeviceNode(device)) {}
    static DeviceNode Find(const char* compatible) { return CamOfFindCompatibleNode(compatible); }

    explicit operator bool() const { return _node != nullptr; }
    CamDeviceNode* Native() const { return _node; }

    std::optional<u32> U32(const char* property) const {
        u32 value = 0;
        return Read(property, {&value, 1}) ? std::optional(value) : std::nullopt;
    }
    // Leaves the values alone unless the property has enough of them.
    bool Read(const char* property, std::span<u32> values) const {
        return CamOfPropertyReadU32Array(_node, property, values.data(), values.size()) == 0;
    }
    // 0 when there is none.
    u32 IrqNumber(u32 index = 0) const { return CamIrqOfParseAndMap(_node, index); }
    u32 ClockCount() const { return CamOfClkGetParentCount(_node); }
    const char* ClockName(u32 index) const {
        const char* name = CamOfClkGetParentName(_node, index);
        return name != nullptr ? name : "";
    }

private:
    CamDeviceNode* _node;
};

// The registration of a platform driver.
class PlatformDriver {
public:
    // Probes before it returns. Answers 0 or a negated error number.
    int Register(const CamPlatformDriver& driver) {
        Unregister();
        const int result = CamPlatformDriverRegister(&driver);
        if (result == 0) {
            _driver = &driver;
        }
        return result;
    }
    void Unregister() {
        if (_driver != nullptr) {
            CamPlatformDriverUnregister(std::exchange(_driver, nullptr));
        }
    }

private:
    // No destructor, so that it can be a global: a shutdown step unregisters.
    const CamPlatformDriver* _driver = nullptr;
};

}  // namespace vemo
