// The display's gates and multiplexers in the clock generator. They are always written straight to the bus.
#pragma once

#include "disp/hal/vantor6/writers.h"

namespace vemo::disp {

struct ClockState {
    bool enable;
    u32 source;
};

// A gate bit, 1 to stop the clock, and a source select that starts two bits above it.
struct ClockSetter {
    u32 address;
    u8 gateBit;
    u8 lastSelectBit;

    void operator()(bool enable, u32 source) const;
    // Also clears the bit between gate and select, which inverts the clock.
    void Reset(bool enable, u32 source) const;
    void Gate(bool enable) const;
};

struct ClockGetter {
    ClockSetter clock;

    ClockState operator()() const;
};

inline constexpr ClockSetter HalDispClkSetOdclk0{0x113744, 0, 4};
inline constexpr ClockSetter HalDispClkSetOdclk1{0x113744, 8, 12};
inline constexpr ClockSetter _HalDispClkSetMipiPixelG{0x113746, 0, 3};
inline constexpr ClockSetter _HalDispClkSetMipiPixel{0x113746, 4, 7};
inline constexpr ClockSetter _HalDispClkSetLcdSrc{0x113748, 0, 3};
inline constexpr ClockSetter _HalDispClkSetLcd{0x113748, 8, 11};
inline constexpr ClockSetter HalDispClkSetFpllOdclk0{0x11374A, 0, 3};
inline constexpr ClockSetter HalDispClkSetFpllOdclk1{0x11374A, 4, 7};
inline constexpr ClockSetter HalDispClkSetDma{0x11374A, 8, 11};
inline constexpr ClockSetter _HalDispClkSetHdmi{0x11376A, 0, 3};
inline constexpr ClockSetter _HalDispClkSetTve{0x11376A, 4, 7};
inline constexpr ClockSetter _HalDispClkSetDac{0x11376C, 0, 3};
inline constexpr ClockSetter _HalDispClkSetDacWaff{0x11376C, 4, 7};
inline constexpr ClockSetter _HalDispClkSetMipiTxDsiApb{0x11376E, 0, 3};
inline constexpr ClockSetter HalDispClkSetMop0{0x10388E, 0, 4};
inline constexpr ClockSetter HalDispClkSetMop1{0x10388E, 8, 12};
inline constexpr ClockSetter HalDispClkSetDisp432{0x103890, 8, 11};
inline constexpr ClockSetter HalDispClkSetDisp216{0x103890, 12, 15};
inline constexpr ClockSetter HalDispClkSetDispPixel0{0x103892, 0, 5};
inline constexpr ClockSetter HalDispClkSetDispPixel1{0x103892, 8, 13};
inline constexpr ClockSetter HalDispClkSetMipiTxDsi{0x1038BC, 8, 12};

// Any setter makes a getter; these are the ones in use.
inline constexpr ClockGetter HalDispClkGetMop0{HalDispClkSetMop0};
inline constexpr ClockGetter HalDispClkGetMop1{HalDispClkSetMop1};
inline constexpr ClockGetter HalDispClkGetDisp432{HalDispClkSetDisp432};
inline constexpr ClockGetter HalDispClkGetDisp216{HalDispClkSetDisp216};

// Between rates in Hz and sources. A rate takes the slowest source that is not below it.
u32 HalDispClkMapMopToIdx(u32 rate);
u32 HalDispClkMapMopToRate(u32 source);
u32 HalDispClkMapDisp432ToIdx(u32 rate);
u32 HalDispClkMapDisp432ToRate(u32 source);
u32 HalDispClkMapDisp216ToIdx(u32 rate);
u32 HalDispClkMapDisp216ToRate(u32 source);
// The pixel clock's two PLL sources, 9 and 10, have no fixed rate and stand for themselves.
u32 HalDispClkMapDispPixelToIdx(u32 rate);
u32 HalDispClkMapDispPixelToRate(u32 source);

struct MopEngineClock {
    bool enable;
    u32 rate;  // Hz
};
void HalDispMopSetClk(MopEngineClock clock);
MopEngineClock HalDispMopGetClk();

// Opens or closes the gates of both output clocks and keeps their sources.
void HalDispClkInit(bool enable);

// Give a device its place in the clock routing, and take it away.
void HalDispClkInitGpCtrlCfg(const Ctx& device);
void HalDispClkDeInitGpCtrlCfg(const Ctx& device);

// Routes every output clock from the paths of both devices.
void HalDispClkSetGpCtrlCfg(const Ctx& ctx);

// While device 1 shows the layers of both MOPs, output clock 0 has to follow device 1.
void HalDispClkSetMergeOdClk(const Ctx& ctx);

}  // namespace vemo::disp
