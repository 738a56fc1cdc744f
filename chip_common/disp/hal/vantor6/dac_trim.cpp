// The drive strength of the VGA DAC.
#include <algorithm>

#include "disp/debug.h"
#include "disp/hal/vantor6/output_regs.h"
#include "disp/hal/vantor6/queries.h"

namespace vemo::disp {
namespace {

// A code is 0 to 63 as it stands, or with the sign bit -1 to -64.
constexpr u16 kTrimNegative = 0x40;
constexpr s32 kTrimMagnitude = 0x3F;

// Zeros mean that nothing has been captured yet.
constinit DacTrim gau16VgaDacTrimDefault{};
constinit DacTrim gstVgaDacTrimCfg{};  // as the last tuning left it

// Negative codes hold the magnitude less one, so zero has a single code: 0x40 is -1, 0x45 is -6
// and 0x7F is -64.
constexpr s32 Decode(u16 code) {
    return (code & kTrimNegative) != 0 ? -(code & kTrimMagnitude) - 1 : code;
}

// Limits first, so the result fits seven bits: 70 becomes 0x3F, and -70 becomes -64, which is
// 0x7F.
constexpr u16 Encode(s32 value) {
    const s32 limited = std::clamp(value, -kTrimMagnitude - 1, kTrimMagnitude);
    return static_cast<u16>(limited < 0 ? kTrimNegative | (-limited - 1) : limited);
}

// Works on its own copy of trim, so the stored base is unchanged.
void __HalDispIfSetDacTrim(DacTrim trim, s32 steps) {
    DISP_TRACE(kTraceColor, "%s %d, Trim(0x%02x 0x%02x 0x%02x), Val:%d\n", trim[0], trim[1], trim[2], steps);
    for (u16& code : trim) {
        code = Encode(Decode(code) + steps);
    }
    HalDispSetDacTrimming(trim);
    DISP_TRACE(kTraceColor, "%s %d, Trim(0x%02x 0x%02x 0x%02x)\n", trim[0], trim[1], trim[2]);
}

}  // namespace

void CaptureDefaultDacTrim() {
    if (gau16VgaDacTrimDefault[0] == 0 && gau16VgaDacTrimDefault[1] == 0) {
        gau16VgaDacTrimDefault = HalDispGetDacTriming();
    }
}

// The result is not stored, so offsets do not add up: two calls with 3 leave the trim 3 above the
// last tuning.
void OffsetDacTrim(s32 steps) {
    __HalDispIfSetDacTrim(gstVgaDacTrimCfg, steps);
}

// The codes have to be equal because SetDriveTuning uses the first for all three.
QueryResult GetInfoDriveTuning(const Ctx&, const DriveTuning& tuning) {
    const auto& [red, green, blue] = tuning.trim;
    const bool valid = tuning.type == DriveTuning::kVgaDac && red == green && red == blue;
    return valid ? QueryResult::Accepted : QueryResult::ConfigError;
}

void SetDriveTuning(const Ctx&, const DriveTuning& tuning) {
    CaptureDefaultDacTrim();
    // The value is a signed number of steps from the default, not from the present trim: 0xFFFF
    // means one step down.
    __HalDispIfSetDacTrim(gau16VgaDacTrimDefault, static_cast<s16>(tuning.trim[0]));
    // Read back after limiting, as the base for OffsetDacTrim.
    gstVgaDacTrimCfg = HalDispGetDacTriming();
}

QueryResult ReadDriveTuning(const Ctx&, DriveTuning& tuning) {
    if (tuning.type != DriveTuning::kVgaDac) {
        return QueryResult::ConfigError;
    }
    tuning.trim = HalDispGetDacTriming();
    return QueryResult::Accepted;
}

}  // namespace vemo::disp
