// How the display uses the PQ driver: load a bin, select a source, apply its tables. Without a bin all else is idle.
#pragma once

#include <optional>
#include <span>

#include "disp/hal/objects.h"

namespace vemo::disp {

void HalDispHpqLoadBin(std::span<const u8> bin);

// The source that suits the device's interface and active size; see KDrv_PQ_GetMatchSoruceType.
std::optional<u16> HalDispHpqGetSourceIdx(const DeviceContain& device);
void HalDispHpqSetSrcId(u16 source);
// A panel that the bin does not have is ignored.
void HalDispHpqSetPnlId(u16 panel);

void HalDispHqpLoadSetting();
// Copies the picture data of the current source if it has some and they fit; answers whether it did.
bool HalDispHpqLoadData(std::span<u8> to);

}  // namespace vemo::disp
