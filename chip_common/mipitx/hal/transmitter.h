// The transmitter's register layer.
#pragma once

#include <vemo/mipitx.h>

namespace vemo::mipitx {

struct HalMipiTxCsiParamConfig {
    u32 u32Width;
    u32 u32Height;
    u32 enDataType;
    u32 enLaneNum;
    u8 kept;
    u32 u32BitRate;
    u8 reserved[20];
    u32 aenLaneSwap[VEMO_MIPITX_PHY_LANES];
};
VEMO_ASSERT_SIZE(HalMipiTxCsiParamConfig, 64);

// What was last programmed.
struct MipiTxCsiHalCtx {
    MipiTxCsiTimingConfig timing;
    u16 u16LoopDiv;
    u32 u32BitRate;
    u32 u32Kbps;
    u32 aenLaneSwap[VEMO_MIPITX_PHY_LANES];
};

// Set through sysfs. The intervals take effect with the next parameters, and the other two with the next instance.
extern u16 gu16MipiTxCsiTransInterval_1;
extern u16 gu16MipiTxCsiTransInterval_2;
extern u16 gu16MipiTxCsiBcSel;
extern u8 gu8MipiTxCsiBufThd;  // 0 takes the one that suits the buffer count

void HalMipiTxCsiHwInit();
void HalMipiTxCsiSetClk(u32 rateHz);
void HalMipiTxCsiGetAllClkSetting();

// Whether the registers can hold it. The functions below take nothing else.
bool CanSend(const HalMipiTxCsiParamConfig& param);
bool CanSend(const MipiTxCsiProcessConfig& process);

void __HalMipiTxCsiIfSetLpllConfig(MipiTxCsiHalCtx& state, u32 bitRate);
void HalMipiTxCsiSetLaneSwap(const u32 (&sources)[VEMO_MIPITX_PHY_LANES]);
void HalMipiTxCsiHwSetParamConfig(const HalMipiTxCsiParamConfig& param);
// Spins for 100 ms.
void HalMipiTxCsiHwPhySetting();
void HalMipiTxCsiHwSetDphyTiming(const MipiTxCsiTimingConfig& timing);
void HalMipiTxCsiHwSetProcess(const MipiTxCsiProcessConfig& process);

constexpr u16 kTransmissionDone = 0x0002;

void HalMipiTxCsiIrqSetMask(u16 events, bool masked);
// An event is held clear until all are let go again.
void HalMipiTxCsiIrqSetClear(u16 events, bool hold);
u16 HalMipiTxCsiIrqGetFlag(u16 events);
// The mask without the given events.
u16 HalMipiTxCsiIrqGetMask(u16 events);
// Answers whether a transmission had ended.
bool HalMipiTxCsiIrqIsr(u64 timeUs);

}  // namespace vemo::mipitx
