/*
 * Holds the log switches, and spreads one level over the driver's mask and the DDC, register and
 * OS flags.
 */
#include "hdmitx/debug.h"

#include <vemo/hdmitx_os.h>

namespace vemo::hdmitx {

constinit LogMask _gu32HdmitxDbgLevel;
constinit LogMask gDriverDebug;
constinit bool gRegisterLog = false;
constinit bool gDdcLog = false;
constinit bool _gbHdmitxOsDbgEn = false;

void KDrv_HDMITx_SetDbgLevel(u16 level) {
    gDriverDebug.Set(level);
    // The flags are copies of mask bits, so a change to the mask has to come through here.
    gDdcLog = gDriverDebug.Has(HDMITX_DEBUG_DDC);
    gRegisterLog = gDriverDebug.Has(HDMITX_DEBUG_REGISTERS);
    DrvHdmitxOsSetDebugEnable(gDriverDebug.Has(HDMITX_DEBUG_OS));
}

}  // namespace vemo::hdmitx

void DrvHdmitxOsSetDebugEnable(u8 on) {
    vemo::hdmitx::_gbHdmitxOsDbgEn = on != 0;
}
