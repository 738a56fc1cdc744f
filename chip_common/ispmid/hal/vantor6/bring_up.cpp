#include "ispmid/hal/bring_up.h"

#include <platform/os.h>

#include "base/registers.h"
#include "ispmid/hal/registers.h"

namespace vemo::ispmid {
namespace {

// A write to the register at bank * 256 + byte offset, or a pause of `value` milliseconds.
struct Step {
    u32 address;
    u16 value;
    u8 times = 1;
};

constexpr u32 kPause = 0xFFFFFFFF;

constexpr u32 kPatternLastColumn = 0x130442;
constexpr u32 kPatternLastRow = 0x130444;
constexpr u32 kDefaultPatternWidth = 1920;
constexpr u32 kDefaultPatternHeight = 1080;

// Ten writes in a row, as a short delay on the bus.
constexpr Step kSettle{0x13047C, 0x0000, 10};

constexpr Step isp_to_sc_interface[] = {
    {0x133920, 0x0001}, {0x133924, 0x0001}, {0x133926, 0x0011}, {0x13392A, 0x01C2}, {0x13392C, 0x1E87},
    {0x13392E, 0x1FB7}, {0x133930, 0x0107}, {0x133932, 0x0204}, {0x133934, 0x0064}, {0x133936, 0x1F68},
    {0x133938, 0x1ED6}, {0x13393A, 0x01C2}, {0x133ED0, 0x0006}, {0x132500, 0x0001}, {0x130228, 0x0201},
    {0x130210, 0x0100}, {0x130212, 0x0700}, {0x130210, 0x011F}, {0x130212, 0x070F}, {0x13022E, 0x0001},
    {0x13022C, 0x0002}, {0x130208, 0x007F}, {0x130200, 0x0001},
};

constexpr Step VIF_PATTERN_GEN_INIT[] = {
    {0x101EA0, 0x0000},
    {0x1038C2, 0x0400},
    {0x130400, 0x8301},
    {0x130440, 0x0013},
    {0x130442, 0x02CF},
    {0x130444, 0x00EF},
    {0x130446, 0x0202},
    {0x130448, 0x20FF},
    {0x13044A, 0x003F},
    {0x13044C, 0x003F},
    {0x13044E, 0x0000},
    {0x130450, 0x0000},
    {0x130456, 0x0000},
    {0x130458, 0x0000},
    {0x130496, 0x0000},
    {0x130484, 0x0096},
    {0x130486, 0x0815},
    {0x130488, 0x0021},
    {0x13048A, 0x0458},
    {0x130480, 0x0500},
    {0x130484, 0x0024},
    {0x130480, 0x0300},
    kSettle,
    {0x13040C, 0x0000},
    {0x13040E, 0x1340},
    {0x130400, 0x9F05},
    {0x130484, 0x0024},
    {0x130480, 0x0300},
    kSettle,
};

constexpr Step VIF_PATTERN_GEN_DEINIT[] = {
    {kPause, 10},       {0x13040C, 0x1F00}, {0x13040E, 0x0000}, {0x130460, 0x0000},
    {0x130462, 0x0000}, {0x130466, 0x0000}, {0x130440, 0x0000}, {0x130400, 0x8001},
};

constexpr u32 kScratchBank = 0x1302;
constexpr Setting kSelfTestMark{Reg::AtIndex(0x68), 0x55AA};

void Run(std::span<const Step> sequence) {
    for (const Step& step : sequence) {
        if (step.address == kPause) {
            CamOsMsSleep(step.value);
            continue;
        }
        for (u32 time = 0; time < step.times; ++time) {
            CpuAccess::Write(step.address, step.value);
        }
    }
}

}  // namespace

void CameraConfig_ISP_to_SC_interface() {
    Run(isp_to_sc_interface);
}

void CameraConfig_VIF_Pattern_Gen_Interface(bool enable, u32 width, u32 height) {
    if (!enable) {
        Run(VIF_PATTERN_GEN_DEINIT);
        return;
    }
    if (width <= 1 || height <= 1) {
        width = kDefaultPatternWidth;
        height = kDefaultPatternHeight;
    }
    Run(VIF_PATTERN_GEN_INIT);
    CpuAccess::Write(kPatternLastColumn, static_cast<u16>(width - 1));
    CpuAccess::Write(kPatternLastRow, static_cast<u16>(height - 1));
}

void QueueSelfTestMark(CmdqInterface& cmdq) {
    IspMidRegWM(&cmdq, kScratchBank, kSelfTestMark.reg.Index(), kSelfTestMark.value, kSelfTestMark.mask);
}

}  // namespace vemo::ispmid
