/*
 * Defines the input controls as constant objects that are called like functions: a channel and a
 * value write a register field, a channel alone reads it. One pair of call operators finds the
 * group's block and checks the channel, so a definition states only its register, its bits and,
 * where wanted, kAnyChannel. Debug selectors write to the block of group 0, and absent controls
 * log a message and return 0. The objects hold no changing state; that is all in the registers.
 */
#include "vif/hal/input_fields.h"

#include "vif/hal/log.h"
#include "vif/hal/vantor6/banks.h"

namespace vemo::vif {
namespace {

constexpr auto kAnyChannel = InputField::kAnyChannel;

// The range check applies to kAnyChannel as well. Without it, a channel number that is too large
// would wrap round in GroupBlock and reach another group's registers. Channel 5 is sub-channel 1,
// so it reaches kAnyChannel fields only.
bool Reaches(u32 channel, InputField::Scope scope) {
    return channel < kChannelCount && (scope == kAnyChannel || SubChannelOf(channel) == 0);
}

}  // namespace

// A write from a channel that does not reach the field is dropped without a message.
void InputField::operator()(u32 channel, u32 value) const {
    if (Reaches(channel, scope)) {
        ChannelBlock(channel).Set(field, value);
    }
}

// A result of 0 can mean that the field is 0 or that the channel does not reach it. For a value of
// the whole group, pass the group's first channel.
u32 InputField::operator()(u32 channel) const {
    return Reaches(channel, scope) ? ChannelBlock(channel).Get(field) : 0;
}

// Takes no channel and goes to group 0. Code that needs the selector of another group uses the
// field directly, as ShowCounters does.
void DebugSelector::operator()(u32 value) const {
    GroupBlock(0).Set(field, value);
}

u32 AbsentControl::operator()(u32 /*channel*/, u32 /*value*/) const {
    if (isInterrupt) {
        // One operator serves all absent controls, so the stored name is printed; __func__ would
        // give the operator's own name.
        VIF_INFO("[%s] line:%d Vantor6 TBD\n", name, __LINE__);
    } else {
        VIF_DEBUG("[%s] line:%d vantor6 TBD\n", name, __LINE__);
    }
    return 0;
}

// These bits share register 0x00 with the source number in bits 8 to 12, so the register must be
// changed field by field and not written whole.
constexpr InputField HalVif_SensorSWReset{{At(0x00), Bit(0)}};
constexpr InputField HalVif_IFStatusReset{{At(0x00), Bit(1)}};
constexpr InputField HalVif_SensorReset{{At(0x00), Bit(2)}};
constexpr InputField HalVif_SensorPowerDown{{At(0x00), Bit(3)}};
constexpr InputField HalVif_SensorChannelEnable{{At(0x00), Bit(15)}};
constexpr InputField HalVif_CaptureEn{{At(0x59), Bit(8)}};

constexpr InputField HalVif_LiModeEn{{At(0x00), Bit(4)}};
constexpr InputField HalVif_LiCh{{At(0x00), Bit(5)}};
constexpr InputField HalVif_IfDeMode{{At(0x01), Bit(1)}};
constexpr InputField HalVif_SensorBitSwap{{At(0x06), Bit(7)}};
constexpr InputField HalVif_SensorRgbIn{{At(0x06), Bit(12)}};
constexpr InputField HalVif_SensorYc16Bit{{At(0x07), Bit(6)}};
// Takes 0 to 3. SetVsync writes 3 for an uninverted sync and 0 for an inverted one.
constexpr InputField HalVif_SensorVsDly{{At(0x07), {8, 9}}};
// A single bit, so the delay is either on or off; SetHsync turns it on for an uninverted sync.
constexpr InputField HalVif_SensorHsDly{{At(0x07), Bit(12)}};

constexpr InputField HalVif_EnSWStrobe{{At(0x02), Bit(0)}};
constexpr InputField HalVif_SWStrobe{{At(0x02), Bit(1)}};
constexpr InputField HalVif_StrobePolarity{{At(0x02), Bit(4)}};
// Start and end have 15 bits each and reach 32767. Bit 15 of both registers is a separate flag
// with its own control.
constexpr InputField HalVif_StrobeStart{{At(0x03), {0, 14}}};
constexpr InputField HalVif_StrobeRef{{At(0x03), Bit(15)}};
constexpr InputField HalVif_StrobeEnd{{At(0x04), {0, 14}}};
constexpr InputField HalVif_EnHWStrobe{{At(0x04), Bit(15)}};
constexpr InputField HalVif_HWStrobeCNT{{At(0x05), {0, 3}}};
constexpr InputField HalVif_HWLongStrobeEndRef{{At(0x05), Bit(14)}};
constexpr InputField HalVif_HWStrobeMode{{At(0x05), Bit(15)}};

constexpr InputField HalVif_PatTgenEn{{At(0x20), Bit(0)}};
constexpr InputField HalVif_PatDgenEn{{At(0x20), Bit(1)}};
constexpr InputField HalVif_PatHsgenEn{{At(0x20), Bit(2)}};
constexpr InputField HalVif_PatDgenRst{{At(0x20), Bit(3)}};
constexpr InputField HalVif_PatSensorArray{{At(0x20), {4, 5}}};
constexpr InputField HalVif_PatDeRate{{At(0x20), {8, 10}}};
// The 13-bit sizes here and below reach 8191.
constexpr InputField HalVif_PatImgWidthM1{{At(0x21), {0, 12}}};
constexpr InputField HalVif_PatImgHeightM1{{At(0x22), {0, 12}}};
// From here on, several registers hold two controls, one in each byte, so each takes values up to
// 255.
constexpr InputField HalVif_PatVsLine{{At(0x23), {0, 7}}};
constexpr InputField HalVif_PatHsPxl{{At(0x23), {8, 15}}};
constexpr InputField HalVif_PatHblank{{At(0x24), {0, 7}}};
constexpr InputField HalVif_PatVblank{{At(0x24), {8, 15}}};
constexpr InputField HalVif_PatBlkWidthM1{{At(0x25), {0, 12}}};
constexpr InputField HalVif_PatBlkHeightM1{{At(0x26), {0, 12}}};
constexpr InputField HalVif_PatColorInitIdx{{At(0x27), {0, 2}}};
constexpr InputField HalVif_PatColorPercent{{At(0x27), {4, 5}}};
constexpr InputField HalVif_PatFrmChgRate{{At(0x28), {0, 7}}};
constexpr InputField HalVif_PatFrmChgX{{At(0x28), {8, 11}}};
constexpr InputField HalVif_PatFrmChgY{{At(0x28), {12, 15}}};
constexpr InputField HalVif_InputHsCnt{{At(0x29), {0, 12}}};
constexpr InputField HalVif_InputDeCnt{{At(0x2A), {0, 12}}};

constexpr InputField HalVif_BT656InputSelect{{At(0x30), Bit(0)}};
constexpr InputField HalVif_BT656ChannelDetectEnable{{At(0x30), Bit(1)}};
constexpr InputField HalVif_BT656ChannelDetectSelect{{At(0x30), Bit(2)}};
constexpr InputField HalVif_BT656BitSwap{{At(0x30), Bit(3)}};
constexpr InputField HalVif_Bt656Yc16bitMode{{At(0x30), Bit(4)}};
constexpr InputField HalVif_Bt1120Yc16bitMode{{At(0x30), Bit(5)}};
constexpr InputField HalVif_Bt656Chanel{{At(0x30), {8, 9}}};
constexpr InputField HalVif_BT656VSDelay{{At(0x31), {0, 1}}};
constexpr InputField HalVif_BT656HsyncInvert{{At(0x31), Bit(2)}};
constexpr InputField HalVif_BT656VsyncInvert{{At(0x31), Bit(3)}};
constexpr InputField HalVif_BT656ClampEnable{{At(0x31), Bit(7)}};
// Every sub-channel may use the controls marked kAnyChannel, but the register still belongs to the
// group: a write through channel 5 also changes what channel 4 reads.
constexpr InputField HalVif_BT656VerticalCropSize{{At(0x32), kWholeRegister}, kAnyChannel};
constexpr InputField HalVif_BT656HorizontalCropSize{{At(0x33), kWholeRegister}, kAnyChannel};
constexpr InputField HalVif_ITU_TDM_UVSwap{{At(0x3C), Bit(5)}, kAnyChannel};
constexpr InputField HalVif_ITU_TDM_YCOutSwap{{At(0x3C), Bit(4)}, kAnyChannel};

constexpr InputField HalVif_Bt656Field{{At(0x30), Bit(10)}};
// The two status bits are in the high byte of the register whose low byte holds the delay, invert
// and clamp settings.
constexpr InputField HalVif_Bt656DetStatus0{{At(0x31), Bit(14)}, kAnyChannel};
constexpr InputField HalVif_Bt656DetStatus1{{At(0x31), Bit(15)}, kAnyChannel};
// The same bit as HalVif_ITU_TDM_YCOutSwap, so reading either control gives the same answer.
constexpr InputField HalVif_ITU_TDM_GetYCOutSwap{{At(0x3C), Bit(4)}, kAnyChannel};
constexpr InputField HalVif_TotalPixelCount{{At(0x54), {0, 12}}, kAnyChannel};
constexpr InputField HalVif_TotalLineCount{{At(0x57), {0, 12}}, kAnyChannel};

// Four selectors share this register, one nibble each. ShowCounters puts a sub-channel number into
// the two Cnt0 ones before it reads the counters.
constexpr DebugSelector HalVIF_Crop_Cnt0DbgSelc{{At(0x58), {0, 3}}};
constexpr DebugSelector HalVIF_Crop_Cnt1DbgSelc{{At(0x58), {4, 7}}};
constexpr DebugSelector HalVIF_total_Cnt0DbgSelc{{At(0x58), {8, 11}}};
constexpr DebugSelector HalVIF_total_Cnt1DbgSelc{{At(0x58), {12, 15}}};
// Shares its register with HalVif_CaptureEn, which is bit 8; the selector takes values up to 63.
constexpr DebugSelector HalVIFLogDbgSel{{At(0x59), {0, 5}}};

constexpr AbsentControl HalVif_Ccir8BitDataPadConfig{"HalVif_Ccir8BitDataPadConfig"};
constexpr AbsentControl HalVif_Ccir16BitDataPadConfig{"HalVif_Ccir16BitDataPadConfig"};
constexpr AbsentControl HalVif_CcirCtrlPadConfig{"HalVif_CcirCtrlPadConfig"};
constexpr AbsentControl HalVif_CcirPclkPadConfig{"HalVif_CcirPclkPadConfig"};
constexpr AbsentControl HalVif_ChannelAlignment{"HalVif_ChannelAlignment"};
constexpr AbsentControl HalVif_HDRen{"HalVif_HDRen"};
constexpr AbsentControl HalVif_HDRSelect{"HalVif_HDRSelect"};
constexpr AbsentControl HalVif_LiSt{"HalVif_LiSt"};
constexpr AbsentControl HalVif_LiEnd{"HalVif_LiEnd"};
// Marked as interrupt controls, which raises their message from debug to info level.
constexpr AbsentControl HalVif_FrameStartIrqMask{.name = "HalVif_FrameStartIrqMask", .isInterrupt = true};
constexpr AbsentControl HalVif_FrameStartIrqClr{.name = "HalVif_FrameStartIrqClr", .isInterrupt = true};
constexpr AbsentControl HalVif_FrameStartIrqFinalStatus{.name = "HalVif_FrameStartIrqFinalStatus", .isInterrupt = true};

}  // namespace vemo::vif
