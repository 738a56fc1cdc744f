/*
 * Switches the transmitter's core, PHY and clock, and reports the state of the link and the
 * receiver. Registers are reached through gated banks, so with writes disabled the setters have no
 * effect while the status functions still read the hardware. Vemo_HDMITx_InitSeq lays down the
 * values that do not depend on the mode; the timing generator adds the rest for each mode and
 * calls back here for the drive current.
 */
#include "hdmitx/hal/transmitter.h"

#include <algorithm>

#include "hdmitx/debug.h"
#include "hdmitx/hal/vantor6/banks.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

// The core.
enum class Conversion { Bypass = 0, YuvToRgb = 2, RgbToYuv = 4 };

constexpr Flag kPowered{Reg::AtIndex(0x00), Bit(0)};
constexpr Flag kHdmiMode{kLinkControl, Bit(0)};
constexpr Flag kVideoOff{kLinkControl, Bit(13)};
constexpr Field<> kBlanking{Reg::AtIndex(0x05), Bits{3, 5}};
constexpr Field<Conversion> kConverter{Reg::AtIndex(0x06), Bits{0, 3}};
constexpr Field<> kPacketGenerator{Reg::AtIndex(0x08), kLowByte};
// Two separate settings, played in this order as the last step of Vemo_HDMITx_InitSeq.
constexpr Setting kCoreStart[] = {Flag{Reg::AtIndex(0x1F), Bit(0)}(true), Flag{Reg::AtIndex(0x1F), Bit(1)}(true)};

constexpr u32 kBlankAll = 0b111;
constexpr u32 kPacketGeneratorOn = 0x21;

// The PHY.
constexpr Field<> kLanes{Reg::AtIndex(0x16), kLowByte};
constexpr Reg kSense = Reg::AtIndex(0x18);
constexpr Reg kFirstTaps = Reg::AtIndex(0x22);   // two lanes to a register
constexpr Reg kSecondTaps = Reg::AtIndex(0x24);  // likewise
constexpr Field<> kDrivePowerDown{Reg::AtIndex(0x32), Bits{0, 11}};
// A set bit powers a part down, so these are written with the opposite sense of kPowered.
constexpr Field<> kPhyPowerDown[] = {
    {Reg::AtIndex(0x33), Bit(0)},
    {Reg::AtIndex(0x34), Bit(0)},
    {Reg::AtIndex(0x35), Bits{0, 4}},
};
// For the registers that nobody has set before us.
constexpr Setting kPhyDefaults[] = {
    {Reg::AtIndex(0x19), 0x1B1A},
    {Reg::AtIndex(0x1A), 0x1A19},
    Field<>{Reg::AtIndex(0x38), kLowByte}(0x1A),
};

constexpr u32 kLanesOn = 0xF0;
// The upper two bits of each group of four.
constexpr u16 kSenseMask = 0xCCCC;
constexpr Bits kEvenLaneTap{0, 5};
constexpr Bits kOddLaneTap{8, 13};

// Other blocks' registers.
constexpr GatedBank kClockGenerator = GatedBank::Number(0x1038);
// Covers the gate bit and the source bits, so that one write can replace them together.
constexpr Field<> kClockControl{Reg::AtIndex(0x48), Bits{8, 11}};
constexpr Flag kClockGated{kClockControl.reg, Bit(8)};
constexpr Field<> kClockSource{kClockControl.reg, Bits{10, 11}};
constexpr u32 kSource432Mhz = 0;

constexpr GatedBank kAnalogTop = GatedBank::Number(0x1126);
constexpr Reg kTmdsMonitor = Reg::AtIndex(0x16);

// Lanes 0 and 1 share the first register and lanes 2 and 3 the next. Taps of 1, 2, 3 and 4 put
// 0x01 and 0x02 into the low and high halves of the first, then 0x03 and 0x04 into those of the
// second.
void WriteTaps(Reg first, const u8 (&taps)[4]) {
    for (u32 lane = 0; lane < std::size(taps); lane += 2) {
        const Reg pair = first.Next(lane / 2);
        kPhy.Set(Field<>{pair, kEvenLaneTap}(taps[lane]) | Field<>{pair, kOddLaneTap}(taps[lane + 1]));
    }
}

bool IsZero(std::span<const u8> bytes) {
    return std::ranges::all_of(bytes, [](u8 byte) { return byte == 0; });
}

constexpr bool IsConvertible(HdmitxColor color) {
    return color == HDMITX_COLOR_RGB || color == HDMITX_COLOR_YUV444;
}

}  // namespace

void Vemo_HDMITx_Power_OnOff(bool on) {
    kTx.Set(kPowered, on);
    for (const Field<>& powerDown : kPhyPowerDown) {
        kPhy.Set(powerDown, on ? 0 : kFullMask);
    }
}

void Vemo_HDMITx_InitSeq() {
    Vemo_HDMITx_DumpAtopTable(HDMITX_720X480P60, HDMITX_DEPTH_8, TimingTable::Common);
    for (const Setting& setting : kPhyDefaults) {
        // A register that is not 0 was set earlier, and its value is kept. This also makes a
        // second call harmless to tuned values.
        if (kPhy.Read(setting.reg) == 0) {
            kPhy.Set(setting);
        }
    }
    kTx.Play(kCoreStart);
}

void Vemo_HDMITx_SetClk(bool on) {
    // Starts from a cleared field and adds source and gate, all in one write, so the clock never
    // runs with half of the new setting. The gate bit is inverted: on means 0.
    kClockGenerator.Set(kClockControl(0) | kClockSource(kSource432Mhz) | kClockGated(!on));
}

ClockState Vemo_HDMITx_GetClk() {
    const u16 control = kClockGenerator.Read(kClockControl.reg);
    // The rate depends on the source alone, so a gated clock still reports it. A source other than
    // the 432 MHz one gives 0.
    return {!kClockGated.From(control), kClockSource.From(control) == kSource432Mhz ? kClockHz : 0};
}

RxStatus Vemo_HDMITx_GetRXStatus() {
    // Reported as clear only when all the masked sense bits are 0; a single set bit is enough to
    // drop the flag.
    const bool senseClear = (kPhy.Read(kSense) & kSenseMask) == 0;
    const bool plugged = DrvHdmitxOsGetGpioValue(DrvHdmitxOsGetHpdGpinPin());
    return (plugged ? HDMITX_RX_HOT_PLUG : 0) | (senseClear ? HDMITX_RX_SENSE_CLEAR : 0);
}

void Vemo_HDMITx_SetHPDGpioPin(u8 gpio) {
    HDMITX_REGISTER_LOG("_gHPDGpioPin = 0x%x\r\n", gpio);
    // The pin is stored for Vemo_HDMITx_GetRXStatus, which asks for it again at each call.
    DrvHdmitxOsSetHpdGpinPin(gpio);
    DrvHdmitxOsGpioRequestInput(gpio);
}

void Vemo_HDMITx_SetTMDSOnOff(bool on) {
    kPhy.Set(kLanes, on ? kLanesOn : 0);
}

bool Vemo_HDMITx_GetTMDSStatus() {
    return kPhy.Read(kLanes.reg) != 0;
}

u16 ReadTmdsMonitor() {
    return kAnalogTop.Read(kTmdsMonitor);
}

void Vemo_HDMITx_SetAnalogDrvCur(const HdmitxDriveCurrent& drive) {
    const auto& [tap1, tap2, powerDown] = drive;
    // All zeros means that no drive current was given, and the PHY keeps its present setting. One
    // value other than 0 is enough for everything to be written, zeros included.
    if (IsZero(tap1) && IsZero(tap2) && IsZero(powerDown)) {
        return;
    }
    VEMO_TRACE_IF(gRegisterLog, "DrvCur Tap1(%x %x %x %x) Tap2(%x %x %x %x), Pd(%x %x %x)", tap1[0], tap1[1], tap1[2],
                  tap1[3], tap2[0], tap2[1], tap2[2], tap2[3], powerDown[0], powerDown[1], powerDown[2]);
    WriteTaps(kFirstTaps, tap1);
    WriteTaps(kSecondTaps, tap2);
    // Four bits for each value: 1, 2 and 3 become 0x321. A value above 15 would run into its
    // neighbour.
    kPhy.Set(kDrivePowerDown, powerDown[0] | powerDown[1] << 4 | powerDown[2] << 8);
}

// The depth goes only into the log; the register takes just the mode.
void Vemo_HDMITx_SetHDMImode(bool hdmi, HdmitxDepth depth) {
    HDMITX_REGISTER_LOG("[%s][%d]HDMI mode = %d, Color Depth = %d \n", __func__, __LINE__, hdmi, depth);
    kTx.Set(kHdmiMode, hdmi);
}

void Vemo_HDMITx_SetVideoOnOff(bool on) {
    // Both controls work in reverse: video is on when the blanking bits and the off bit are 0.
    kTx.Set(kBlanking, on ? 0 : kBlankAll);
    kTx.Set(kVideoOff, !on);
}

bool Vemo_HDMITx_ColorandRange_Transform(HdmitxColor in, HdmitxColor out) {
    // Checked before the comparison, so a colour that the converter does not know is refused even
    // when input and output are the same, and the converter keeps its setting.
    if (!IsConvertible(in) || !IsConvertible(out)) {
        CamOsPrintf("%s %d, InColor=%d, OutColor=%d, Not Supported\n", __func__, __LINE__, in, out);
        return false;
    }
    if (in == out) {
        kTx.Set(kConverter, Conversion::Bypass);
    } else {
        kTx.Set(kConverter, in == HDMITX_COLOR_RGB ? Conversion::RgbToYuv : Conversion::YuvToRgb);
    }
    return true;
}

void Vemo_HDMITx_EnablePacketGen(bool on) {
    kTx.Set(kPacketGenerator, on ? kPacketGeneratorOn : 0);
}

}  // namespace vemo::hdmitx
