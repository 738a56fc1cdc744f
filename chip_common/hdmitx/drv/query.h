// The transmitter's query table, which turns each operation on an instance into KApi_HDMITx_ calls.
#pragma once

#include <array>

#include "base/query_table.h"
#include "hdmitx/drv/context.h"
#include "hdmitx/hal/transmitter.h"

namespace vemo::hdmitx {

enum class QueryId : u32 {
    Init,
    DeInit,
    AttrBegin,
    Attr,
    AttrEnd,
    Signal,
    Mute,
    AnalogDrvCur,
    SinkInfo,
    InfoFrame,
    DebugLevel,
    Hpd,
    ClkSet,
    ClkGet,
    ForceSet,  // these two have empty rows on this chip
    ForceGet,
    Count
};

// The other rows take the exported records.
struct HalHdmitxInfoFrameConfig {
    u8 bEn;
    u32 enType;  // VEMO_HDMITX_INFOFRAME_
    std::array<u8, 128> payload;
    u8 length;
};
VEMO_ASSERT_SIZE(HalHdmitxInfoFrameConfig, 140);

struct ClockConfig {
    ClockState state;
    u32 u32Num;
};
VEMO_ASSERT_SIZE(ClockConfig, 12);

struct ForceConfig {
    u8 bEn;
    VemoHdmitxOutputMode enMode;
};
VEMO_ASSERT_SIZE(ForceConfig, 8);

using Query = QueryCfg<HdmitxCtxEntry>;

// The table answers "not supported" to everything until it is set up.
void HalHdmitxIfInit();
bool HalHdmitxIfDeInit();

// Fills in the query's result and Set function. False only for a null argument. A record of the wrong size is logged
// through `printer`: Printer::kLimited for a node's query.
bool HalHdmitxIfQuery(HdmitxCtxEntry* entry, Query* query, Printer printer = Printer::kPlain);
const char* QueryName(u32 id);

// The GetInfo of the SinkInfo row.
QueryResult AnswerSinkQuestion(HdmitxCtxEntry& entry, VemoHdmitxSinkInfoConfig& info);

// Asks every 10 ms until the condition holds, or for just over `limitMs`. Answers whether it came to hold.
bool PollFor(u32 limitMs, bool (*condition)());

}  // namespace vemo::hdmitx
