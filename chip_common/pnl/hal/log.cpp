/*
 * Holds the debug mask and names link types from a table in PnlLinkType's numbering, where 11 is
 * MIPI_DSI and 17 gives UNKNOWN.
 */
#include "pnl/hal/log.h"

namespace vemo::pnl {

constinit LogMask _gu32PnlDbgLevel;

const char* LinkName(u32 linkType) {
    static constexpr const char* kNames[] = {
        "TTL",     "LVDS", "RSDS",     "MINILVDS", "ANALOG_MINILVDS", "DIGITAL_MINILVDS", "MFC",  "DAC_I", "DAC_P",
        "PDPLVDS", "EXT",  "MIPI_DSI", "BT656",    "BT601",           "BT1120",           "sRGB", "MCU",
    };
    return NameOf(kNames, linkType);
}

}  // namespace vemo::pnl
