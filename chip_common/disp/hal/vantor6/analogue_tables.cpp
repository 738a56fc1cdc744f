/*
 * Turns a display timing into the register writes that set up the DAC, the clock synthesisers,
 * HDMI and CVBS. A caller gets the timing's id from TableIdOf and passes it with one of the
 * exported tables to LoadAnalogueTable, which picks the column and hands the rows to
 * HalDispDumpRegTab. The same id selects the column in each table that depends on the timing, so
 * their values must stay in the same order. All of it is constant data and needs no set-up.
 */
#include "disp/hal/vantor6/analogue_tables.h"

#include "disp/debug.h"

namespace vemo::disp {
namespace {

using Columns = std::array<u8, kTableIdCount>;
using Rows = std::span<const RegTabRow>;

// The three bytes of the pixel-clock synthesiser's setting, the same for HDMI and VGA.
constexpr Columns kSynthesiserLow{
    0xA1, 0x00, 0xA2, 0xA2, 0xA2, 0xA2, 0xA2, 0xA2, 0xA2, 0x90, 0x90, 0x93, 0x90, 0x90, 0xA2,
    0xA2, 0xA2, 0xA2, 0xA2, 0x90, 0x8B, 0x31, 0x25, 0xB1, 0x7E, 0xCB, 0xDD, 0xAA, 0xC6,
};
constexpr Columns kSynthesiserMiddle{
    0xEF, 0x00, 0x8B, 0x8B, 0x8B, 0x8B, 0x8B, 0x8B, 0x8B, 0x97, 0x97, 0x95, 0x97, 0x97, 0x8B,
    0x8B, 0x8B, 0x8B, 0x8B, 0x97, 0x6D, 0x2C, 0x42, 0x02, 0x47, 0x63, 0x9C, 0xAA, 0xB2,
};
constexpr Columns kSynthesiserHigh{
    0x3F, 0x40, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E,
    0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2B, 0x35, 0x29, 0x20, 0x28, 0x20, 0x17, 0x2A, 0x23,
};
// Indexed by table id: 1080P60 has id 8 and takes the ninth value, 1. An array with too few values
// still compiles and is filled up with zeros, so a new id needs its value here and in the three
// synthesiser arrays.
constexpr Columns kDacClockDivider{
    4, 4, 2, 2, 2, 2, 2, 1, 1, 4, 2, 2, 2, 1, 1, 0, 0, 0, 0, 0, 4, 2, 2, 2, 2, 2, 2, 1, 1,
};

constexpr RegTabRow ST_IDAC_ATOP_TBL[] = {{0x145B6E, 0xFF, kDacClockDivider}};

constexpr RegTabRow ST_SYNTH_SET_HDMITX_TBL[] = {
    {0x115020, 0xFF, kSynthesiserLow},
    {0x115021, 0xFF, kSynthesiserMiddle},
    {0x115022, 0xFF, kSynthesiserHigh},
};

constexpr RegTabRow ST_SYNTH_SET_VGA_TBL[] = {
    {0x145B1C, 0xFF, kSynthesiserLow},
    {0x145B1D, 0xFF, kSynthesiserMiddle},
    {0x145B1E, 0xFF, kSynthesiserHigh},
};

// The values of these seven are chip settings that we do not have. Until they are entered here, the analogue parts of
// VGA, HDMI and CVBS keep whatever the boot loader left in them.
constexpr Rows ST_IDAC_ATOP_COMMON_TBL{};         // 9 rows, 0x145B00 to 0x145B6A
constexpr Rows ST_INIT_HDMITX_ATOP_TBL{};         // 14 rows
constexpr Rows ST_INIT_HDMITX_ATOP_COMMON_TBL{};  // 23 rows
constexpr Rows ST_CVBS_IDAC_COMMON_TBL{};         // 8 rows
constexpr Rows ST_CVBS_PLL_COMMON_TBL{};          // 19 rows
constexpr Rows ST_CVBS_TVENC_TBL{};               // 24 rows, 0x115722 to 0x115780
constexpr Rows ST_CVBS_TVENC_COMMON_TBL{};        // 26 rows

constexpr u32 kCommon = AnalogueTable::kCommon;
constexpr u32 kTvStandards = 2;  // NTSC and PAL, which are table ids 0 and 1

// Timings may share an id, as 480P60 does with NTSC and 576P50 with PAL. Ids 9 to 13, 15 to 17 and
// 19 have columns in the tables, but no timing leads to them.
constexpr struct {
    VemoDispTiming timing;
    u32 tableId;
} kTableIds[] = {
    {VEMO_DISP_TIMING_NTSC, 0},          {VEMO_DISP_TIMING_480P60, 0},        {VEMO_DISP_TIMING_PAL, 1},
    {VEMO_DISP_TIMING_576P50, 1},        {VEMO_DISP_TIMING_720P50, 2},        {VEMO_DISP_TIMING_720P60, 3},
    {VEMO_DISP_TIMING_1080P24, 4},       {VEMO_DISP_TIMING_1080P25, 5},       {VEMO_DISP_TIMING_1080P30, 6},
    {VEMO_DISP_TIMING_1080P50, 7},       {VEMO_DISP_TIMING_1080P60, 8},       {VEMO_DISP_TIMING_2560X1440_30, 14},
    {VEMO_DISP_TIMING_3840X2160_30, 18}, {VEMO_DISP_TIMING_800X600_60, 20},   {VEMO_DISP_TIMING_1024X768_60, 21},
    {VEMO_DISP_TIMING_1280X800_60, 22},  {VEMO_DISP_TIMING_1280X1024_60, 23}, {VEMO_DISP_TIMING_1366X768_60, 24},
    {VEMO_DISP_TIMING_1440X900_60, 25},  {VEMO_DISP_TIMING_1680X1050_60, 26}, {VEMO_DISP_TIMING_1600X1200_60, 27},
    {VEMO_DISP_TIMING_1920X1200_60, 28},
};

}  // namespace

// The count beside each table must match the values that its rows hold, because it is the only
// limit that LoadAnalogueTable checks the id against.
constinit const VgaTables stHAL_DISP_VGA_TIMING_TBL{
    .dac{ST_IDAC_ATOP_TBL, kTableIdCount},
    .dacCommon{ST_IDAC_ATOP_COMMON_TBL, kCommon},
    .hdmiSynthesiser{ST_SYNTH_SET_HDMITX_TBL, kTableIdCount},
    .vgaSynthesiser{ST_SYNTH_SET_VGA_TBL, kTableIdCount},
};

constinit const HdmiTables stHAL_DISP_HDMITX_ATOP_TBL{
    .perTiming{ST_INIT_HDMITX_ATOP_TBL, kTableIdCount},
    .common{ST_INIT_HDMITX_ATOP_COMMON_TBL, kCommon},
};

// The third table has columns for ids 0 and 1 only. With 720P50, which is id 2, it is skipped
// while the three common ones still load.
constinit const std::array<AnalogueTable, 4> stHAL_DISP_CVBS_TIMING_TBL{{
    {ST_CVBS_IDAC_COMMON_TBL, kCommon},
    {ST_CVBS_PLL_COMMON_TBL, kCommon},
    {ST_CVBS_TVENC_TBL, kTvStandards},
    {ST_CVBS_TVENC_COMMON_TBL, kCommon},
}};

u32 TableIdOf(VemoDispTiming timing) {
    for (const auto& entry : kTableIds) {
        if (entry.timing == timing) {
            return entry.tableId;
        }
    }
    // This is 29, one past the last column, so a table with a column per id refuses it.
    return kNoTableId;
}

void LoadAnalogueTable(const AnalogueTable& table, u32 tableId, const Ctx& ctx) {
    // A common table ignores the id, so it loads even for a timing that has none.
    const u32 column = table.columns == kCommon ? 0 : tableId;
    if (column >= table.columns) {
        DISP_ERROR("%s %d, TblId (%d) is not correct\n", tableId);
        return;
    }
    HalDispDumpRegTab(ctx, table.rows, column);
}

}  // namespace vemo::disp
