// The write-back DMA, which captures one device into memory, and the frame PLL (FPLL) that locks a second device to it.
#pragma once

#include "disp/hal/vantor6/writers.h"

namespace vemo::disp {

// The device whose context stands in when the DMA has none of its own.
enum class DmaSide { Source, Destination };

CmdqContext* _HalDispDmaGetCmdqCtx(const Ctx& ctx, DmaSide side);

struct DmaField {
    void operator()(u32 value, const Ctx& ctx) const;

    u32 address;
    Bits bits;
    DmaSide side = DmaSide::Source;
};

// A switch, which sets or clears all of its bits.
struct DmaFlag : DmaField {
    void operator()(bool on, const Ctx& ctx) const { DmaField::operator()(AllIf(on), ctx); }
};

// A number of `width` bits in two registers.
struct DmaWideField {
    void operator()(u32 value, const Ctx& ctx) const;

    u32 address;
    u8 width;
    DmaSide side = DmaSide::Source;
};

// Addresses and offsets count in words of 16 bytes.
constexpr u32 kDmaWordBytes = 16;
constexpr u8 kDmaAddressBits = 28;
using LumaChroma = std::array<u32, 2>;

// A wide number for each of the first two planes.
struct DmaPlaneFields {
    void operator()(const LumaChroma& values, const Ctx& ctx) const;

    u32 luma;
    u32 chroma;
    u8 width = kDmaAddressBits;
};

struct DmaSize {
    u32 width;
    u32 height;
};

struct DmaSizeFields {
    void operator()(DmaSize size, const Ctx& ctx) const;

    u32 width;
    u32 height;
};

// The size of each of the first two planes.
struct DmaPlaneSizeFields {
    void operator()(DmaSize lumaSize, DmaSize chromaSize, const Ctx& ctx) const;

    DmaSizeFields luma;
    DmaSizeFields chroma;
};

// A ratio in units of 1/4096, or none for no scaling.
struct DmaRatioField {
    void operator()(std::optional<u32> ratio, const Ctx& ctx) const;

    u32 address;
};

// The frame writer
inline constexpr DmaFlag HalDispDmaSetFrmWEn{{0x115802, Bit(15)}};
inline constexpr DmaFlag HalDispDmaSetFrmWDbEn{{0x115802, Bit(14)}};
inline constexpr DmaField HalDispDmaSetFrmWCFilter{0x115804, Bits{0, 2}};
inline constexpr DmaFlag HalDispDmaSetFrmWVflip{{0x115804, Bit(12)}};
inline constexpr DmaFlag HalDispDmaSetFrmWHmirror{{0x115804, Bit(13)}};
inline constexpr DmaSizeFields HalDispDmaSetFrmWSize{0x115808, 0x11580A};
inline constexpr DmaFlag HalDispDmaSetFrmW444Packet{{0x11582A, Bit(0)}};
inline constexpr DmaField HalDispDmaSetFrmWReqTh{0x115842, kLowByte};
inline constexpr DmaField HalDispDmaSetFrmWReqLen{0x115842, kHighByte};
inline constexpr DmaField HalDispDmaSetFrmWReqThC{0x115844, kLowByte};
inline constexpr DmaField HalDispDmaSetFrmWReqLenC{0x115844, kHighByte};
inline constexpr DmaField HalDispDmaSetFrmWMaxLenghtR0{0x115846, kLowByte};
inline constexpr DmaField HalDispDmaSetFrmWMaxLenghtR1{0x115846, kHighByte};
inline constexpr DmaField HalDispDmaSetFrmWMaxLenghtAll{0x115848, kLowByte};
inline constexpr DmaFlag HalDispDmaSetFrmWImiEn{{0x11586E, Bit(0)}};
inline constexpr DmaField HalDispDmaSetFrmWIdxMd{0x11586E, Bits{8, 10}};
inline constexpr DmaField HalDispDmaSetFrmWIdxW{0x11586E, Bits{12, 15}};
inline constexpr DmaPlaneFields HalDispDmaSetFrmWImiStarAddr{0x115870, 0x115874};
inline constexpr DmaPlaneFields HalDispDmaSetFrmWImiOffset{0x115878, 0x11587C, 25};
inline constexpr DmaField HalDispDmaSetVenModeSel{0x115884, Bits{0, 1}};
inline constexpr DmaPlaneFields HalDispDmaSetVenRingStarAddr{0x115886, 0x11588E};
inline constexpr DmaPlaneFields HalDispDmaSetVenRingEndAddr{0x11588A, 0x115892};

// The converter and the down-scaler in front of it
inline constexpr DmaField HalDispDmaSetDispToMiuMux{0x115042, Bits{6, 7}};
inline constexpr DmaFlag HalDispDmaSetR2Y{{0x1158BE, Bit(0)}};
inline constexpr DmaRatioField HalDispDmaSetDdaHratio{0x1158C0};
inline constexpr DmaRatioField HalDispDmaSetDdaVratio{0x1158C2};
inline constexpr DmaSizeFields HalDispDmaSetDdaInSize{0x1158C4, 0x1158C6};
inline constexpr DmaSizeFields HalDispDmaSetDdaOutSize{0x1158C8, 0x1158CA};

// The ring's reading side
inline constexpr DmaFlag HalDispDmaSetCvbsRingEn{{0x1158DE, Bit(0)}};
inline constexpr DmaFlag HalDispDmaSetCvbsMopMux{{0x1158DE, Bit(1)}};
inline constexpr DmaFlag HalDispDmaSetCvbsDest{{0x1158DE, Bit(2)}};
inline constexpr DmaFlag HalDispDmaSetCvbsOffsetEn{{0x1158DE, Bit(3)}};
inline constexpr DmaPlaneFields HalDispDmaSetCvbsImiStartAddr{0x1158E0, 0x1158E4};
inline constexpr DmaPlaneFields HalDispDmaSetCvbsImiOffset{0x1158E8, 0x1158EC};
inline constexpr DmaPlaneSizeFields HalDispDmaSetCvbsSize{{0x1158F0, 0x1158F4}, {0x1158F8, 0x1158FC}};
inline constexpr DmaPlaneSizeFields HalDispDmaSetCvbsBufSize{{0x1158F2, 0x1158F6}, {0x1158FA, 0x1158FE}};

// The frame PLL
inline constexpr DmaField HalDispDmaSetVideoPathFpllRefSel{0x115156, Bits{0, 1}};
inline constexpr DmaField HalDispDmaSetVideoPathFpllDly{0x115158, Bits{0, 12}};
inline constexpr DmaWideField HalDispDmaSetHdmiSynthSet{0x115020, 24};
inline constexpr DmaWideField HalDispDmaSetTvencSynthSet{0x116020, 24, DmaSide::Destination};
inline constexpr DmaFlag HalDispDmaSetTvencSynthSel{{0x103798, Bit(0), DmaSide::Destination}};
inline constexpr DmaFlag HalDispDmaSetFpllEn{{0x11602A, Bits{0, 1}, DmaSide::Destination}};
inline constexpr DmaFlag HalDispDmaSetFpllSwRst{{0x11602A, Bit(7), DmaSide::Destination}};
inline constexpr DmaField HalDispDmaSetFpllGain{0x116036, kLowByte, DmaSide::Destination};
inline constexpr DmaField HalDispDmaSetFpllThd{0x116036, kHighByte, DmaSide::Destination};
inline constexpr DmaWideField HalDispDmaSetFpllAbsLimit{0x116038, 32, DmaSide::Destination};

void HalDispDmaSetFrmWPixelFormat(u16 layout, u16 channelOrder, const Ctx& ctx);
// Always writes frame slot 0, and for a frame index other than 0 also the slot that it falls on.
void HalDispDmaSetFrmWBaseAddr(const std::array<u32, kPlaneCount>& words, u32 frameIndex, const Ctx& ctx);
void HalDispDmaSetFrmWLineOffset(bool on, const LumaChroma& strides, const Ctx& ctx);
void HalDispDmaSetFpll1SrcMux(bool on, u32 sourceDeviceId, const Ctx& ctx);
void HalDispDmaSetDacAffRst(const Ctx& ctx);
void HalDispDmaWaitFpllLock(const Ctx& ctx);
bool HalDispDmaCheckFrmWEn();

// These need a bound DMA.
void HalDispDmaSetTgenExtFrmResetMode(bool on, const Ctx& ctx);
void HalDispDmaClearIrqWriteDone(const Ctx& ctx);
Poll WriteDonePoll(const Ctx& ctx);
Poll LineCountPoll(u16 lines);
void HalDispDmaPollWriteDone(const Ctx& ctx);
void HalDispDmaPollVWriteCnt(u16 lines, const Ctx& ctx);

}  // namespace vemo::disp
