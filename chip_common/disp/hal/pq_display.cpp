/*
 * Translates the display's device state into calls on the PQ driver, for the main window and bin 0
 * only. Load the bin first, then select source and panel, and only then load settings or picture
 * data, because both use the current selection. Loading a bin sets the panel back to 0.
 */
#include "disp/hal/pq_display.h"

#include "disp/debug.h"
#include "disp/hal/pq_driver.h"
#include "disp/hal/pq_sources.h"

namespace vemo::disp {
namespace {

constexpr u16 kPictureIp = 1;

// The bin numbers the interfaces from 1, in this order.
constexpr std::array<u32, 10> kPqInterfaces{
    VEMO_DISP_INTF_HDMI,  VEMO_DISP_INTF_VGA, VEMO_DISP_INTF_CVBS,    VEMO_DISP_INTF_BT1120, VEMO_DISP_INTF_BT656,
    VEMO_DISP_INTF_BT601, VEMO_DISP_INTF_TTL, VEMO_DISP_INTF_MIPIDSI, VEMO_DISP_INTF_MCU,    VEMO_DISP_INTF_SRGB,
};

// HDMI wins over whatever is combined with it: HDMI with VGA gives 1. Another combination, such as
// VGA with CVBS, equals no entry and gives kAnyInterface, while CVBS alone gives 3.
u8 _HalDispHpqTransInterface(u32 interfaces) {
    const u32 leading = (interfaces & VEMO_DISP_INTF_HDMI) != 0 ? u32{VEMO_DISP_INTF_HDMI} : interfaces;
    for (u8 index = 0; index < kPqInterfaces.size(); ++index) {
        if (kPqInterfaces[index] == leading) {
            return index + 1;
        }
    }
    return PqSourceKey::kAnyInterface;
}

}  // namespace

void HalDispHpqLoadBin(std::span<const u8> bin) {
    PQInitInfo init{.hasBins = true, .bins{}};
    // The other slots stay empty, and the driver passes over them.
    init.bins[0] = {.id = 0, .bin = bin};
    KDrv_PQ_Init(init);
    KDrv_PQ_InitSourceTypeTable();
}

std::optional<u16> HalDispHpqGetSourceIdx(const DeviceContain& device) {
    return KDrv_PQ_GetMatchSoruceType({
        .device = device.id == 1,
        .interface = _HalDispHpqTransInterface(device.interfaces),
        .width = device.timing.config.horizontal.active,
        .height = device.timing.config.vertical.active,
    });
}

void HalDispHpqSetSrcId(u16 source) {
    if (IsPqInitialised()) {
        KDrv_PQ_SetSrcType(kPqMainWindow, source);
    }
}

void HalDispHpqSetPnlId(u16 panel) {
    // Without a parsed bin the number of panels is 0, so no panel is accepted.
    if (panel < KDrv_PQ_GetPnlNum()) {
        KDrv_PQ_SetPnlId(kPqMainWindow, static_cast<u8>(panel));
    }
}

void HalDispHqpLoadSetting() {
    KDrv_PQ_LoadSettings(kPqMainWindow);
}

bool HalDispHpqLoadData(std::span<u8> to) {
    // The table index depends on the source and panel set before this call.
    const u8 tableIndex = KDrv_PQ_GetTableIndex(kPqMainWindow, kPictureIp);
    DISP_TRACE(kTraceColor, "%s %d, TblIdx:%d\n", tableIndex);
    return KDrv_PQ_LoadTableData(kPqMainWindow, tableIndex, kPictureIp, to);
}

}  // namespace vemo::disp
