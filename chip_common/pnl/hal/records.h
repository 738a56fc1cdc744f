// The register layer's records. Where one has the layout of the upper layer's, only some of its values differ.
#pragma once

#include <vemo/pnl.h>

#include <array>

namespace vemo::pnl {

enum PnlLinkType : u32 {
    kLinkTtl = 0,
    kLinkMipiDsi = 11,
    kLinkBt656 = 12,
    kLinkBt601 = 13,
    kLinkBt1120 = 14,
    kLinkSerialRgb = 15,
    kLinkMcu = 16,
    kLinkLast = 17,
};

enum ChannelSource : u8 { kFromNothing, kFromBlue, kFromGreen, kFromRed };

using HalPnlParamConfig = VemoPnlParamConfig;
using HalPnlSscConfig = VemoPnlSscConfig;
using HalPnlTimingConfig = VemoPnlTimingConfig;
using HalPnlTestPatConfig = VemoPnlTestPatConfig;

struct HalPnlMipiDsiConfig {
    VemoPnlDsiLink link;
    std::array<u32, VEMO_PNL_DSI_CHANNELS> aenChSel;
    const u8* pu8CmdBuf;
    u32 u32CmdBufSize;
    u8 keptByte;
    u16 keptWords[3];
    u16 u16LpllSkew;
    u8 au8PolCh[VEMO_PNL_DSI_CHANNELS];
    u32 enPacketType;
};
VEMO_ASSERT_SIZE32(HalPnlMipiDsiConfig, 96);

struct HalPnlUnifiedParamConfig {
    u32 unreadHead;
    u32 enLinkType;
    VemoPnlUnifiedFlags flags;
    VemoPnlUnifiedTiming timing;
    VemoPnlPolarity polarity;
    VemoPnlSwap swap;
    u32 enRgbMode;
    u32 keptAfterRgbMode;
    u16 u16SscStep;
    u16 u16SscSpan;
    u16 u16PadMode;
    VemoPnlMcuSignals mcuSignals;
    VemoPnlMcuConfig mcu;
    u8 u8Dswap;
    u32 enRgbDtype;  // an RGB data-type code, or 16 * YUV order + 15
    u32 enDeltaOddOrder;
    u32 enDeltaEvenOrder;
    HalPnlMipiDsiConfig dsi;
};
VEMO_ASSERT_SIZE32(HalPnlUnifiedParamConfig, 224);
VEMO_ASSERT_OFFSET32(HalPnlUnifiedParamConfig, dsi, 128);

// The panel has no clocks of its own, so the count is 0. The same word then serves the DSI clock's selection.
struct ClockConfig {
    u32 count;
};

}  // namespace vemo::pnl
