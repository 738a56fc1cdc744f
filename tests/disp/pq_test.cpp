// A PQ bin, from its bytes to the registers.
#include "disp/hal/pq_driver.h"
#include "disp/hal/pq_text_bin.h"
#include "tests/disp/disp_fixture.h"
#include "tests/disp/pq_bin_writer.h"

namespace vemo::test {
namespace {

using testing::ElementsAre;

class Pq : public DisplayTest {
protected:
    int LoadedSource() const { return static_cast<int>(Bits(0x116E02, 12, 15)) - 1; }
    std::array<u32, 3> Diagonal() const { return {Reg(0x11617A), Reg(0x116182), Reg(0x11618A)}; }
    std::array<u32, 4> Peaking() const { return {Reg(0x116F30), Reg(0x116F32), Reg(0x116F34), Reg(0x116F36)}; }

    const Bytes bin = SamplePqBin().Build();
    VemoDispHandle device = MakeCpuDevice(1);
};

TEST_F(Pq, TheSourceOfATimingReachesRegistersSramsAndPicture) {
    board.chip.registers.Poke(0x116E02, 0x0A55);
    ASSERT_EQ(LoadPqBin(bin), 1);
    EXPECT_EQ(Reg(0x116E04), 0xC0) << "the common table";
    StartOutput(device, VEMO_DISP_INTF_HDMI);

    EXPECT_EQ(Reg(0x116E02), 0x3A55);
    EXPECT_EQ(Reg(0x116E06), 0) << "skipped by its rule";
    EXPECT_EQ(Reg(0x116E08), 0) << "tables of values only";
    EXPECT_EQ(Reg(0x11613A), 192 - 2) << "the peaking memory delays the window";
    // The memory is device 1's: device 0's window keeps its place, and its usual end.
    StartOutput(MakeCpuDevice(0), VEMO_DISP_INTF_TTL);
    EXPECT_THAT((std::array{Reg(0x11513A), Reg(0x11513C)}), ElementsAre(192, 192 + 1920 - 1));
    for (u32 entry = 0; entry < 1024; ++entry) {
        ASSERT_EQ(model.IccSram()[entry], (7 + 3 * entry) % 512) << entry;
    }
    u32 gridPoint = 0;
    for (const auto& [sram, count] : {std::pair{0, 289}, {1, 272}, {2, 272}, {3, 256}}) {
        for (int entry = 0; entry < count; ++entry) {
            ASSERT_EQ(model.IhcSrams()[sram][entry], (1 + 3 * gridPoint++) % 512) << sram << " " << entry;
        }
    }
    EXPECT_EQ(Bits(0x1169F0, 0, 0) | Bits(0x1169F8, 0, 0), 0) << "both SRAMs are handed back to the colour engine";
    EXPECT_THAT(Diagonal(), ElementsAre(0x0400, 0x0200, 0x1400));
    EXPECT_EQ(Bits(0x116178, 0, 3), 0xB) << "the bin's matrix converts";
    EXPECT_THAT((std::array{Reg(0x11618C), Reg(0x11618E)}), ElementsAre(110 << 8 | 100, 120));
    EXPECT_THAT(Peaking(), ElementsAre(0x0201, 0x0403, 0x0605, 0x0807));

    // The bin's values are now what 50 percent means, and its matrix stays.
    const VemoDispPictureParam user{{VEMO_DISP_CSC_BT601_TO_RGB_PC, 25, 50, 50, 50}, 50};
    MustSucceed(VEMO_DISP_DeviceSetHdmiParam(device, &user));
    EXPECT_THAT(Diagonal(), ElementsAre(0x0400, 0x0200, 0x1400));
    EXPECT_EQ(Reg(0x11618E), 60);
    EXPECT_THAT(Peaking(), ElementsAre(0x0201, 0x0403, 0x0605, 0x0807)) << "each sharpness has its own curve";
}

// Source 1 takes table 0 of both SRAMs, source 2 table 1 of the ICC and table 0 of the IHC again. The ICC's common
// table, which is its table 0, is not loaded with the bin.
TEST_F(Pq, AnSramIsWrittenAgainOnlyForAnotherTableOrBin) {
    PqBin both = SamplePqBin();
    both.sources[1][5] = 0;
    both.ips[4].commonCount = 2048;
    const Bytes bytes = both.Build();
    MustSucceed(LoadPqBin(bytes));
    auto& iccWrites = board.chip.registers.Trace(0x1169F4, 0x1169F4);
    auto& ihcWrites = board.chip.registers.Trace(0x1169FC, 0x1169FC);
    const auto writesFor = [&](u16 source) {
        iccWrites.clear();
        ihcWrites.clear();
        MustSucceed(SelectPqSource(source, 1));
        MustSucceed(ProcessPq(device));
        return std::pair{!iccWrites.empty(), !ihcWrites.empty()};
    };
    EXPECT_EQ(writesFor(1), std::pair(true, true)) << "each SRAM keeps its own table";
    EXPECT_EQ(writesFor(1), std::pair(false, false));
    EXPECT_EQ(writesFor(2), std::pair(true, false));
    MustSucceed(LoadPqBin(bytes));
    EXPECT_EQ(writesFor(2), std::pair(true, true));
}

TEST_F(Pq, TheBestMatchIsExactThenAnyInterfaceThenTheDevicesFirst) {
    PqBin fewer = SamplePqBin();
    fewer.sources.resize(1);
    const Bytes smaller = fewer.Build();
    PqBin twoPanels = SamplePqBin();
    twoPanels.panels = 2;
    const Bytes panelled = twoPanels.Build();
    MustSucceed(LoadPqBin(panelled));
    StartOutput(device, VEMO_DISP_INTF_HDMI);
    EXPECT_EQ(LoadedSource(), -1) << "a bin for two panels has no sources to match";
    MustSucceed(LoadPqBin(smaller));
    MustSucceed(LoadPqBin(bin));
    VemoDispPanelConfig narrow = k1080p60;
    narrow.width = 800;
    StartOutput(MakeCpuDevice(0), VEMO_DISP_INTF_HDMI);
    EXPECT_EQ(LoadedSource(), -1);
    StartOutput(device, VEMO_DISP_INTF_TTL, narrow);
    EXPECT_EQ(LoadedSource(), 0);
    StartOutput(device, VEMO_DISP_INTF_TTL);
    EXPECT_EQ(LoadedSource(), 1);
    StartOutput(device, VEMO_DISP_INTF_HDMI);
    EXPECT_EQ(LoadedSource(), 2);
    StartOutput(device, VEMO_DISP_INTF_TTL);
    StartOutput(device, VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA);
    EXPECT_EQ(LoadedSource(), 2) << "HDMI leads";
}

// The bin numbers each interface; one that it does not number takes a source for any interface.
TEST_F(Pq, EachInterfaceFindsTheSourceOfItsNumber) {
    constexpr std::array kNumbered{
        VEMO_DISP_INTF_HDMI,  VEMO_DISP_INTF_VGA, VEMO_DISP_INTF_CVBS,    VEMO_DISP_INTF_BT1120, VEMO_DISP_INTF_BT656,
        VEMO_DISP_INTF_BT601, VEMO_DISP_INTF_TTL, VEMO_DISP_INTF_MIPIDSI, VEMO_DISP_INTF_MCU,    VEMO_DISP_INTF_SRGB,
    };
    // Source 0 is for any interface, and source n for the interface numbered n. Each key is padded to the 48 values
    // that are the most a key table may have.
    std::vector<Bytes> keys;
    Bytes tables;
    PqBin numbered{};
    for (u8 source = 0; source <= kNumbered.size(); ++source) {
        keys.push_back(PqKey(1, source, 1920, 1080));
        keys.back().resize(48);
        tables.push_back(static_cast<u8>((source + 1) << 4 | 0xF));
        numbered.sources.push_back({source, disp::kNoTable, source});
    }
    numbered.ips = {PqIp::Values(keys), SamplePqBin().ips[1], PqIp::Registers(50, {{0x6E03, 0xF0, tables}})};
    const Bytes bytes = numbered.Build();
    MustSucceed(LoadPqBin(bytes));
    for (u32 index = 0; index < kNumbered.size(); ++index) {
        StartOutput(device, kNumbered[index]);
        EXPECT_EQ(LoadedSource(), static_cast<int>(index + 1)) << std::hex << kNumbered[index];
    }
    StartOutput(device, VEMO_DISP_INTF_MCU_NO_FLM);
    EXPECT_EQ(LoadedSource(), 0);
}

// The words past the last source name tables too, so a source one past the count would find some.
TEST_F(Pq, ASourceThatThePanelDoesNotCountHasNoTable) {
    PqBin followed = SamplePqBin();
    followed.after = {1, 0, 1, 0, 0, 0, 0};
    const Bytes bytes = followed.Build();
    MustSucceed(LoadPqBin(bytes));
    StartOutput(device, VEMO_DISP_INTF_HDMI);
    ASSERT_EQ(LoadedSource(), 2);
    for (const u16 source : {4, 5}) {
        MustSucceed(SelectPqSource(source, 1));
        MustSucceed(ProcessPq(device));
        EXPECT_EQ(LoadedSource(), 2) << source;
    }
    MustSucceed(SelectPqSource(3, 1));
    MustSucceed(ProcessPq(device));
    EXPECT_EQ(LoadedSource(), 3);
}

// A narrower source table is followed by a word that would name a table; so is the last table of an IP. Tables are
// kept for 256 IPs, and none beyond them is loaded.
TEST_F(Pq, AnIpOrATableThatTheBinDoesNotCountIsNotLoaded) {
    PqBin narrower = SamplePqBin();
    for (auto& tables : narrower.sources) {
        tables.resize(3);
    }
    narrower.after = {1};
    PqBin beyond = SamplePqBin();
    beyond.sources[2][2] = 4;  // of four tables
    beyond.sources[2][3] = disp::kNoTable;
    beyond.sources[2][4] = 2;  // of two
    PqBin manyIps = SamplePqBin();
    const PqIp skipped = manyIps.ips[6];
    manyIps.ips.resize(257, skipped);
    manyIps.ips[256] = manyIps.ips[2];
    for (auto& tables : manyIps.sources) {
        tables.resize(257, disp::kNoTable);
        tables[256] = std::exchange(tables[2], disp::kNoTable);
    }
    const struct {
        const PqBin& bin;
        u16 source;
        int loaded;
    } kCases[] = {{narrower, 3, 3}, {beyond, 2, -1}, {manyIps, 3, -1}};
    for (const auto& [flawed, source, loaded] : kCases) {
        SCOPED_TRACE(testing::Message() << source << " of " << flawed.ips.size() << " IPs");
        for (const u32 address : {0x116E02, 0x116F20}) {
            board.chip.registers.Poke(address, 0);
        }
        const Bytes bytes = flawed.Build();
        MustSucceed(LoadPqBin(bytes));
        MustSucceed(SelectPqSource(source, 1));
        MustSucceed(ProcessPq(device));
        EXPECT_EQ(LoadedSource(), loaded);
        EXPECT_EQ(Bits(0x116F20, 7, 7), 0);
        EXPECT_THAT(model.IccSram(), testing::Each(0));
    }
}

// Bit 7 of a scaler row at 0x116F20 turns the peaking memory on; the other bits, a row without it and a general
// table leave it.
TEST_F(Pq, OnlyBitSevenOfAPeakingRowSwitchesThePeakingMemory) {
    const struct {
        u16 type;
        u8 mask, value;
        u32 hStart;
    } kCases[] = {
        {52, 0xFF, 0x7F, 192},     {52, 0x7F, 0xFF, 192},     {52, 0x80, 0x80, 192 - 2},
        {52, 0x7F, 0x00, 192 - 2}, {50, 0x80, 0x00, 192 - 2},
    };
    for (const auto& [type, mask, value, hStart] : kCases) {
        SCOPED_TRACE(testing::Message() << type << " " << std::hex << u32{mask} << " " << u32{value});
        PqBin peaking = SamplePqBin();
        peaking.ips[3] = PqIp::Registers(type, {{0x6F20, mask, {value, value}}});
        const Bytes bytes = peaking.Build();
        MustSucceed(LoadPqBin(bytes));
        StartOutput(device, VEMO_DISP_INTF_HDMI);
        EXPECT_EQ(Reg(0x11613A), hStart);
    }
}

TEST_F(Pq, WithoutPictureDataThePictureStaysAsItIs) {
    const auto before = board.chip.registers.Snapshot(0x116160, 0x11618E);
    MustSucceed(SelectPqSource(0, 1));
    MustSucceed(ProcessPq(device));
    MustSucceed(LoadPqBin(bin));
    StartOutput(device, VEMO_DISP_INTF_TTL);
    MustSucceed(SelectPqSource(0xFFFF, 1));
    MustSucceed(ProcessPq(device));
    EXPECT_EQ(board.chip.registers.Snapshot(0x116160, 0x11618E), before);
}

// Device 1 has a register for each coefficient, device 0 the colour engine's two bands.
TEST_F(Pq, ShortPictureDataRepeatsItsTwoSharpnessValues) {
    PqBin shorter = SamplePqBin();
    shorter.ips[1] = PqIp::Values({PqPicture({33, 42})});
    const Bytes bytes = shorter.Build();
    MustSucceed(LoadPqBin(bytes));
    MustSucceed(SelectPqSource(2, 1));
    MustSucceed(ProcessPq(device));
    EXPECT_THAT(Peaking(), testing::Each(42 << 8 | 33));
    EXPECT_THAT(Diagonal(), ElementsAre(0x0400, 0x0200, 0x1400));

    MustSucceed(SelectPqSource(2, 0));
    MustSucceed(ProcessPq(MakeCpuDevice(0)));
    EXPECT_EQ(Reg(0x115226) & 0x3F3F, 42 << 8 | 33);
}

// Hue 5 lies below the start of its curve (30, 40, 50, 60, 100), which becomes 30, 17, 5, 52, 100 and falls
// from 0 to 50 percent. Brightness 100, 110 and 120 take the three 75 percent points to 177, 182 and 187.
TEST_F(Pq, TheBinsValuesBecomeTheMiddlesOfTheCurves) {
    PqBin low = SamplePqBin();
    Bytes picture = PqPicture({1, 2, 3, 4, 5, 6, 7, 8});
    picture[6] = 5;
    low.ips[1] = PqIp::Values({picture});
    const Bytes bytes = low.Build();
    MustSucceed(LoadPqBin(bytes));
    MustSucceed(SelectPqSource(2, 1));

    // Hue 12 percent is 17 + 13 * 13 / 25 = 23, a turn of 27 degrees. Until the bin's matrix is applied, the start
    // BT.709 one stays, whatever the request names: 1836 * 912 >> 10.
    const VemoDispPictureParam user{{VEMO_DISP_CSC_BT601_TO_RGB_PC, 75, 50, 12, 50}, 50};
    MustSucceed(VEMO_DISP_DeviceSetHdmiParam(device, &user));
    EXPECT_EQ(Reg(0x11617A), 1635u);
    EXPECT_THAT((std::array{Reg(0x11618C), Reg(0x11618E)}), ElementsAre(182 << 8 | 177, 187));
}

// A value of 0 is no request, and a value is one word.
TEST_F(Pq, ProcessingTakesAWordThatIsNotZero) {
    MustSucceed(LoadPqBin(bin));
    MustSucceed(ProcessPq(device));
    EXPECT_EQ(LoadedSource(), 3) << "reading the keys leaves the last source chosen";
    const std::array<u32, 2> twoWords{1 << 16 | 2, 0};
    EXPECT_EQ(SetPq<u32>(nullptr, VEMO_DISP_PQ_SET_SRC_ID, twoWords), 0);
    EXPECT_EQ(SetPq<u32>(device, VEMO_DISP_PQ_PROCESS, twoWords), 0);
    MustSucceed(SelectPqSource(2, 1));
    const auto before = board.chip.registers.Snapshot(0x116F30, 0x116F36);
    const u32 none = 0;
    MustSucceed(SetPq<u32>(device, VEMO_DISP_PQ_PROCESS, {&none, 1}));
    EXPECT_EQ(board.chip.registers.Snapshot(0x116F30, 0x116F36), before);
    MustSucceed(ProcessPq(device));
    EXPECT_NE(board.chip.registers.Snapshot(0x116F30, 0x116F36), before);
}

TEST_F(Pq, ABadBinIsRefusedAndTheEarlierOneStays) {
    MustSucceed(LoadPqBin(bin));
    for (size_t size = 0; size < bin.size(); size += size < 400 ? 1 : 97) {
        ASSERT_EQ(LoadPqBin(Bytes(bin.begin(), bin.begin() + size)), 0) << size;
    }
    const std::function<void(PqBin&)> kFlaws[] = {
        [](PqBin& flawed) { flawed.ips[2].tableCount = 0xFFFF; },
        [](PqBin& flawed) { flawed.ips[2].commonCount = 0xFFFF; },
        [](PqBin& flawed) { flawed.ips[4].registerCount = 2046; },
        [](PqBin& flawed) { flawed.ips[5].tableCount = 2; },
        [](PqBin& flawed) { flawed.sources.back().pop_back(); },
        [](PqBin& flawed) { flawed.skipsBeyondTheEnd = true; },
    };
    for (const auto& flaw : kFlaws) {
        PqBin flawed = SamplePqBin();
        flaw(flawed);
        EXPECT_EQ(LoadPqBin(flawed.Build()), 0);
    }
    StartOutput(device, VEMO_DISP_INTF_HDMI);
    EXPECT_EQ(LoadedSource(), 2);
}

// No export reaches the look-ups from here on.

TEST_F(Pq, RulesAndPictureSettingsAreLookedUpWithinTheirBounds) {
    using namespace disp;
    PqBin withSettings = SamplePqBin();
    withSettings.ips[6] = {.type = 70, .registerCount = 2, .tableCount = 2, .tables{1, 2, 3, 4, 5, 6, 7, 8}};
    withSettings.ips.push_back({.type = 69, .registerCount = 2, .tableCount = 4, .tables{1, 2, 3, 4, 5, 6, 7, 8}});
    withSettings.gRulePanels = 2;  // the second with two levels
    const Bytes bytes = withSettings.Build();
    MustSucceed(LoadPqBin(bytes));
    const PQBinHeaderInfo& info = MainPqBin();

    EXPECT_EQ(KDrv_PQBin_GetXRuleIPIndex(0, 1, info), 101);
    EXPECT_EQ(KDrv_PQBin_GetXRuleTableIndex(0, 1, 1, info), 103);
    EXPECT_EQ(KDrv_PQBin_GetGRule_LevelIndex(0, 0, 2, info), 102);
    EXPECT_EQ(KDrv_PQBin_GetGRule_LevelIndex(1, 0, 1, info), 101);
    EXPECT_EQ(KDrv_PQBin_GetGRule_TableIndex(0, 1, 2, 1, info), 111);
    EXPECT_THAT(
        (std::array{KDrv_PQBin_GetXRuleIPIndex(1, 0, info), KDrv_PQBin_GetXRuleTableIndex(0, 9999, 0, info),
                    KDrv_PQBin_GetGRule_LevelIndex(0, 0, 3, info), KDrv_PQBin_GetGRule_LevelIndex(1, 0, 2, info),
                    KDrv_PQBin_GetGRule_LevelIndex(2, 0, 0, info), KDrv_PQBin_GetGRule_IPIndex(0, 2, info),
                    KDrv_PQBin_GetGRule_TableIndex(0, 0, 3, 0, info), KDrv_PQBin_GetTableIndex(4, 0, 0, info)}),
        testing::Each(kNoTable));

    Bytes settings(5, 0xEE);
    EXPECT_FALSE(KDrv_PQBin_LoadPictureSetting(0, 1, 6, info, std::span(settings).first(3)));
    EXPECT_FALSE(KDrv_PQBin_LoadPictureSetting(0, 1, 6, info, settings));
    EXPECT_THAT(settings, testing::Each(0xEE));
    EXPECT_TRUE(KDrv_PQBin_LoadPictureSetting(0, 1, 6, info, std::span(settings).first(4)));
    EXPECT_THAT(settings, ElementsAre(5, 6, 7, 8, 0xEE));
    // The same count of bytes rather than words makes a table half the size.
    EXPECT_FALSE(KDrv_PQBin_LoadPictureSetting(0, 1, 7, info, std::span(settings).first(4)));
    EXPECT_TRUE(KDrv_PQBin_LoadPictureSetting(0, 1, 7, info, std::span(settings).first(2)));
    EXPECT_THAT(settings, ElementsAre(3, 4, 7, 8, 0xEE));
}

TEST_F(Pq, TheTextBinNamesTablesAndFallsBackToTheFirst) {
    const Bytes bytes{2, 0, 6, 0, 0, 0, 14, 0, 0, 0, 4, 0, 3, 0, 'o', 'f', 'f', 0, 'o', 'n'};
    const disp::PQTextBinHeaderInfo info{.bin = bytes, .tableGroups{1, 0, 6}};
    EXPECT_EQ(KDrv_PQTextBin_GetTableName(0, 1, info), "on");
    EXPECT_EQ(KDrv_PQTextBin_GetTableName(7, 2, info), "off");
}

}  // namespace
}  // namespace vemo::test
