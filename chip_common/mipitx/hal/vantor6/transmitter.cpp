#include "mipitx/hal/transmitter.h"

#include <algorithm>

#include "base/math.h"
#include "base/registers.h"
#include "mipitx/hal/log.h"
#include "pnl/lpll.h"

namespace vemo::mipitx {

constinit u16 gu16MipiTxCsiTransInterval_1 = 0x0078;
constinit u16 gu16MipiTxCsiTransInterval_2 = 0x0010;
constinit u16 gu16MipiTxCsiBcSel = 512;
constinit u8 gu8MipiTxCsiBufThd = 0;

namespace {

constexpr Reg At(u32 offset) {
    return Reg::AtOffset(offset);
}

constexpr Bank kTransmitter = Bank::Number(0x1536);
constexpr Flag kOutOfReset{At(0x02), Bit(1)};
constexpr Field<> kPixelClass{At(0x14), Bits{0, 2}};
constexpr Setting kSyncPacketsOn{At(0x18), 1};
constexpr Flag kEnable{At(0x20), Bit(0)};
constexpr Field<> kLaneCount{At(0x20), Bits{8, 10}};
constexpr Flag kFromMemory{At(0x28), Bit(1)};
constexpr Flag kTrigger{At(0x28), Bit(8)};
constexpr Field<> kDataType{At(0x30), kLowByte};
constexpr Field<> kLineBytesLow{At(0x30), kHighByte};
constexpr Field<> kLineBytesHigh{At(0x32), kLowByte};
constexpr Field<> kLinesLessOne{At(0x50), Bits{0, 12}};
constexpr Reg kLineInterval = At(0x54);
constexpr Reg kPacketInterval = At(0x56);
constexpr WideField kBufferStart{At(0x60)};
constexpr WideField kBufferBytes{At(0x64)};
constexpr Field<> kBufferCount{At(0x80), Bits{0, 5}};
constexpr Field<> kBufferThreshold{At(0x8E), kLowByte};
constexpr WideField kFrameBytes[] = {{At(0xA0)}, {At(0xA8)}};
constexpr Setting kReaderOn{At(0xD0), 1};
constexpr Flag kClockChanged{At(0xD6), Bit(8)};
constexpr Reg kIrqMask = At(0xE0);
constexpr Reg kIrqClear = At(0xE4);
constexpr Field<> kIrqStatus{At(0xE6), Bits{0, 11}};
constexpr u16 kAllEvents = 0x0FFF;
constexpr u16 kServedEvents = 0x00FF;

constexpr u32 kBitsPerKilobit = 1000;
constexpr u32 kMostLineBytes = 0xFFFF;
constexpr u32 kMostFrameBytes = 0xFFFFFF;

constexpr Bank kPhy = Bank::Number(0x1535);
constexpr Field<> kPhyPowerDown{At(0x00), Bits{6, 7}};
constexpr u32 kPhySettleMs = 100;
constexpr Setting kPhySetUp[] = {
    {At(0x02), 0}, {At(0x06), 0x0001, 0x0001}, {At(0x68), 0x0100, 0x0100}, {At(0x6A), 0, 0x000F}};
constexpr Flag kOwnLaneMap{At(0x06), Bit(7)};
constexpr Reg kPhyLanes[VEMO_MIPITX_PHY_LANES] = {At(0x0C), At(0x14), At(0x1C), At(0x44), At(0x4A)};
constexpr Flag kLaneInverted{At(0), Bit(0)};
constexpr Field<> kLaneSource{At(0), Bits{12, 14}};
constexpr Field<> kPhyTimes[VEMO_MIPITX_TIMING_BYTES] = {
    {At(0xC0), Bits{0, 4}}, {At(0xC0), Bits{8, 11}}, {At(0xC2), Bits{0, 5}},
    {At(0xC2), Bits{8, 9}}, {At(0xC4), Bits{0, 4}},  {At(0xC4), Bits{8, 11}},
    {At(0xC6), Bits{0, 3}}, {At(0xC6), Bits{8, 11}}, {At(0xC8), Bits{0, 3}},
};

// Elsewhere on the chip.
constexpr Setting kTransmitterPads = Field<>{At(0x103CC8), Bits{0, 1}}(1);
constexpr Field<> kFirstPadControl{At(0x103E86), kLowByte};
constexpr u32 kPadCount = 10;
constexpr u32 kPadIsAnalog = 4;
constexpr Setting kMemoryPortOpen{At(0x113202), 0};
constexpr Field<> kClockSelection{At(0x1038B8), Bits{8, 12}};
constexpr Setting kSynthesiserSkew = Field<>{At(0x103388), Bits{8, 11}}(5);

struct DataType {
    u32 id;
    u8 packetType;  // the standard's
    u8 pixelClass;
    u32 bitsPerPixel;

    u64 BytesOf(u64 pixels) const { return pixels * bitsPerPixel / 8; }
};

constexpr DataType kDataTypes[] = {
    {VEMO_MIPITX_YUV422, 0x1E, 4, 16}, {VEMO_MIPITX_RAW8, 0x2A, 5, 8},   {VEMO_MIPITX_RAW10, 0x2B, 5, 10},
    {VEMO_MIPITX_RAW12, 0x2C, 5, 12},  {VEMO_MIPITX_RAW14, 0x2D, 5, 14},
};

struct Buffering {
    u16 count;
    u8 code;
    u8 threshold;
};
constexpr Buffering kBufferings[] = {{128, 0x01, 120}, {256, 0x00, 112}, {1024, 0x20, 64}};
constexpr Buffering kDefaultBuffering{512, 0x10, 96};

struct ClockChoice {
    u32 rateHz;
    u8 selection;
};
constexpr ClockChoice kClockChoices[] = {{0, 0x01}, {160'000'000, 0x04}, {216'000'000, 0x10}, {240'000'000, 0x14}};
constexpr ClockChoice kUsualClock{288'000'000, 0x18};
constexpr ClockChoice kFastestClock{320'000'000, 0x1C};

template <typename Row, size_t kRows, typename Key>
const Row* Find(const Row (&table)[kRows], Key Row::*key, Key wanted) {
    const Row* row = std::ranges::find(table, wanted, key);
    return row != std::end(table) ? row : nullptr;
}

const DataType* DataTypeOf(u32 id) {
    return Find(kDataTypes, &DataType::id, id);
}

// The set value is 432 MHz over the rate, times the divider, with 19 fractional bits.
void HalMipiTxCsiHwSetLpllConfig(const MipiTxCsiHalCtx& state, u16 band) {
    constexpr u32 kSpareBits = 10;  // carried through the division
    constexpr u64 kReference = u64{432} << (19 + kSpareBits);
    const u64 setValue = DivU64(kReference, state.u32Kbps) * state.u16LoopDiv * kBitsPerKilobit >> kSpareBits;
    pnl::HalPnlSetLpllSet(static_cast<u32>(setValue), pnl::Synthesiser::Lpll);
    if (band != pnl::kNoBand) {
        pnl::HalPnlDumpLpllSetting(band, pnl::Synthesiser::Lpll);
        kChip.Set(kSynthesiserSkew);
    }
}

void __HalMipiTxCsiMacInit() {
    kTransmitter.Set(kEnable, true);
    kTransmitter.Set(kFromMemory, true);
}

void _HalMipiTxCsiSetSyncPacket() {
    kTransmitter.Set(kSyncPacketsOn);
    kTransmitter.Set(kEnable, true);
}

void __HalMipiTxCsiSetHSyncBlank(u16 interval) {
    kTransmitter.Write(kLineInterval, interval);
}

void __HalMipiTxCsiSetLong2ShortPktBlank(u16 interval) {
    kTransmitter.Write(kPacketInterval, interval);
}

void _HalMipiTxCsiSetOutputCfg(const DataType& type, u32 width, u32 height) {
    kTransmitter.Set(kDataType, type.packetType);
    kTransmitter.Set(kPixelClass, type.pixelClass);
    for (const WideField field : kFrameBytes) {
        kTransmitter.Set(field, static_cast<u32>(type.BytesOf(u64{width} * height)));
    }
    const u32 lineBytes = static_cast<u32>(type.BytesOf(width));
    kTransmitter.Set(kLineBytesLow, kLowByte.Get(lineBytes));
    kTransmitter.Set(kLineBytesHigh, kHighByte.Get(lineBytes));
    kTransmitter.Set(kLinesLessOne, height - 1);
    __HalMipiTxCsiSetHSyncBlank(gu16MipiTxCsiTransInterval_1);
    __HalMipiTxCsiSetLong2ShortPktBlank(gu16MipiTxCsiTransInterval_2);
    __HalMipiTxCsiMacInit();
}

}  // namespace

void HalMipiTxCsiHwInit() {
    kChip.Set(kTransmitterPads);
    for (u32 pad = 0; pad < kPadCount; ++pad) {
        kChip.Set(kFirstPadControl.Next(pad), kPadIsAnalog);
    }
    kTransmitter.Set(kOutOfReset, true);
    kTransmitter.Store(kFromMemory(true));

    const Buffering* chosen = Find(kBufferings, &Buffering::count, gu16MipiTxCsiBcSel);
    const Buffering& buffering = chosen != nullptr ? *chosen : kDefaultBuffering;
    kTransmitter.Set(kReaderOn);
    kTransmitter.Set(kBufferThreshold, gu8MipiTxCsiBufThd != 0 ? gu8MipiTxCsiBufThd : buffering.threshold);
    kTransmitter.Set(kBufferCount, buffering.code);
    kChip.Set(kMemoryPortOpen);
    kTransmitter.Write(kIrqMask, kAllEvents);
}

void HalMipiTxCsiSetClk(u32 rateHz) {
    const ClockChoice* exact = Find(kClockChoices, &ClockChoice::rateHz, rateHz);
    const bool usual = rateHz == kUsualClock.rateHz || rateHz > kFastestClock.rateHz;
    const u8 selection = (exact != nullptr ? *exact : usual ? kUsualClock : kFastestClock).selection;
    kChip.Set(kClockSelection, selection);
    VEMO_LOG_IF(rateHz != 0, "Clk %d: %d\n", rateHz, selection);
    kTransmitter.Set(kClockChanged, true);
}

void HalMipiTxCsiGetAllClkSetting() {
    for (const u32 rateHz : {216'000'000, 240'000'000, 288'000'000, 320'000'000}) {
        CamOsPrintf("%d\n", rateHz);
    }
}

bool CanSend(const HalMipiTxCsiParamConfig& param) {
    const DataType* type = DataTypeOf(param.enDataType);
    return type != nullptr && param.u32BitRate >= kBitsPerKilobit && param.u32Height - 1 <= kLinesLessOne.Mask() &&
           type->BytesOf(param.u32Width) <= kMostLineBytes &&
           type->BytesOf(u64{param.u32Width} * param.u32Height) <= kMostFrameBytes;
}

bool CanSend(const MipiTxCsiProcessConfig& process) {
    const DataType* type = DataTypeOf(process.enDataType);
    return type != nullptr && type->BytesOf(process.u32TotalPixel) <= kMostFrameBytes;
}

void __HalMipiTxCsiIfSetLpllConfig(MipiTxCsiHalCtx& state, u32 bitRate) {
    state.u32BitRate = bitRate;
    state.u32Kbps = bitRate / kBitsPerKilobit;
    u16 band;
    pnl::HalPnlGetLpllIdx(state.u32Kbps * kBitsPerKilobit, band, pnl::RateKind::Serial);
    state.u16LoopDiv = pnl::HalPnlGetLpllGain(band != pnl::kNoBand ? band : 0);
    MIPITX_TRACE(kTraceHal, "[MIPITX_CSI_HALIF][%s @%d], DclkKbps:%d, LoopDiv:%d\n", state.u32Kbps, state.u16LoopDiv);
    HalMipiTxCsiHwSetLpllConfig(state, band);
}

void HalMipiTxCsiSetLaneSwap(const u32 (&sources)[VEMO_MIPITX_PHY_LANES]) {
    kPhy.Set(kOwnLaneMap, true);
    for (u32 lane = 0; lane < VEMO_MIPITX_PHY_LANES; ++lane) {
        kPhy.From(kPhyLanes[lane]).Set(kLaneInverted(false) | kLaneSource(sources[lane]));
    }
}

void HalMipiTxCsiHwSetParamConfig(const HalMipiTxCsiParamConfig& param) {
    kTransmitter.Set(kLaneCount, param.enLaneNum);
    _HalMipiTxCsiSetOutputCfg(*DataTypeOf(param.enDataType), param.u32Width, param.u32Height);
    _HalMipiTxCsiSetSyncPacket();
}

void HalMipiTxCsiHwPhySetting() {
    kPhy.Set(kPhyPowerDown, 0);
    CamOsMsDelay(kPhySettleMs);
    kPhy.Play(kPhySetUp);
}

void HalMipiTxCsiHwSetDphyTiming(const MipiTxCsiTimingConfig& timing) {
    for (u32 index = 0; index < VEMO_MIPITX_TIMING_BYTES; ++index) {
        kPhy.Set(kPhyTimes[index], timing.au8Timing[index]);
    }
}

void HalMipiTxCsiHwSetProcess(const MipiTxCsiProcessConfig& process) {
    kTransmitter.Set(kBufferStart, Raw(process.u32StartAddr));
    kTransmitter.Set(kBufferBytes, static_cast<u32>(DataTypeOf(process.enDataType)->BytesOf(process.u32TotalPixel)));
    kTransmitter.Set(kTrigger, (process.bTrig & 1) != 0);
}

void HalMipiTxCsiIrqSetMask(u16 events, bool masked) {
    MIPITX_TRACE(kTraceIrq, "[MIPITX_CSI_IRQ][%s @%d], Enable IRQ: 0x%x\n", events);
    if (const u16 known = events & kAllEvents; known != 0) {
        kTransmitter.Write(kIrqMask, masked ? known : 0, known);
    }
}

void HalMipiTxCsiIrqSetClear(u16 events, bool hold) {
    if (const u16 known = events & kAllEvents; known != 0) {
        kTransmitter.Write(kIrqClear, hold ? known : 0, hold ? known : kAllEvents);
    }
}

u16 HalMipiTxCsiIrqGetFlag(u16 events) {
    return static_cast<u16>(kTransmitter.Get(kIrqStatus) & events);
}

u16 HalMipiTxCsiIrqGetMask(u16 events) {
    return static_cast<u16>(kTransmitter.Read(kIrqMask) & ~events);
}

bool HalMipiTxCsiIrqIsr(u64 timeUs) {
    const u16 flags = HalMipiTxCsiIrqGetFlag(kServedEvents);
    const u16 mask = HalMipiTxCsiIrqGetMask(0);
    const u16 done = flags & kTransmissionDone;
    if (done != 0) {
        MIPITX_TRACE(kTraceIrq, "[MIPITX_CSI_IRQ][%s @ %d], %s, Time: %llu\n", "TX_DONE", timeUs);
        HalMipiTxCsiIrqSetClear(done, true);
    }
    HalMipiTxCsiIrqSetClear(kAllEvents, false);
    MIPITX_TRACE(kTraceIrq, "[MIPITX_CSI_IRQ][%s @ %d], Flag: 0x%x, Mask: 0x%x, Real: 0x%x, Clr: 0x%x, Ret: %d\n",
                 flags, mask, flags & ~mask, done, done != 0);
    return done != 0;
}

}  // namespace vemo::mipitx
