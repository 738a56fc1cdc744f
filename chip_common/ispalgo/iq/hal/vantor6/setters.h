// What some blocks need beyond their items: fields that follow from other fields and from the frame, and MLOAD tables.
// IspRegSet calls these after it has written the items.
#pragma once

#include "ispalgo/iq/context.h"
#include "ispalgo/iq/hal/vantor6/image.h"

namespace vemo::iq {

void IspRegSetBNR(IqContext& ctx, Image image);
void IspRegSetNR3D(IqContext& ctx, Image image);
void IspRegSetSpikeNR(IqContext& ctx, Image image);
void IspRegSetYEE(IqContext& ctx, Image image);
void IspRegSetGNR(IqContext& ctx, Image image);

void IspRegSetOBC(IqContext& ctx, Image image);
void IspRegSetPFC(IqContext& ctx, Image image);
void IspRegSetHDR(IqContext& ctx, Image image);

void IspRegSetLSC(IqContext& ctx, Image image);
void IspRegSetALSC(IqContext& ctx, Image image);
void IspRegSetSDC(IqContext& ctx, Image image);
void IspRegSetWDRLOC(IqContext& ctx, Image image);

// Copy the block's current tables into the MLOAD area, and mark them changed.
void IspMLoadSetALSC(IqContext& ctx);
void IspMLoadSetSDC(IqContext& ctx);
void IspMLoadSetWDRLOC(IqContext& ctx);
void IspMLoadSetGAMA_C2A_ISP(IqContext& ctx);
void IspMLoadSetYUVGAMA(IqContext& ctx);

}  // namespace vemo::iq
