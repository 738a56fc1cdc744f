// The panel's query table: the one way into its register layer.
#pragma once

#include "base/query_table.h"
#include "pnl/hal/context.h"

namespace vemo::pnl {

enum class QueryId : u32 {
    Param,
    MipiDsiParam,
    Ssc,
    Timing,
    Power,
    BackLightOnOff,
    BackLightLevel,
    Current,
    TestPattern,
    ClockSet,
    ClockGet,
    Init,
    UnifiedParam,
};

using Query = QueryCfg<PnlCtxEntry>;

extern const QueryTable<PnlCtxEntry> gpPnlCbTbl;

bool HalPnlIfInit();
bool HalPnlIfDeInit();
// False only without a live instance; the outcome is in the query.
bool HalPnlIfQuery(PnlCtxEntry* instance, Query& query);

}  // namespace vemo::pnl
