// The timing registers, judged by what edid-decode knows of CTA-861 and DMT.
#include <cstdio>

#include "tests/disp/disp_fixture.h"

namespace vemo::test {
namespace {

// One direction of a raster, counted from the leading edge of sync. For 1080p60 across, sync 44
// and back 148 give Start 192, and active 1920 and front 88 bring Total to 2200.
struct Axis {
    bool operator==(const Axis&) const = default;
    u16 Start() const { return sync + back; }
    u16 Total() const { return Start() + active + front; }

    u16 active, front, sync, back;
};

struct Standard {
    Axis horizontal;
    Axis vertical;
    double megahertz;
};

// Runs the tool as a child process, so edid-decode must be found on the PATH. Only the first 1,024
// bytes of its output are searched, so the mode has to be described within them.
Standard LookUp(const std::string& option) {
    std::string text(1024, '\0');
    FILE* tool = popen(("edid-decode " + option).c_str(), "r");
    text.resize(fread(text.data(), 1, text.size(), tool));
    pclose(tool);

    Standard standard{};
    auto& [h, v, megahertz] = standard;
    // A word that is not found gives npos, which min turns into the end of the text. sscanf then
    // starts at the closing NUL and returns EOF, which lowers the sum below.
    const auto from = [&](const char* word) { return text.c_str() + std::min(text.find(word), text.size()); };
    // The conversions add up to 2 + 1 + 3 + 3 = 9. Each call fills different fields, so the order
    // in which they run does not matter.
    const int found = sscanf(from(":"), ": %hux%hu", &h.active, &v.active) +
                      sscanf(from("kHz"), "kHz %lf", &megahertz) +
                      sscanf(from("Hfront"), "Hfront %hu Hsync %hu Hback %hu", &h.front, &h.sync, &h.back) +
                      sscanf(from("Vfront"), "Vfront %hu Vsync %hu Vback %hu", &v.front, &v.sync, &v.back);
    EXPECT_EQ(found, 9) << text;
    return standard;
}

VemoDispPanelConfig PanelOf(const Standard& standard, u32 timing) {
    const auto& [h, v, megahertz] = standard;
    return {
        .hSyncWidth = h.sync,
        .hBackPorch = h.back,
        .vSyncWidth = v.sync,
        .vBackPorch = v.back,
        .hStart = h.Start(),
        .vStart = v.Start(),
        .width = h.active,
        .height = v.active,
        .hTotal = h.Total(),
        .vTotal = v.Total(),
        .pixelClockHz = static_cast<u32>(megahertz * 1e6),
        .timing = timing,
        .valid = 1,
    };
}

class StandardTimings : public DisplayTest {
protected:
    // What a monitor would measure.
    Axis Measure(u32 total, u32 sync, u32 dataEnable) const {
        // The registers hold first and last positions, hence the + 1 and - 1. With total 2199,
        // sync 0 to 43 and data enable 192 to 2111, active is 1920, front 2199 - 2111 + 0 = 88,
        // sync 44 and back 148. The cast is needed because braces refuse to narrow u32 to u16.
        const auto count = [](u32 value) { return static_cast<u16>(value); };
        return {
            .active = count(Reg(dataEnable + 2) - Reg(dataEnable) + 1),
            .front = count(Reg(total) - Reg(dataEnable + 2) + Reg(sync)),
            .sync = count(Reg(sync + 2) - Reg(sync) + 1),
            .back = count(Reg(dataEnable) - Reg(sync + 2) - 1),
        };
    }

    void ExpectRaster(u32 bank, const Standard& standard) const {
        // Two data-enable windows, at 0x2E/0x32 and at 0x3A/0x3E, are measured against the same
        // total and sync. Both must give the standard.
        EXPECT_EQ(Measure(bank + 0x22, bank + 0x26, bank + 0x2E), standard.horizontal);
        EXPECT_EQ(Measure(bank + 0x24, bank + 0x2A, bank + 0x32), standard.vertical);
        EXPECT_EQ(Measure(bank + 0x22, bank + 0x26, bank + 0x3A), standard.horizontal);
        EXPECT_EQ(Measure(bank + 0x24, bank + 0x2A, bank + 0x3E), standard.vertical);
    }
};

TEST_F(StandardTimings, ComeOutOfTheRegistersByTableAndByUserValues) {
    const struct {
        const char* option;
        u32 timing;
        u32 synthesiser;
        u32 dacPllThreshold;  // slower pixel clocks may stray further before the PLL counts as unlocked
    } kModes[] = {
        {"--vic 2", VEMO_DISP_TIMING_480P60, 0x3FEFA1, 8},
        {"--vic 17", VEMO_DISP_TIMING_576P50, 0x400000, 8},
        {"--vic 19", VEMO_DISP_TIMING_720P50, 0x2E8BA2, 3},
        {"--vic 4", VEMO_DISP_TIMING_720P60, 0x2E8BA2, 3},
        {"--vic 32", VEMO_DISP_TIMING_1080P24, 0x2E8BA2, 1},
        {"--vic 16", VEMO_DISP_TIMING_1080P60, 0x2E8BA2, 1},
        {"--vic 95", VEMO_DISP_TIMING_3840X2160_30, 0x2E8BA2, 1},
        {"--dmt 0x09", VEMO_DISP_TIMING_800X600_60, 0x2B6D8B, 8},
        {"--dmt 0x10", VEMO_DISP_TIMING_1024X768_60, 0x352C31, 3},
        {"--dmt 0x1c", VEMO_DISP_TIMING_1280X800_60, 0x294225, 2},
        {"--dmt 0x23", VEMO_DISP_TIMING_1280X1024_60, 0x2002B1, 2},
        {"--dmt 0x51", VEMO_DISP_TIMING_1366X768_60, 0x28477E, 2},
        {"--dmt 0x2f", VEMO_DISP_TIMING_1440X900_60, 0x2063CB, 2},
        {"--dmt 0x3a", VEMO_DISP_TIMING_1680X1050_60, 0x179CDD, 1},
        {"--dmt 0x33", VEMO_DISP_TIMING_1600X1200_60, 0x2AAAAA, 1},
        {"--dmt 0x44", VEMO_DISP_TIMING_1920X1200_60, 0x23B2C6, 1},
    };
    // One pair of devices serves all modes, so each row also checks that nothing of the mode
    // before it stays behind.
    VemoDispHandle panel = MakeCpuDevice(1);
    VemoDispHandle vga = MakeCpuDevice(0);
    MustSucceed(VEMO_DISP_DeviceAddOutInterface(panel, VEMO_DISP_INTF_TTL));

    for (const auto& [option, timing, synthesiser, dacPllThreshold] : kModes) {
        SCOPED_TRACE(option);
        const Standard standard = LookUp(option);
        StartOutput(vga, VEMO_DISP_INTF_VGA, PanelOf(standard, timing));
        ExpectRaster(0x115100, standard);
        // Across, the DAC has sync and data-enable registers of its own but is measured against
        // the shared total. Down the screen, only its first and last active line are compared,
        // with those that ExpectRaster has just judged.
        EXPECT_EQ(Measure(0x115122, 0x115146, 0x11514E), standard.horizontal) << "the DAC's own";
        EXPECT_EQ(Reg(0x115152), Reg(0x115132));
        EXPECT_EQ(Reg(0x115154), Reg(0x115134));
        EXPECT_EQ(board.chip.registers.PeekPair(0x115020), synthesiser);
        EXPECT_EQ(board.chip.registers.PeekPair(0x145B1C), synthesiser);
        EXPECT_EQ(Reg(0x115036), dacPllThreshold << 8 | 255) << "and the gain";

        const auto& [h, v, megahertz] = standard;
        // The same raster again, handed over as porches and widths. frameRate stays 60 in every
        // row, as ExpectRaster compares positions and no rates.
        const VemoDispSyncInfo sync{.vActive = v.active,
                                    .vBackPorch = v.back,
                                    .vFrontPorch = v.front,
                                    .hActive = h.active,
                                    .hBackPorch = h.back,
                                    .hFrontPorch = h.front,
                                    .hSyncWidth = h.sync,
                                    .vSyncWidth = v.sync,
                                    .frameRate = 60};
        ASSERT_EQ(SetTiming(panel, VEMO_DISP_TIMING_USER, &sync), 1);
        ExpectRaster(0x116100, standard);
    }
}

}  // namespace
}  // namespace vemo::test
