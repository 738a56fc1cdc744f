// Two ordinary panels, and an instance to drive one with.
#pragma once

#include <vemo/pnl.h>

#include "sim/panel.h"
#include "tests/support/board.h"

namespace vemo::test {

inline constexpr VemoPnlParamConfig kParallelPanel{
    .u16HSyncWidth = 48,
    .u16HSyncBackPorch = 40,
    .u16VSyncWidth = 3,
    .u16VSyncBackPorch = 29,
    .u16Width = 800,
    .u16Height = 480,
    .u16HTotal = 1056,
    .u16VTotal = 525,
    .u16Dclk = 33,
};

// 1000 x 1000 in all, on one lane with 24 bits a pixel: 24 Mbit/s for each frame a second.
inline constexpr VemoPnlDsiLink kDsiLink{
    .u16HActive = 900,
    .u16HPW = 10,
    .u16HBP = 20,
    .u16HFP = 70,
    .u16VActive = 970,
    .u16VPW = 4,
    .u16VBP = 16,
    .u16VFP = 10,
    .u16Fps = 30,
    .enLaneNum = 1,
    .enFormat = VEMO_PNL_DSI_RGB888,
    .enCtrlMode = VEMO_PNL_DSI_SYNC_PULSE,
};

// It stays until the unload.
inline PnlCtxEntry* CreatePanel(u32 link, s16 id = 0) {
    PnlCtxEntry* instance = nullptr;
    VemoPnlCreateInstanceEx(&instance, link, id);
    return instance;
}

}  // namespace vemo::test
