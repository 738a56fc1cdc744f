// The register tables that set the analogue outputs up for a timing.
#pragma once

#include "disp/hal/reg_access.h"

namespace vemo::disp {

// A table has a column for each table id, or one that all timings share.
constexpr u32 kTableIdCount = 29;
constexpr u32 kNoTableId = kTableIdCount;

struct AnalogueTable {
    static constexpr u32 kCommon = 1;

    std::span<const RegTabRow> rows;
    u32 columns;
};

struct VgaTables {
    AnalogueTable dac;
    AnalogueTable dacCommon;
    AnalogueTable hdmiSynthesiser;
    AnalogueTable vgaSynthesiser;
};

struct HdmiTables {
    AnalogueTable perTiming;
    AnalogueTable common;
};

extern const VgaTables stHAL_DISP_VGA_TIMING_TBL;
extern const HdmiTables stHAL_DISP_HDMITX_ATOP_TBL;
// In the order in which they are written.
extern const std::array<AnalogueTable, 4> stHAL_DISP_CVBS_TIMING_TBL;

u32 TableIdOf(VemoDispTiming timing);

// A table that has no column for the id is reported and skipped.
void LoadAnalogueTable(const AnalogueTable& table, u32 tableId, const Ctx& ctx);

}  // namespace vemo::disp
