// Reading and parsing the sink's EDID. Every byte of it comes from outside.
#pragma once

#include "hdmitx/drv/state.h"

namespace vemo::hdmitx {

// Reads the EDID if a hot plug has asked for that, and chooses the output mode and colour from it. False when block 0
// cannot be had; a bad extension is passed over. The checksums are not tested.
bool KDrv_HDMITx_EdidChecking(HdmitxDrvState& tx);

void _KDrv_HDMITX_InitEdidField(HdmitxDrvState& tx);

// False for a malformed block; what came before the fault is kept.
bool _KDrv_HDMITx_ParseCEAExtEdid(HdmitxDrvState& tx, const EdidBlock& block);

// These take a vendor block's payload, and answer whether it has their identifier. Fields beyond its end count as 0.
bool _KDrv_HDMITx_ParseHdmiVSDB(SinkRecord& sink, std::span<const u8> payload);
bool _KDrv_HDMITx_ParseHFVSDB(SinkRecord& sink, std::span<const u8> payload);

// Into the driver's log, if that is on.
void DumpBytes(std::span<const u8> bytes);

}  // namespace vemo::hdmitx
