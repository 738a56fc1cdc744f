/*
 * Moves register addresses into the mapped CPU window, whose base the whole program shares. Reads
 * always go through, while both masked writes are dropped without notice as long as
 * g_bDisableRegWrite is set.
 */
#include "hdmitx/hal/vantor6/banks.h"

#include "hdmitx/hal/transmitter.h"

namespace vemo::hdmitx {
namespace {

constinit u32 _gPM_MapBase = CAM_BUS_BASE;

u32 InWindow(u32 address) {
    return AddressOfCpu(_gPM_MapBase) + address;
}

}  // namespace

constinit bool g_bDisableRegWrite = false;

void Vemo_HDMITx_SetIOMapBase(u64 base) {
    _gPM_MapBase = static_cast<u32>(base);
}

u16 Vemo_HDMITx_Read(u32 address) {
    return CpuAccess::Read(InWindow(address));
}

void Vemo_HDMITx_Mask_Write(u32 address, u16 mask, u16 value) {
    if (!g_bDisableRegWrite) {
        // The accessor takes value before mask, the reverse of this function's own order.
        CpuAccess::Write(InWindow(address), value, mask);
    }
}

u8 Vemo_HDMITx_ReadByte(u32 address) {
    return CpuByteAccess::ReadByte(InWindow(address));
}

void Vemo_HDMITx_Mask_WriteByte(u32 address, u8 mask, u8 value) {
    if (!g_bDisableRegWrite) {
        CpuByteAccess::WriteByte(InWindow(address), value, mask);
    }
}

}  // namespace vemo::hdmitx
