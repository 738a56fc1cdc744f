/*
 * Writes the picture settings of a device (gamma, colour matrix, peaking, colour correction and
 * the like) to its registers. The constants at the top tie each setting to an address and a bit
 * range, and calling one with a value and a context writes that setting. Each block has a setter
 * that does nothing unless the update flag of its configuration is set; Claim then clears the flag
 * and records the block in gstHwKaceCtx. That shared context can also be replaced as a whole by
 * __HalDispIfUpdateKaceConfig, which checks the incoming data but writes no register.
 */
#include "disp/hal/kace.h"

#include "base/byte_reader.h"
#include "disp/debug.h"
#include "disp/hal/vantor6/color_regs.h"

namespace vemo::disp {
namespace {

// Holds values from 0 to 4095.
constexpr Bits kTwelveBits{0, 11};

// Two addresses stand for the two devices; in this group the second one lies 0x1000 above the
// first.
constexpr DeviceFlag _HalDispKaceSetDcrEn{0x115198, 0x116198, Bit(8)};
constexpr DeviceField _HalDispKaceSetYGain{0x11519A, 0x11619A, kLowByte};
constexpr DeviceField _HalDispKaceSetYGainOffset{0x11519E, 0x11619E, kTwelveBits};
constexpr DeviceField _HalDispKaceSetDlcOffset{0x1151A0, 0x1161A0, kTwelveBits};
constexpr DeviceField _HalDispKaceSetDlcGain{0x1151A2, 0x1161A2, kLowByte};
constexpr DeviceField _HalDispKaceSetDlcPwmPeriod{0x1151A4, 0x1161A4, kWholeRegister};
constexpr DeviceField _HalDispKaceSetDlcPwmDuty{0x1151A6, 0x1161A6, kWholeRegister};
constexpr DeviceField _HalDispKaceSetDcrOffset{0x1151AA, 0x1161AA, kTwelveBits};
constexpr DeviceFlag _HalDispKaceSetDlcEn{0x1151AC, 0x1161AC, Bit(11)};
constexpr DeviceField _HalDispKaceSetDlcHact{0x1151D6, 0x1161D6, kTwelveBits};
constexpr DeviceField _HalDispKaceSetDlcVact{0x1151D8, 0x1161D8, kTwelveBits};
constexpr DeviceField _HalDispKaceSetDlcHblank{0x1151DA, 0x1161DA, kLowByte};

// Two points to a register, and the last one alone.
struct GammaChannel {
    // Relies on an odd number of points. With 33 points, 16 pairs fill registers 0 to 15 and point
    // 32 goes to register 16. With an even number the last point would be written a second time,
    // one register too far.
    void operator()(const GammaPoints& points, const Ctx& ctx) const {
        const StreamBank regs = _HalDispOp2GetCmdqAndReg(ctx, addresses);
        const u32 pairs = static_cast<u32>(points.size()) / 2;
        for (u32 pair = 0; pair < pairs; ++pair) {
            regs.Write(Reg::AtIndex(pair), PackBytes(points[2 * pair], points[2 * pair + 1]));
        }
        // Sets just the low byte, since no point is left for the high one.
        regs.Set(Field<u8>{Reg::AtIndex(pairs), kLowByte}, points.back());
    }

    // The first register of the channel on each device; the other points follow from there.
    DeviceAddresses addresses;
};

constexpr DeviceFlag _HalDispKaceSetGammaEn{0x115300, 0x116300, Bit(0)};
// The channels start 0x22 bytes apart, which leaves room for 17 registers of 16 bits each. A
// longer curve would run into the next channel.
constexpr GammaChannel _HalDispKaceSetGammaR{{0x115302, 0x116302}};
constexpr GammaChannel _HalDispKaceSetGammaG{{0x115324, 0x116324}};
constexpr GammaChannel _HalDispKaceSetGammaB{{0x115346, 0x116346}};

// From here on the settings name a single address. Many of them share a register, so each one must
// stay within its own bits.
constexpr DeviceField _HalDispKaceSetWhiteSlop{0x115214, kLowByte};
constexpr DeviceField _HalDispKaceSetBlackSlop{0x115214, kHighByte};
// This register holds both enables and the white start, while the black start has the next
// register to itself.
constexpr DeviceFlag _HalDispKaceSetBleEn{0x11522C, Bit(0)};
constexpr DeviceFlag _HalDispKaceSetWleEn{0x11522C, Bit(1)};
constexpr DeviceField _HalDispKaceSetWhiteStart{0x11522C, Bits{8, 14}};
constexpr DeviceField _HalDispKaceSetBlackStart{0x11522E, Bits{0, 6}};
constexpr DeviceField _HalDispKaceSetBw2sbri{0x115234, kLowByte};

// Two bits each, so 0 to 3. The same register holds the adaptive flags of the two peaking bands in
// bits 0 and 1.
constexpr DeviceField _HalDispKaceSetLpfY{0x115238, Bits{2, 3}};
constexpr DeviceField _HalDispKaceSetLpfC{0x115238, Bits{4, 5}};

// All the coring switches and both table steps live in this one register: luma and the common
// modes in the low byte, chroma in the high byte. A step has three bits, so 0 to 7.
constexpr DeviceFlag _HalDispKaceHCoringSetYBand1En{0x11523A, Bit(0)};
constexpr DeviceFlag _HalDispKaceHCoringSetYBand2En{0x11523A, Bit(1)};
constexpr DeviceFlag _HalDispKaceHCoringSetYDitherEn{0x11523A, Bit(2)};
constexpr DeviceFlag _HalDispKaceHCoringSetPcMode{0x11523A, Bit(3)};
constexpr DeviceField _HalDispKaceHCoringSetYTableStep{0x11523A, Bits{4, 6}};
constexpr DeviceFlag _HalDispKaceHCoringSetHighPassEn{0x11523A, Bit(7)};
constexpr DeviceFlag _HalDispKaceHCoringSetCBand1En{0x11523A, Bit(8)};
constexpr DeviceFlag _HalDispKaceHCoringSetCBand2En{0x11523A, Bit(9)};
constexpr DeviceFlag _HalDispKaceHCoringSetCDitherEn{0x11523A, Bit(10)};
constexpr DeviceField _HalDispKaceHCoringSetCTableStep{0x11523A, Bits{12, 14}};

// The peaking switches take bits 10 to 15. The low byte of the same register belongs to
// _HalDispKaceSetFccEn, so a write of the whole register from either block would undo the other.
constexpr DeviceFlag _HalDispKacePeakingSetPeakEn{0x115224, Bit(10)};
constexpr DeviceFlag _HalDispKacePeakingSetLtiEn{0x115224, Bit(11)};
constexpr DeviceFlag _HalDispKacePeakingSetLtiMedianFilterOn{0x115224, Bit(12)};
constexpr DeviceFlag _HalDispKacePeakingSetCtiEn{0x115224, Bit(13)};
constexpr DeviceFlag _HalDispKacePeakingSetCtiMedianFilterOn{0x115224, Bit(14)};
constexpr DeviceFlag _HalDispKacePeakingSetDiffAdapEn{0x115224, Bit(15)};
// A band coefficient has six bits, 0 to 63, and its step two bits, 0 to 3.
constexpr DeviceField _HalDispKacePeakingSetBand1Coef{0x115226, Bits{0, 5}};
constexpr DeviceField _HalDispKacePeakingSetBand1Step{0x115226, Bits{6, 7}};
constexpr DeviceField _HalDispKacePeakingSetBand2Coef{0x115226, Bits{8, 13}};
constexpr DeviceField _HalDispKacePeakingSetBand2Step{0x115226, Bits{14, 15}};
constexpr DeviceField _HalDispKacePeakingSetLtiCoef{0x115228, Bits{0, 5}};
constexpr DeviceField _HalDispKacePeakingSetLtiStep{0x115228, Bits{6, 7}};
constexpr DeviceField _HalDispKacePeakingSetPeakTerm1Sel{0x115228, Bits{8, 9}};
constexpr DeviceField _HalDispKacePeakingSetPeakTerm2Sel{0x115228, Bits{10, 11}};
constexpr DeviceField _HalDispKacePeakingSetPeakTerm3Sel{0x115228, Bits{12, 13}};
constexpr DeviceField _HalDispKacePeakingSetPeakTerm4Sel{0x115228, Bits{14, 15}};
constexpr DeviceField _HalDispKacePeakingSetCoringTh1{0x11522A, Bits{0, 3}};
constexpr DeviceField _HalDispKacePeakingSetCoringTh2{0x11522A, Bits{4, 7}};
// One bit narrower than the other coefficients: 0 to 31.
constexpr DeviceField _HalDispKacePeakingSetCtiCoef{0x11522A, Bits{8, 12}};
constexpr DeviceField _HalDispKacePeakingSetCtiStep{0x11522A, Bits{13, 14}};
constexpr DeviceField _HalDispKacePeakingSetBand1PosLimitTh{0x115230, kLowByte};
constexpr DeviceField _HalDispKacePeakingSetBand1NegLimitTh{0x115230, kHighByte};
constexpr DeviceField _HalDispKacePeakingSetBand2PosLimitTh{0x115232, kLowByte};
constexpr DeviceField _HalDispKacePeakingSetBand2NegLimitTh{0x115232, kHighByte};
constexpr DeviceField _HalDispKacePeakingSetPosLimitTh{0x115236, kLowByte};
constexpr DeviceField _HalDispKacePeakingSetNegLimitTh{0x115236, kHighByte};
// The bands are in reverse order here: band 2 is bit 0 and band 1 is bit 1.
constexpr DeviceFlag _HalDispKacePeakingSetBand2DiffAdapEn{0x115238, Bit(0)};
constexpr DeviceFlag _HalDispKacePeakingSetBand1DiffAdapEn{0x115238, Bit(1)};

// A run of byte fields, from the low byte of a register on.
struct ByteRun {
    // The length of the span alone decides how many registers are touched, so it must not exceed
    // the table in the hardware. An empty span writes nothing.
    void operator()(std::span<const u8> values, const Ctx& ctx) const {
        for (u32 index = 0; index < values.size(); ++index) {
            // Two values share a register, the even index in the low byte. For index 5 the offset
            // is 5 / 2 * 2 = 4 and the byte is the high one, so a run from 0x11523C reaches the
            // high byte of 0x115240.
            DeviceField{address + index / 2 * 2, index % 2 == 0 ? kLowByte : kHighByte}(values[index], ctx);
        }
    }

    u32 address;
};

constexpr ByteRun _HalDispKaceHCoringSetTable{0x11523C};

// Fancy colour correction: a target for each region, then how far each region reaches and how hard it pulls.
constexpr DeviceField _HalDispKaceSetFccCbT1{0x115204, kLowByte};
// Each region has one register, with Cb in the low byte and Cr in the high byte. Region n is at
// 0x115204 + 2 * (n - 1), so region 8 is at 0x115212.
constexpr DeviceField _HalDispKaceSetFccCrT1{0x115204, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbT2{0x115206, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCrT2{0x115206, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbT3{0x115208, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCrT3{0x115208, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbT4{0x11520A, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCrT4{0x11520A, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbT5{0x11520C, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCrT5{0x11520C, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbT6{0x11520E, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCrT6{0x11520E, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbT7{0x115210, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCrT7{0x115210, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbT8{0x115212, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCrT8{0x115212, kHighByte};
// The distances start at 0x115216, because 0x115214 between them and the targets holds the white
// and black slopes. They go two to a register, and the ninth has a low byte to itself.
constexpr DeviceField _HalDispKaceSetFccCbCrD1DD1U{0x115216, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCbCrD2DD2U{0x115216, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbCrD3DD3U{0x115218, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCbCrD4DD4U{0x115218, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbCrD5DD5U{0x11521A, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCbCrD6DD6U{0x11521A, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbCrD7DD7U{0x11521C, kLowByte};
constexpr DeviceField _HalDispKaceSetFccCbCrD8DD8U{0x11521C, kHighByte};
constexpr DeviceField _HalDispKaceSetFccCbCrD9{0x11521E, kLowByte};
// Each of these takes a full byte as the configuration gives it; nothing here packs or splits the
// value.
constexpr DeviceField _HalDispKaceSetFccKT2KT1{0x115220, kLowByte};
constexpr DeviceField _HalDispKaceSetFccKT4KT3{0x115220, kHighByte};
constexpr DeviceField _HalDispKaceSetFccKT6KT5{0x115222, kLowByte};
constexpr DeviceField _HalDispKaceSetFccKT8KT7{0x115222, kHighByte};
// A whole byte rather than a single flag, so the value of the configuration matters and not just
// whether it is zero.
constexpr DeviceField _HalDispKaceSetFccEn{0x115224, kLowByte};

struct FccTargetSetters {
    DeviceField cb;
    DeviceField cr;
};

// Index 0 is region T1. The order must match KaceFccConfig::targets, as the two are walked with
// the same index.
constexpr std::array<FccTargetSetters, 8> kFccTargetSetters{{
    {_HalDispKaceSetFccCbT1, _HalDispKaceSetFccCrT1},
    {_HalDispKaceSetFccCbT2, _HalDispKaceSetFccCrT2},
    {_HalDispKaceSetFccCbT3, _HalDispKaceSetFccCrT3},
    {_HalDispKaceSetFccCbT4, _HalDispKaceSetFccCrT4},
    {_HalDispKaceSetFccCbT5, _HalDispKaceSetFccCrT5},
    {_HalDispKaceSetFccCbT6, _HalDispKaceSetFccCrT6},
    {_HalDispKaceSetFccCbT7, _HalDispKaceSetFccCrT7},
    {_HalDispKaceSetFccCbT8, _HalDispKaceSetFccCrT8},
}};
constexpr std::array kFccDistanceSetters{
    _HalDispKaceSetFccCbCrD1DD1U, _HalDispKaceSetFccCbCrD2DD2U, _HalDispKaceSetFccCbCrD3DD3U,
    _HalDispKaceSetFccCbCrD4DD4U, _HalDispKaceSetFccCbCrD5DD5U, _HalDispKaceSetFccCbCrD6DD6U,
    _HalDispKaceSetFccCbCrD7DD7U, _HalDispKaceSetFccCbCrD8DD8U, _HalDispKaceSetFccCbCrD9,
};
constexpr std::array kFccStrengthSetters{_HalDispKaceSetFccKT2KT1, _HalDispKaceSetFccKT4KT3, _HalDispKaceSetFccKT6KT5,
                                         _HalDispKaceSetFccKT8KT7};
// The loops in HalDispKaceSetFccConfig are bounded by the setter arrays. Equal sizes ensure that
// they neither read past the configuration nor leave a value out.
static_assert(kFccTargetSetters.size() == std::tuple_size_v<decltype(KaceFccConfig::targets)> &&
              kFccDistanceSetters.size() == std::tuple_size_v<decltype(KaceFccConfig::distances)> &&
              kFccStrengthSetters.size() == std::tuple_size_v<decltype(KaceFccConfig::strengths)>);

// The flags that a whole configuration may bear.
constexpr u32 kConfigurationTypes = 0x800001FF;

// One context for both devices: writtenBlocks does not tell which device a block was written for.
constinit KaceHwContext gstHwKaceCtx{};

// Whether the block is to be written; if so, it counts as written from here on.
bool Claim(bool& update, KaceBlock block) {
    if (update) {
        HalDispKaceSetHwCtxFlag(block);
    }
    // Returns the old value and clears it in one step. A second call with the same configuration
    // therefore gives false until someone sets update again.
    return std::exchange(update, false);
}

bool ClaimAndTrace(bool& update, KaceBlock block, Caller caller = {}) {
    if (update) {
        // Has to come before Claim, which clears the flag tested here.
        DISP_TRACE_AS(caller, kTraceColor, "%s %d\n");
    }
    return Claim(update, block);
}

// The nine coefficients go to consecutive registers of the unit that colorId selects, each in the
// low twelve bits.
void _HalDispKaceSet3x3MatrixCoef(u32 colorId, std::span<const u16, 9> coefficients, const Ctx& ctx) {
    const StreamBank unit = ColorUnitRegs(colorId, ctx);
    for (u32 index = 0; index < coefficients.size(); ++index) {
        unit.Set(Field<>{kFirstCoefficient.Next(index), kTwelveBits}, coefficients[index]);
    }
}

void _HalDispKaceSet3x3MatrixRangeEn(u32 colorId, std::span<const u8, 4> flags, const Ctx& ctx) {
    u32 control = 0;
    for (u8 bit = 0; bit < flags.size(); ++bit) {
        // Flag i becomes bit i, and any value other than zero counts as set: flags {1, 0, 0, 1}
        // give 0x9.
        control |= Bit(bit).Put(flags[bit] != 0);
    }
    // The four flags are gathered first so that they reach the control field in a single write.
    ColorUnitRegs(colorId, ctx).Set(kMatrixControl, control);
}

}  // namespace

void HalDispKaceSetDlcDcrConfig(KaceDlcDcrConfig& config, const Ctx& ctx) {
    if (!ClaimAndTrace(config.update, kKaceDlcDcr)) {
        return;
    }
    _HalDispKaceSetDcrEn(config.dcrEnable, ctx);
    _HalDispKaceSetDcrOffset(config.dcrOffset, ctx);
    _HalDispKaceSetYGain(config.lumaGain, ctx);
    _HalDispKaceSetYGainOffset(config.lumaGainOffset, ctx);
    // The active size must fit twelve bits, up to 4095 each way, and the blanking one byte, up to
    // 255.
    _HalDispKaceSetDlcHact(config.activePixels, ctx);
    _HalDispKaceSetDlcVact(config.activeLines, ctx);
    _HalDispKaceSetDlcHblank(config.blankPixels, ctx);
    _HalDispKaceSetDlcPwmDuty(config.pwmDuty, ctx);
    _HalDispKaceSetDlcPwmPeriod(config.pwmPeriod, ctx);
    _HalDispKaceSetDlcEn(config.dlcEnable, ctx);
    _HalDispKaceSetDlcGain(config.dlcGain, ctx);
    _HalDispKaceSetDlcOffset(config.dlcOffset, ctx);
}

void HalDispKaceSetGammaConfig(KaceGammaConfig& config, const Ctx& ctx) {
    if (!ClaimAndTrace(config.update, kKaceGamma)) {
        return;
    }
    // The binding goes by position, so the points must be stored in the order red, green, blue.
    const auto& [red, green, blue] = config.points;
    _HalDispKaceSetGammaR(red, ctx);
    _HalDispKaceSetGammaG(green, ctx);
    _HalDispKaceSetGammaB(blue, ctx);
    // Follows the points, so that a curve being switched on has already been written.
    _HalDispKaceSetGammaEn(config.enable, ctx);
}

void HalDispKaceSet3x3MatrixConfig(KaceMatrixConfig& config, const Ctx& ctx) {
    if (!ClaimAndTrace(config.update, kKaceMatrix)) {
        return;
    }
    // Coefficients and range flags must go to the same unit, hence the same colorId for both
    // calls.
    _HalDispKaceSet3x3MatrixCoef(config.colorId, config.coefficients, ctx);
    _HalDispKaceSet3x3MatrixRangeEn(config.colorId, config.rangeFlags, ctx);
}

void HalDispKaceSetBwExtensionConfig(KaceBwExtensionConfig& config, const Ctx& ctx) {
    if (!ClaimAndTrace(config.update, kKaceBwExtension)) {
        return;
    }
    // The order of these writes does not matter for the values, as each has its own bits, even
    // where two share a register.
    _HalDispKaceSetBw2sbri(config.bw2sbri, ctx);
    _HalDispKaceSetBleEn(config.blackEnable, ctx);
    _HalDispKaceSetWleEn(config.whiteEnable, ctx);
    _HalDispKaceSetBlackSlop(config.blackSlope, ctx);
    _HalDispKaceSetBlackStart(config.blackStart, ctx);
    _HalDispKaceSetWhiteSlop(config.whiteSlope, ctx);
    _HalDispKaceSetWhiteStart(config.whiteStart, ctx);
}

void HalDispKaceSetLpfConfig(KaceLpfConfig& config, const Ctx& ctx) {
    if (!ClaimAndTrace(config.update, kKaceLpf)) {
        return;
    }
    _HalDispKaceSetLpfY(config.luma, ctx);
    _HalDispKaceSetLpfC(config.chroma, ctx);
}

void HalDispKaceSetHCoringConfig(KaceHCoringConfig& config, const Ctx& ctx) {
    if (!ClaimAndTrace(config.update, kKaceHCoring)) {
        return;
    }
    _HalDispKaceHCoringSetYBand1En(config.luma.band1Enable, ctx);
    _HalDispKaceHCoringSetYBand2En(config.luma.band2Enable, ctx);
    _HalDispKaceHCoringSetYDitherEn(config.luma.ditherEnable, ctx);
    _HalDispKaceHCoringSetYTableStep(config.luma.tableStep, ctx);
    _HalDispKaceHCoringSetCBand1En(config.chroma.band1Enable, ctx);
    _HalDispKaceHCoringSetCBand2En(config.chroma.band2Enable, ctx);
    _HalDispKaceHCoringSetCDitherEn(config.chroma.ditherEnable, ctx);
    _HalDispKaceHCoringSetCTableStep(config.chroma.tableStep, ctx);
    _HalDispKaceHCoringSetPcMode(config.pcMode, ctx);
    _HalDispKaceHCoringSetHighPassEn(config.highPassEnable, ctx);
    // The whole table is written each time, even if just a switch or a step has changed.
    _HalDispKaceHCoringSetTable(config.table, ctx);
}

void HalDispKaceSetPeaking(KacePeakingConfig& config, const Ctx& ctx) {
    // Uses Claim directly, because the trace below stands in for the general one and shows the two
    // coefficients.
    if (!Claim(config.update, kKacePeaking)) {
        return;
    }
    DISP_TRACE(kTraceColor, "%s %d, Coef1=%x, Coef2:%x\n", config.band1.coefficient, config.band2.coefficient);
    _HalDispKacePeakingSetPeakEn(config.enable, ctx);
    _HalDispKacePeakingSetLtiEn(config.luma.enable, ctx);
    _HalDispKacePeakingSetLtiMedianFilterOn(config.luma.medianFilter, ctx);
    _HalDispKacePeakingSetCtiEn(config.chroma.enable, ctx);
    _HalDispKacePeakingSetCtiMedianFilterOn(config.chroma.medianFilter, ctx);
    // This switch goes with the overall limits; the two bands have their own adaptive flags,
    // written at the end.
    _HalDispKacePeakingSetDiffAdapEn(config.limits.adaptive, ctx);

    _HalDispKacePeakingSetBand1Coef(config.band1.coefficient, ctx);
    _HalDispKacePeakingSetBand1Step(config.band1.step, ctx);
    _HalDispKacePeakingSetBand2Coef(config.band2.coefficient, ctx);
    _HalDispKacePeakingSetBand2Step(config.band2.step, ctx);
    _HalDispKacePeakingSetLtiCoef(config.luma.coefficient, ctx);
    _HalDispKacePeakingSetLtiStep(config.luma.step, ctx);
    // The array counts from 0 and the register names from 1, so termSelects[0] is term 1. Each
    // select has two bits.
    _HalDispKacePeakingSetPeakTerm1Sel(config.termSelects[0], ctx);
    _HalDispKacePeakingSetPeakTerm2Sel(config.termSelects[1], ctx);
    _HalDispKacePeakingSetPeakTerm3Sel(config.termSelects[2], ctx);
    _HalDispKacePeakingSetPeakTerm4Sel(config.termSelects[3], ctx);
    _HalDispKacePeakingSetCoringTh1(config.coringThresholds[0], ctx);
    _HalDispKacePeakingSetCoringTh2(config.coringThresholds[1], ctx);
    _HalDispKacePeakingSetCtiCoef(config.chroma.coefficient, ctx);
    _HalDispKacePeakingSetCtiStep(config.chroma.step, ctx);

    _HalDispKacePeakingSetBand1PosLimitTh(config.band1.limits.positive, ctx);
    _HalDispKacePeakingSetBand1NegLimitTh(config.band1.limits.negative, ctx);
    _HalDispKacePeakingSetBand2PosLimitTh(config.band2.limits.positive, ctx);
    _HalDispKacePeakingSetBand2NegLimitTh(config.band2.limits.negative, ctx);
    // The overall limits, separate from those of the two bands above.
    _HalDispKacePeakingSetPosLimitTh(config.limits.positive, ctx);
    _HalDispKacePeakingSetNegLimitTh(config.limits.negative, ctx);
    _HalDispKacePeakingSetBand2DiffAdapEn(config.band2.limits.adaptive, ctx);
    _HalDispKacePeakingSetBand1DiffAdapEn(config.band1.limits.adaptive, ctx);
}

void HalDispKaceSetFccConfig(KaceFccConfig& config, const Ctx& ctx) {
    if (!ClaimAndTrace(config.update, kKaceFcc)) {
        return;
    }
    for (u32 region = 0; region < kFccTargetSetters.size(); ++region) {
        kFccTargetSetters[region].cb(config.targets[region].cb, ctx);
        kFccTargetSetters[region].cr(config.targets[region].cr, ctx);
    }
    // Goes over nine distances, one more than there are regions, so it cannot share the loop
    // above.
    for (u32 index = 0; index < kFccDistanceSetters.size(); ++index) {
        kFccDistanceSetters[index](config.distances[index], ctx);
    }
    for (u32 index = 0; index < kFccStrengthSetters.size(); ++index) {
        kFccStrengthSetters[index](config.strengths[index], ctx);
    }
    // Comes last, after the targets, distances and strengths that it puts to use.
    _HalDispKaceSetFccEn(config.enable, ctx);
}

// Changes just the two coefficients and leaves steps, limits and switches alone. It passes by
// Claim, so neither an update flag nor writtenBlocks changes, and the next HalDispKaceSetPeaking
// that has an update writes its own coefficients over these.
void SetKacePeakingBands(u16 band1, u16 band2, const Ctx& ctx) {
    _HalDispKacePeakingSetBand1Coef(band1, ctx);
    _HalDispKacePeakingSetBand2Coef(band2, ctx);
}

// Gives out the shared context itself, not a copy, so changes made through the reference are seen
// by everyone.
KaceHwContext& HalDispKaceGetHwCtx() {
    return gstHwKaceCtx;
}

// Takes one block or several joined with |; marks that are already there stay.
void HalDispKaceSetHwCtxFlag(u32 blocks) {
    gstHwKaceCtx.writtenBlocks |= blocks;
}

void HalDispKaceClearHwCtxFlag(u32 blocks) {
    gstHwKaceCtx.writtenBlocks &= ~blocks;
}

bool __HalDispIfUpdateKaceConfig(const VemoDispPqConfig& config) {
    KaceHwContext& context = HalDispKaceGetHwCtx();
    // The data is an image of the whole context, so its size must match exactly. This ties whoever
    // builds it to the layout of KaceHwContext: a new field there changes the accepted size.
    if (config.size != sizeof context) {
        DISP_ERROR("%s %d, Pq Size is not Correct, InSize:%d != %zu\n", config.size, sizeof context);
        return false;
    }
    // One known bit is enough: 0x201 passes because of bit 0, while 0x200 alone is refused.
    if ((config.flag & kConfigurationTypes) == 0) {
        DISP_ERROR("%s %d, PQ Type is not Correctd: %x\n", config.flag);
        return false;
    }
    if (config.data == nullptr) {
        DISP_ERROR("%s %d, NULL Point, pstHwKaceCfg:%p, pstInKaceCfg:%p \n", &context, config.data);
        return false;
    }
    // Reached only after all the checks, so a refused configuration leaves the context as it was.
    // The image spans writtenBlocks too, so the marks gathered so far do not outlast a successful
    // read.
    return ByteReader(config.data, config.size).Read(context);
}

}  // namespace vemo::disp
