/*
 * Keeps the parsed bins and the selection of each window, and passes both to the bin look-ups and
 * table loaders. Initialisation fills the bin slots; the setters merely store a choice, and
 * nothing reaches the tables until a load is called. Loads and table look-ups serve only the main
 * window and read bin 0, whatever other slots hold. The state is shared and has no lock here.
 */
#include "disp/hal/pq_driver.h"

namespace vemo::disp {
namespace {

struct WindowState {
    u8 panelId;
    u8 displayType;
    u16 source;
};

// A second source per window, for the deblocking detector of chips that have one. It is only ever cleared.
constinit std::array<u16, kPqWindowCount> _u16PQSrcType_DBK_Detect{};

constinit std::array<PQBinHeaderInfo, kPqBinCount> stPQBinHeaderInfo{};
constinit std::array<WindowState, kPqWindowCount> gWindows{};
constinit bool gInitialised = false;

// The gate for look-ups and loads by window; the plain setters and getters do not pass through it.
bool IsLive(PqWindow window) {
    return gInitialised && window == kPqMainWindow;
}

void LoadBin(const PQBinDesc& descriptor) {
    PQ_PRINT("u8ID=%d \n", descriptor.id);
    if (descriptor.id >= kPqBinCount) {
        return;
    }
    // The slot is overwritten before parsing, so a bin that fails to parse leaves it empty and the
    // earlier bin is gone.
    PQBinHeaderInfo& info = stPQBinHeaderInfo[descriptor.id];
    info.id = descriptor.id;
    info.bin = descriptor.bin;
    if (KDrv_PQBin_Parsing(info)) {
        KDrv_PQBin_LoadCommTable(KDrv_PQBin_GetPanelIdx(kPqMainWindow), info);
    }
}

}  // namespace

bool KDrv_PQ_Init(const PQInitInfo& init) {
    // Must come before the flag is set: on the first run there is nothing to clear and the call
    // does nothing, while on a later run it clears the indexes.
    _KDrv_PQ_Clear_SRAM_Table_Index();
    gInitialised = true;
    // Without bins the driver still counts as initialised, and the slots and selections stay as
    // they were.
    if (!init.hasBins) {
        return true;
    }
    PQ_PRINT("Start PQ Bin Init \n");
    // Set before the bins are loaded, because LoadBin picks the common tables by this panel index.
    // The windows' sources are not reset.
    KDrv_PQBin_SetPanelID(0, kPqMainWindow);
    KDrv_PQBin_SetDisplayType(0, kPqMainWindow);
    for (u32 index = 0; index < kPqBinCount; ++index) {
        if (init.bins[index].bin.empty()) {
            PQ_PRINT("KDrv_PQ_Init()  Error: idx:%d PQ_Bin_BufSize < 0 !!  \r\n", index);
        } else {
            LoadBin(init.bins[index]);
        }
    }
    return true;
}

bool IsPqInitialised() {
    return gInitialised;
}

const PQBinHeaderInfo& MainPqBin() {
    return stPQBinHeaderInfo[0];
}

u16 KDrv_PQ_GetPnlNum() {
    return KDrv_PQBin_GetSourceLutPnlNum(MainPqBin());
}

void KDrv_PQBin_SetPanelID(u8 panel, PqWindow window) {
    gWindows[window].panelId = panel;
}

void KDrv_PQ_SetPnlId(PqWindow window, u8 panel) {
    KDrv_PQBin_SetPanelID(panel, window);
}

void KDrv_PQBin_SetDisplayType(u8 type, PqWindow window) {
    gWindows[window].displayType = type;
}

u8 KDrv_PQBin_GetDisplayType(PqWindow window) {
    return gWindows[window].displayType;
}

u8 KDrv_PQBin_GetPanelIdx(PqWindow window) {
    return static_cast<u8>(gWindows[window].panelId + KDrv_PQBin_GetDisplayType(window));
}

void KDrv_PQ_SetSrcType(PqWindow window, u16 source) {
    gWindows[window].source = source;
}

u16 KDrv_PQ_GetSrcType(PqWindow window) {
    return gWindows[window].source;
}

void KDrv_PQ_DesideSrcType(PqWindow window) {
    KDrv_PQ_SetSrcType(window, 0);
    _u16PQSrcType_DBK_Detect[window] = 0;
}

u8 KDrv_PQ_GetTableIndex(PqWindow window, u16 ip) {
    // This 0 looks the same as table 0, so it does not tell a caller that there is no table.
    if (!IsLive(window)) {
        return 0;
    }
    return static_cast<u8>(
        KDrv_PQBin_GetTableIndex(KDrv_PQ_GetSrcType(window), ip, KDrv_PQBin_GetPanelIdx(window), MainPqBin()));
}

void KDrv_PQ_LoadSettings(PqWindow window) {
    if (IsLive(window)) {
        KDrv_PQBin_LoadTableBySrcType(KDrv_PQ_GetSrcType(window), kAllIps, KDrv_PQBin_GetPanelIdx(window), MainPqBin());
    }
}

// Takes the table index from the caller and ignores the window's source; the panel is still the
// window's own.
void KDrv_PQ_LoadTable(PqWindow window, u16 tableIndex, u16 ip) {
    if (IsLive(window)) {
        KDrv_PQBin_LoadTable(KDrv_PQBin_GetPanelIdx(window), tableIndex, ip, MainPqBin());
    } else if (window == kPqDspyWindow) {
        PQ_PRINT("KDrv_PQ_LoadTable for  PQ_DSPY_WINDOW \r\n");
    }
}

bool KDrv_PQ_LoadTableData(PqWindow window, u16 tableIndex, u16 ip, std::span<u8> to) {
    // If the window is not live, the loader is not called and `to` stays untouched.
    return IsLive(window) && KDrv_PQBin_LoadTableData(KDrv_PQBin_GetPanelIdx(window), tableIndex, ip, MainPqBin(), to);
}

void _KDrv_PQ_Clear_SRAM_Table_Index() {
    if (gInitialised) {
        KDrv_PQBin_Clear_SRAM_Table_Index();
    }
}

}  // namespace vemo::disp
