// Bringing a DSI link up: its pads, its D-PHY, its timing and its clock.
#include <algorithm>

#include "pnl/hal/dsi_timing.h"
#include "pnl/hal/log.h"
#include "pnl/hal/os.h"
#include "pnl/hal/sequences.h"
#include "pnl/hal/vantor6/dsi_host.h"
#include "pnl/hal/vantor6/writers.h"

namespace vemo::pnl {
namespace {

constexpr u16 kDefaultSkew = 7;
constexpr u8 kPlainPolarity = 2;

constexpr Writer kPadsToClear[] = {{0x101E12}, {0x101E1E}};
constexpr Writer kDsiPads{0x101E1A};
constexpr u16 kTwoLanePads = 0x2000;
constexpr u16 kFourLanePads = 0x1000;
constexpr Reg kTtlPadControl = Reg::AtOffset(0x101E70);
constexpr u32 kTtlPadControlCount = 8;

constexpr Bank kPhy = Bank::Number(0x1535);
constexpr Setting kPhyPowerOn{Reg::AtOffset(0x00), 0x0001};
constexpr u32 kPhySettleMs = 100;
// Register 0x06 also holds kClockChannelMask and kOwnChannelMap, so the channel selection must be
// written after this table has been played.
constexpr Setting kPhySetUp[] = {
    {Reg::AtOffset(0x02), 0x0000}, {Reg::AtOffset(0x06), 0x0F93}, {Reg::AtOffset(0x28), 0x0080},
    {Reg::AtOffset(0x38), 0xC000}, {Reg::AtOffset(0x3A), 0x0080}, {Reg::AtOffset(0x08), 0x0000},
    {Reg::AtOffset(0x10), 0x0000}, {Reg::AtOffset(0x18), 0x0000}, {Reg::AtOffset(0x40), 0x0000},
    {Reg::AtOffset(0x46), 0x0000}, {Reg::AtOffset(0x6A), 0x0000},
};
constexpr Field<> kClockChannelMask{Reg::AtOffset(0x06), Bits{2, 6}};
constexpr Flag kOwnChannelMap{Reg::AtOffset(0x06), Bit(7)};

constexpr Reg kChannels[VEMO_PNL_DSI_CHANNELS] = {Reg::AtOffset(0x0C), Reg::AtOffset(0x14), Reg::AtOffset(0x1C),
                                                  Reg::AtOffset(0x44), Reg::AtOffset(0x4A)};
// In each of those.
constexpr Flag kChannelPolarity{Reg::AtOffset(0), Bit(0)};
// Covers the low-power source in bits 2 to 4, but not the polarity in bit 0.
constexpr Field<> kChannelSetUp{Reg::AtOffset(0), Bits{1, 4}};
constexpr Field<> kChannelLowPowerSource{Reg::AtOffset(0), Bits{2, 4}};
constexpr Field<> kChannelHighSpeedSource{Reg::AtOffset(0), Bits{12, 14}};

// Shares its register with the pixel format, so each is set as a field. Its 14 bits hold up to
// 16383 bytes; in whole words that is 5460 pixels of 24 bits.
constexpr HostField kPixelBytes{0x01C, Bits{0, 13}};
constexpr HostField kPixelFormat{0x01C, Bits{16, 17}};
constexpr HostField kSyncLines{0x020};
constexpr HostField kBackPorchLines{0x024};
constexpr HostField kFrontPorchLines{0x028};
constexpr HostField kActiveLines{0x02C};
constexpr HostField kSyncBytes{0x030};
constexpr HostField kBackPorchBytes{0x034};
constexpr HostField kFrontPorchBytes{0x038};
constexpr HostField kBlankingBytes{0x03C};
constexpr HostField kPhyTimes{0x110};

constexpr Reg kClock = Reg::AtOffset(0x1038BC);
constexpr Flag kClockGated{kClock, Bit(8)};
constexpr Field<> kClockSelection{kClock, Bits{10, 12}};
// Indexed by the value of kClockSelection, and not sorted. Entry 0 stands for no rate.
constexpr u32 kClockRatesHz[] = {0, 160'000'000, 144'000'000, 108'000'000, 216'000'000, 240'000'000};

using Polarities = std::array<bool, VEMO_PNL_DSI_CHANNELS>;

// The two sequences read au8PolCh differently, so each brings its own rule for when a channel's
// bit is set.
template <typename Predicate>
Polarities PolaritiesOf(const HalPnlMipiDsiConfig& config, Predicate setsBit) {
    Polarities bits;
    std::ranges::transform(config.au8PolCh, bits.begin(), setsBit);
    return bits;
}

std::span<const u8> TableOf(const HalPnlMipiDsiConfig& config) {
    // Without a buffer the table is empty, whatever size the record gives.
    return {config.pu8CmdBuf, config.pu8CmdBuf != nullptr ? config.u32CmdBufSize : 0};
}

void HalPnlSetMipiDisPadMux(u32 lanes) {
    for (const Writer& pads : kPadsToClear) {
        pads(0);
    }
    // Only a count of 2 gets the two-lane pads; any other count gets the four-lane setting.
    kDsiPads(lanes == 2 ? kTwoLanePads : kFourLanePads);
}

void HalPnlSetTtlPadCotnrol() {
    for (u32 index = 0; index < kTtlPadControlCount; ++index) {
        kChip.Write(kTtlPadControl.Next(index), 0);
    }
}

void HalPnlSetMipiDsiChPolarity(const Polarities& polarities) {
    for (u32 channel = 0; channel < polarities.size(); ++channel) {
        kPhy.From(kChannels[channel]).Set(kChannelPolarity, polarities[channel]);
    }
}

void HalPnlInitMipiDsiDphy() {
    kPhy.Set(kPhyPowerOn);
    // The rest of the set-up waits so that the D-PHY can settle after power-on.
    CamOsMsSleep(kPhySettleMs);
    kPhy.Play(kPhySetUp);
    for (const Reg channel : kChannels) {
        // This wipes the low-power sources, so HalPnlSetMipiDsiChSel has to follow. The polarities
        // that ConnectChannels wrote earlier lie outside the field and stay.
        kPhy.From(channel).Set(kChannelSetUp, 0);
    }
}

void HalPnlSetMipiDsiChSel(const HalPnlMipiDsiConfig& config) {
    const auto& sources = config.aenChSel;
    PNL_TRACE(kTraceHal, "%s %d: CH: %d %d %d %d %d\n", sources[0], sources[1], sources[2], sources[3], sources[4]);
    // The first entry also picks the single bit of the clock mask: 2 gives 0b00100. An entry past
    // the last channel gives an empty mask instead of a shift out of the field.
    kPhy.Set(kOwnChannelMap(true) | kClockChannelMask(sources[0] < sources.size() ? 1u << sources[0] : 0));
    for (u32 channel = 0; channel < sources.size(); ++channel) {
        kPhy.From(kChannels[channel])
            .Set(kChannelLowPowerSource(sources[channel]) | kChannelHighSpeedSource(sources[channel]));
    }
}

// Pack(9, 16, 8, 15) gives 0x0910080F.
constexpr u32 Pack(u8 highest, u8 second, u8 third, u8 lowest) {
    return u32{highest} << 24 | u32{second} << 16 | u32{third} << 8 | lowest;
}

void HalPnlSetMipiDsiPhyTimConfig(const VemoPnlDsiLink& link) {
    // The defaults go into this copy only. `link` keeps its zeros, and WordCountsOf later reads
    // them as they were given.
    const VemoPnlDphyTiming phy = CompletePhyTiming(link);
    // The 1 in the third word is fixed, and u8TimeCon2Byte0 goes in as given, without a default.
    const u32 words[] = {
        Pack(phy.u8HsTrail, phy.u8HsZero, phy.u8HsPrpr, phy.u8Lpx),
        Pack(phy.u8DaHsExit, phy.u8TaGet, phy.u8TaSure, phy.u8TaGo),
        Pack(phy.u8ClkTrail, phy.u8ClkZero, 1, phy.u8TimeCon2Byte0),
        Pack(0, phy.u8ClkHsExit, phy.u8ClkHsPost, phy.u8ClkHsPrpr),
    };
    PNL_TRACE(
        kTraceHal,
        "%s %d: HsTrail=%x, HsZero=%x, HsPrpr=%x, Lpx=%x TaGet=%x, TaSure=%x, TaGo=%x, ClkTrail=%x, u8ClkZero=%x, "
        "ClkHsPrpr=%x \n",
        phy.u8HsTrail, phy.u8HsZero, phy.u8HsPrpr, phy.u8Lpx, phy.u8TaGet, phy.u8TaSure, phy.u8TaGo, phy.u8ClkTrail,
        phy.u8ClkZero, phy.u8ClkHsPrpr);
    PNL_TRACE(kTraceHal, "%s %d: TimeCon: %08x %08x %08x %08x\n", words[0], words[1], words[2], words[3]);
    for (u32 index = 0; index < std::size(words); ++index) {
        kPhyTimes.Next(index).Set(words[index]);
    }
}

void TraceVideoTiming(const VemoPnlDsiLink& link) {
    static constexpr const char* kFormats[] = {"RGB565", "RGB666", "LOOSELY_RGB666", "RGB888"};
    PNL_TRACE(kTraceHal, "%s %d: Lane:%u, Bpp:%s(%u), Ctrl:%s\n", LaneCount(link),
              NameOf(kFormats, link.enFormat, "UNKOWN"), BitsPerPixel(link), ControlModeName(link.enCtrlMode));
    PNL_TRACE(kTraceHal, "%s %d: VTotal=%d, VPW=%d, VBP=%d, VFP=%d\n", VerticalTotal(link), link.u16VPW, link.u16VBP,
              link.u16VFP);
    PNL_TRACE(kTraceHal, "%s %d: HTotal=%d, HPW=%d, HBP= %d, HFP=%d, BLLP=%d\n", HorizontalTotal(link) + link.u16Bllp,
              link.u16HPW, link.u16HBP, link.u16HFP, link.u16Bllp);
}

DsiWordCounts HalPnlSetMipiDsiVideoTimingConfig(const VemoPnlDsiLink& link) {
    TraceVideoTiming(link);
    // Vertical periods are programmed in lines, as given; the horizontal ones go in as payload
    // bytes from WordCountsOf.
    kActiveLines.Set(link.u16VActive);
    kSyncLines.Set(link.u16VPW);
    kBackPorchLines.Set(link.u16VBP);
    kFrontPorchLines.Set(link.u16VFP);

    const DsiWordCounts counts = WordCountsOf(link);
    kSyncBytes.Set(counts.sync);
    kBackPorchBytes.Set(counts.backPorch);
    kFrontPorchBytes.Set(counts.frontPorch);
    kBlankingBytes.Set(counts.blanking);
    kPixelBytes.Set(counts.pixels);
    PNL_TRACE(kTraceHal, "%s %d: PS_WC = 0x%x \n", counts.pixels);
    PNL_TRACE(kTraceHal, "%s %d: HSA_WC= 0x%x \n", counts.sync);
    PNL_TRACE(kTraceHal, "%s %d: HBP_WC= 0x%x \n", counts.backPorch);
    PNL_TRACE(kTraceHal, "%s %d: HFP_WC= 0x%x \n", counts.frontPorch);
    // The format's number goes into the 2-bit field as it is, so the enumeration's values have to
    // be the register's own.
    kPixelFormat.Set(link.enFormat);
    return counts;
}

// What both sequences open with.
void ConnectChannels(const HalPnlMipiDsiConfig& config, const Polarities& polarities) {
    HalPnlSetMipiDsiChPolarity(polarities);
    HalPnlSetTtlPadCotnrol();
    HalPnlSetTgenExtHsEn(true);
    // A skew of 0 counts as not given and becomes 7.
    HalPnlSetLpllSkew(config.u16LpllSkew != 0 ? config.u16LpllSkew : kDefaultSkew);
}

void TraceLink(const HalPnlMipiDsiConfig& config, const Polarities& bits) {
    static constexpr const char* kPacketTypes[] = {"DCS", "GERNERIC"};
    const VemoPnlDsiLink& link = config.link;
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: Htt:%d, Vtt:%d Fps:%d, ScPixClk:%llu, PolCh(%d %d %d %d %d), Packet:%s\n",
              HorizontalTotal(link), VerticalTotal(link), link.u16Fps,
              u64{link.u16Fps} * HorizontalTotal(link) * VerticalTotal(link), bits[0], bits[1], bits[2], bits[3],
              bits[4], NameOf(kPacketTypes, config.enPacketType));
}

void StartPhy(const HalPnlMipiDsiConfig& config) {
    HalPnlInitMipiDsiDphy();
    HalPnlSetMipiDsiChSel(config);
    HalPnlSetMipiDsiLaneNum(config.link.enLaneNum);
}

// The table is sent in command mode, with the clock lane in high-speed mode or not as the caller
// asks. With no table the control mode is left alone. Either way the clock lane ends in high-speed
// mode, and StartVideo must follow to set the link's own control mode.
void SendInitialisation(const HalPnlMipiDsiConfig& config, bool withFastClock) {
    if (!TableOf(config).empty()) {
        HalPnlSetMipiDsiCtrlMode(VEMO_PNL_DSI_CMD_MODE);
        HalPnlSetMpiDsiClkHsMode(withFastClock);
        __HalPnlIfSetMipiDsiPacket(config.enPacketType, TableOf(config));
    }
    HalPnlSetMpiDsiClkHsMode(true);
}

// The timing goes in before the control mode is set, and the clock is enabled last. The word
// counts are kept in pHalCtx, where they show what was last programmed.
void StartVideo(PnlCtxEntry& instance, const VemoPnlDsiLink& link) {
    instance.pHalCtx->wordCounts = HalPnlSetMipiDsiVideoTimingConfig(link);
    HalPnlSetMipiDsiCtrlMode(link.enCtrlMode);
    HalPnlEnableMipiDsiClk();
}

}  // namespace

// The link is first clocked for a fixed frame size while the initialisation table is sent, then
// for the real one, before the D-PHY times and the video timing are programmed. The DSI pads are
// left alone when the board has set them itself.
void _HalPnlIfSetMipiDsiParamConfig(PnlCtxEntry& instance, const HalPnlMipiDsiConfig& config) {
    // Any value but 2 sets the bit, 0 included.
    const Polarities polarities = PolaritiesOf(config, [](u8 polarity) { return polarity != kPlainPolarity; });
    TraceLink(config, polarities);
    if (!DrvPnlOsPadMuxActive()) {
        HalPnlSetMipiDisPadMux(config.link.enLaneNum);
    }
    ConnectChannels(config, polarities);
    HalPnlSetDispToDsiMd(true);
    __HalPnlIfSetLpllConfig(instance, FrameSize::Fixed);
    // Takes the stored record rather than `config`, because ShareChannelSelection puts the PARAM
    // record's channel selection into the stored one.
    StartPhy(instance.pVemoCtx->stMipiDsi);
    SendInitialisation(config, true);
    // Without this second call the video would run at the rate chosen for sending the table.
    __HalPnlIfSetLpllConfig(instance, FrameSize::Real);
    HalPnlSetMipiDsiPhyTimConfig(config.link);
    StartVideo(instance, config.link);
}

// Differs from the other sequence in its order: the clock is set once, and the D-PHY times are
// programmed before the table is sent, which happens without the high-speed clock. It touches
// neither the DSI pads nor HalPnlSetDispToDsiMd.
void __HalPnlIfSetUnifiedMipiDsiParamConfig(PnlCtxEntry& instance, const HalPnlMipiDsiConfig& config) {
    // Here 0 is the value that leaves the bit clear, and 2 sets it.
    const Polarities polarities = PolaritiesOf(config, [](u8 polarity) { return polarity != 0; });
    TraceLink(config, polarities);
    ConnectChannels(config, polarities);
    __HalPnlIfSetUnifiedLpllConfig(instance);
    StartPhy(config);
    HalPnlSetMipiDsiPhyTimConfig(config.link);
    SendInitialisation(config, false);
    StartVideo(instance, config.link);
}

void HalPnlClkSetMipiTxDsi(DsiClock clock) {
    // The register's bit is a gate, the inverse of `enabled`; HalPnlClkGetMipiTxDsi turns it back.
    kChip.Set(kClockSelection(clock.selection) | kClockGated(!clock.enabled));
}

DsiClock HalPnlClkGetMipiTxDsi() {
    return {!kChip.Get(kClockGated), kChip.Get(kClockSelection)};
}

// The slowest that reaches the rate; 0 when none does.
u32 HalPnlClkMapMipiTxDsiToIdx(u32 rateHz) {
    // Rates below the wanted one rank last. For 150 MHz the excess is 10 MHz at 160 and 66 MHz at
    // 216, so the answer is selection 1. For 250 MHz all entries tie at the largest value, and
    // min_element returns the first, 0.
    const auto excess = [rateHz](u32 candidate) { return candidate >= rateHz ? candidate - rateHz : ~0u; };
    return static_cast<u32>(std::ranges::min_element(kClockRatesHz, {}, excess) - kClockRatesHz);
}

u32 HalPnlClkMapMipiTxDsiToRate(u32 selection) {
    return selection < std::size(kClockRatesHz) ? kClockRatesHz[selection] : 0;
}

}  // namespace vemo::pnl
