// What changes the register layer's behaviour from outside: the switches of the "func" file, and a module parameter.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "base/math.h"

// 0 turns the frame counters and the per-port statistics off.
extern "C" u16 gbHistints;

namespace vemo::vpe {

enum class Switch : u32 {
    Reset,
    JpeHandshake,
    VencHandshake,
    IspAcknowledge,
    VifAcknowledge,
    CropFrameSync,
    Dda,
    // The DDA engages above a reduction of multiplier / divisor.
    DdaHorizontalMultiplier,
    DdaHorizontalDivisor,
    DdaVerticalMultiplier,
    DdaVerticalDivisor,
    KeepDmaRequests,
    KeepDmaThresholds,
    // The DDA leaves a part of the reduction to the polyphase scaler.
    ShareReduction,
};

struct SwitchInfo {
    const char* name;
    u8 initial;
};

inline constexpr SwitchInfo kSwitches[] = {
    {"reset", 1},         {"jpe2sc", 1}, {"ven2sc", 1},     {"ispack", 0},    {"vifack", 0},
    {"cropframesync", 1}, {"ddaen", 1},  {"ddahthmult", 2}, {"ddahthdiv", 1}, {"ddavthmult", 2},
    {"ddavthdiv", 1},     {"dmareq", 0}, {"dmath", 0},      {"hvspscden", 0},
};

class Switches {
public:
    constexpr Switches() {
        for (size_t index = 0; index < _values.size(); ++index) {
            _values[index] = kSwitches[index].initial;
        }
    }

    u8& operator[](Switch which) { return _values[Raw(which)]; }

private:
    std::array<u8, std::size(kSwitches)> _values{};
};

inline constinit Switches gbFunc;

std::optional<Switch> HalSclDebugFuncParser(std::string_view name);
// Applies those switches that stand for a register.
void HalSclDebugFuncExec(Switch which, bool on);

}  // namespace vemo::vpe
