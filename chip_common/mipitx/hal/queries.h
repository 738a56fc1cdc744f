// The instance, and the query table through which it reaches the register layer.
#pragma once

#include "base/memory.h"
#include "base/query_table.h"
#include "mipitx/hal/transmitter.h"

namespace vemo::mipitx {

// The records that were last accepted.
struct MipiTxCsiVemoCtx {
    HalMipiTxCsiParamConfig param;
    MipiTxCsiTimingConfig timing;
    MipiTxCsiProcessConfig process;
};

}  // namespace vemo::mipitx

struct MipiTxCsiCtxEntry {
    vemo::Owned<vemo::mipitx::MipiTxCsiVemoCtx> pVemoCtx;
    vemo::Owned<vemo::mipitx::MipiTxCsiHalCtx> pHalCtx;
};

namespace vemo::mipitx {

enum class QueryId : u32 { Param, MipiTiming, Process };

using Query = QueryCfg<MipiTxCsiCtxEntry>;

extern const QueryTable<MipiTxCsiCtxEntry> gpMipiTxCsiCbTbl;

// The first call, and the first after HalMipiTxCsiIfDeInit, sets the hardware up.
void HalMipiTxCsiIfInit();
void HalMipiTxCsiIfDeInit();
// False only without an instance; the outcome is in the query.
bool HalMipiTxCsiIfQuery(MipiTxCsiCtxEntry* instance, Query& query);

}  // namespace vemo::mipitx
