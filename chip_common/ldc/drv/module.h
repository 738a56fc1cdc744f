// What LDC takes from the device tree and from the module's parameters.
#pragma once

#include "base/device_tree.h"

namespace vemo::ldc {

DeviceNode NodeOf(u32 deviceId);
// The register address of the device's first register.
std::optional<u32> DRV_LDC_DevGetResourceBank(u32 deviceId);
std::optional<u32> DRV_LDC_DevGetResourceIrq(u32 deviceId);

u32 DRV_LDC_GetMaskTblEn();

}  // namespace vemo::ldc
