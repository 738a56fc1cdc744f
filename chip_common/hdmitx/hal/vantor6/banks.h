// The register banks of the transmitter, behind the switch that turns every write off.
#pragma once

#include "base/registers.h"

namespace vemo::hdmitx {

u16 Vemo_HDMITx_Read(u32 address);
void Vemo_HDMITx_Mask_Write(u32 address, u16 mask, u16 value);
u8 Vemo_HDMITx_ReadByte(u32 address);
void Vemo_HDMITx_Mask_WriteByte(u32 address, u8 mask, u8 value);

struct GatedAccess {
    static u16 Read(u32 address) { return Vemo_HDMITx_Read(address); }
    static void Write(u32 address, u16 value, u16 mask) { Vemo_HDMITx_Mask_Write(address, mask, value); }
};

using GatedBank = BasicBank<GatedAccess>;

constexpr GatedBank kTx = GatedBank::Number(0x1459);
constexpr GatedBank kPhy = GatedBank::Number(0x145A);

// Packet contents lie in the transmitter's bank a byte at a time.
inline u8 ReadTxByte(u32 offset) {
    return Vemo_HDMITx_ReadByte(kTx.Address() + offset);
}

inline void WriteTxByte(u32 offset, u32 value, u32 mask = 0xFF) {
    Vemo_HDMITx_Mask_WriteByte(kTx.Address() + offset, static_cast<u8>(mask), static_cast<u8>(value));
}

// Shared by video, audio and packets.
constexpr Reg kLinkControl = Reg::AtIndex(0x01);

}  // namespace vemo::hdmitx
