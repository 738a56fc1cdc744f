// Whether a combination of mode, timing, colours and depth suits the sink and the transmitter.
#pragma once

#include "hdmitx/drv/state.h"

namespace vemo::hdmitx {

struct LinkRequest {
    HdmitxMode mode;
    HdmitxDrvTiming timing;
    HdmitxColor in;
    HdmitxColor out;
    HdmitxDepth depth;
};

// Answers HDMITX_ILLEGAL_ bits. Needs no lock: while the task rewrites the sink's record, the answer says so.
u32 KDrv_HDMITx_CheckLegalTiming(const HdmitxDrvState& tx, const LinkRequest& request);

}  // namespace vemo::hdmitx
