// The timing registers and the EDID parser, judged by edid-decode.
#include <cstdio>
#include <regex>

#include "tests/hdmitx/hdmitx_fixture.h"

namespace vemo::test {
namespace {

// fread takes up to 65536 bytes of the tool's standard output. It counts in units of one byte, so
// its answer is the length to which the text is cut. Longer output is truncated, and pclose waits
// for the tool to end.
std::string RunTool(const std::string& command) {
    std::string text(1 << 16, '\0');
    FILE* tool = popen(command.c_str(), "r");
    text.resize(fread(text.data(), 1, text.size(), tool));
    pclose(tool);
    return text;
}

// Writes each byte as two hex digits to the tool's standard input. With the hex dump left out of
// the output, the patterns below search the decoded text alone.
std::string Decode(const Bytes& bytes) {
    std::string hex;
    for (const u8 byte : bytes) {
        hex += sim::Format("%02x ", byte);
    }
    return RunTool("echo " + hex + " | edid-decode --skip-hex-dump");
}

// The lines that are indented below a heading.
std::string Section(const std::string& text, const std::string& heading) {
    // Group 1 gathers the lines indented by at least four spaces, so the next heading, indented by
    // two, ends it. The newline and two spaces in front keep "Video Data Block" from matching
    // inside "YCbCr 4:2:0 Video Data Block". The heading enters the expression unescaped. Without
    // a match, match[1] converts to an empty string, from which Numbers makes an empty list.
    std::smatch match;
    std::regex_search(text, match, std::regex("\n  " + heading + ".*((\n    .*)*)"));
    return match[1];
}

// Puts the groups of all matches into one flat list, in the order of the text: two matches of
// three groups give six numbers. Each group must take part in each match, since std::stoul throws
// on the empty string of an unmatched one.
std::vector<u32> Numbers(const std::string& text, const std::string& pattern) {
    const std::regex expression(pattern);
    std::vector<u32> numbers;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), expression); match != std::sregex_iterator();
         ++match) {
        for (size_t group = 1; group < match->size(); ++group) {
            numbers.push_back(std::stoul((*match)[group]));
        }
    }
    return numbers;
}

TEST_F(HdmiTest, TimingsAreTheStandardOnes) {
    const struct {
        HdmitxTiming timing;
        u8 vic;  // in the AVI infoframe
        // Follows from vic unless the row gives its own option, as it must where the AVI infoframe
        // carries 0 or where the tool is asked for another format.
        std::string option = "--vic " + std::to_string(vic);
    } cases[] = {
        {VEMO_HDMITX_720X480P60, 2},
        {VEMO_HDMITX_720X576P50, 17},
        {VEMO_HDMITX_1280X720P60, 4},
        {VEMO_HDMITX_1280X720P50, 19},
        {VEMO_HDMITX_1280X720P5994, 4},
        {VEMO_HDMITX_1920X1080P24, 32},
        {VEMO_HDMITX_1920X1080P25, 33},
        {VEMO_HDMITX_1920X1080P30, 34},
        {VEMO_HDMITX_1920X1080P50, 31},
        {VEMO_HDMITX_1920X1080P60, 16},
        {VEMO_HDMITX_1920X1080P2398, 32},
        {VEMO_HDMITX_1920X1080P2997, 34},
        {VEMO_HDMITX_1920X1080P5994, 16},
        {VEMO_HDMITX_1280X720P2997, 62, "--vic 4"},  // the raster of 60 Hz at half the clock
        {VEMO_HDMITX_3840X2160P25, 0, "--vic 94"},
        {VEMO_HDMITX_3840X2160P30, 0, "--vic 95"},
        {VEMO_HDMITX_3840X2160P2997, 0, "--vic 95"},
        {VEMO_HDMITX_800X600P60, 0, "--dmt 0x09"},
        {VEMO_HDMITX_1024X768P60, 0, "--dmt 0x10"},
        {VEMO_HDMITX_1280X800P60, 0, "--dmt 0x1c"},
        {VEMO_HDMITX_1280X1024P60, 0, "--dmt 0x23"},
        {VEMO_HDMITX_1366X768P60, 0, "--dmt 0x51"},
        {VEMO_HDMITX_1440X900P60, 0, "--dmt 0x2f"},
        {VEMO_HDMITX_1600X1200P60, 0, "--dmt 0x33"},
        {VEMO_HDMITX_1680X1050P60, 0, "--dmt 0x3a"},
        {VEMO_HDMITX_1920X1200P60, 0, "--dmt 0x45"},
    };
    // The registers hold ones before the driver loads, so the timings can't come out right merely
    // because untouched bits were zero.
    for (u32 index = 0x10; index <= 0x19; ++index) {
        board.chip.registers.Poke(sim::RegisterAt(kTxBank, index), 0xFFFF);
    }
    Start();
    for (const auto& [timing, vic, option] : cases) {
        const std::string text = RunTool("edid-decode " + option);
        SCOPED_TRACE(text);
        const std::vector<u32> size = Numbers(text, R"((\d+)x(\d+) )");
        // The tool prints the horizontal line before the vertical one, so entries 0 to 2 are
        // horizontal and 3 to 5 vertical. If the tool printed nothing, at() throws and the test
        // fails instead of reading past the end.
        const std::vector<u32> blanking = Numbers(text, R"(front +(\d+) .sync +(\d+) .back +(\d+))");
        HdmiSink::Axis horizontal{size.at(0), blanking.at(0), blanking.at(1), blanking.at(2)};
        const HdmiSink::Axis vertical{size.at(1), blanking.at(3), blanking.at(4), blanking.at(5)};
        // The driver's sync pulse is expected two pixels earlier than in the standard. What the
        // front porch loses the back porch gains, so the length of the line stays the same.
        if (timing == VEMO_HDMITX_1366X768P60) {
            horizontal.front -= 2;
            horizontal.back += 2;
        }

        SetHdmiAttributes(hdmi, HdmiAttributes(timing));
        const HdmiSink::Timing received = sink.ReceivedTiming();
        EXPECT_EQ(received.horizontal, horizontal);
        EXPECT_EQ(received.vertical, vertical);
        EXPECT_EQ(AviVic(), vic);
        // One flag stands for the polarity received, and it is compared with the horizontal
        // polarity that the tool prints. The DMT rows leave it unchecked.
        if (option.starts_with("--vic")) {
            EXPECT_EQ(received.negativeSync, text.find("Hpol N") != std::string::npos);
        }
    }
}

std::vector<u32> DriversVics(u8 tag, u8 extendedTag = 0) {
    u8 descriptors[32] = {};
    u32 length = 0;
    KApi_HDMITx_GetEdidDataBlocks(tag, extendedTag, descriptors, sizeof descriptors, &length);
    std::vector<u32> vics;
    for (size_t index = 0; index < length && descriptors[index] != 0; ++index) {
        const u8 descriptor = descriptors[index];
        // Values 129 to 192 are VICs 1 to 64 with the native mark: 0x80 | 16 is 144 and gives 16.
        // 97 and 225 stay as they are, and so does 128, which would otherwise turn into 0.
        vics.push_back(descriptor > 128 && descriptor <= 192 ? descriptor - 128 : descriptor);  // as CTA-861 reads it
    }
    return vics;
}

// The 3D formats that edid-decode lists for the descriptors of this VIC.
u32 Listed3DStructures(const std::string& text, u32 vic) {
    const std::pair<std::string, u32> structures[] = {
        {"frame packing", 1 << 0}, {"top-and-bottom", 1 << 6}, {"side-by-side", 1 << 8}};
    // The tool words an entry in two ways, depending on whether it knows the VIC, so the number
    // lands in group 1 or in group 2. Group 3 is the name of the 3D format.
    const std::regex entry(R"(\n +(?:VIC +(\d+):.*\(|Unknown \(VIC (\d+), )([a-z -]+))");
    u32 listed = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), entry); match != std::sregex_iterator(); ++match) {
        // The group that matched has to be picked first, since std::stoul would throw on the other
        // one. Bits of several entries for one VIC add up: frame packing and top-and-bottom give
        // 0x41.
        if (std::stoul((*match)[1].matched ? (*match)[1] : (*match)[2]) == vic) {
            for (const auto& [name, bit] : structures) {
                listed |= (*match)[3].str().starts_with(name) ? bit : 0;
            }
        }
    }
    return listed;
}

TEST_F(HdmiTest, TheParserReadsWhatEdidDecodeReads) {
    const Bytes sinks[] = {
        Television(),
        WithExtension(Video({4, 16, 95, 97}) + Hdmi({0x30, 0x00, 0x70, 45}) + Extended(15, {0x04})),
        WithExtension(Hdmi({0x12, 0x34, 0x10, 60, 0xE0, 1, 1, 1, 1, 0x00, 0x60, 3, 2, 1}) + Video({97, 16, 96}) +
                      Extended(14, {101, 102}) + Extended(15, {0x05})),
        // The map marks a descriptor that is marked as native.
        WithExtension(Video({0x80 | 16, 4, 97}) + Hdmi({0x30, 0x00, 0x70, 45}) + Extended(15, {0x01})),
        // So does the list of formats taken in 4:2:0 only.
        WithExtension(Video({16, 4, 97}) + Extended(14, {0x80 | 16}) + Hdmi({0x30, 0x00, 0x70, 45})),
        // Descriptors above 192 are VICs of their own: 225 is not 97. Each has 3D formats.
        WithExtension(Video({16, 225, 97}) + Hdmi({0x10, 0x00, 0x00, 60, 0x20, 0x80, 0x04, 0x00, 0x16, 0x28, 0x10})),
        // A side-by-side entry carries a detail byte, which names no descriptor of its own.
        WithExtension(Video({4, 16, 97}) + Hdmi({0x10, 0x00, 0x00, 60, 0x20, 0x80, 0x03, 0x18, 0x10, 0x26})),
    };
    const std::pair<u32, HdmitxDrvTiming> formats[] = {{16, HDMITX_1920X1080P60},
                                                       {95, HDMITX_3840X2160P30},
                                                       {96, HDMITX_3840X2160P50},
                                                       {97, HDMITX_3840X2160P60},
                                                       {102, HDMITX_4096X2160P60}};
    const std::string vicLine = R"(\n +(?:VIC +|Unknown \(VIC )(\d+))";
    Start();
    for (const Bytes& bytes : sinks) {
        // The driver has to drop the last sink's EDID and read this one before its answers can be
        // compared with the tool's.
        Replug(bytes);
        const std::string text = Decode(bytes);
        SCOPED_TRACE(text);
        const auto says = [&](const std::string& words) { return text.find(words) != std::string::npos; };

        u8 maker[3], hdmiVics[7];
        u16 address = 0;
        HdmitxDepth depth = 0;
        KApi_HDMITx_GetRxIDManufacturerName(maker);
        KApi_HDMITx_GetVICListFromEDID(hdmiVics, sizeof hdmiVics);
        KApi_HDMITx_GetEDIDPhyAdr(&address);
        KApi_HDMITx_GetRxDCInfoFromEDID(&depth);
        // The driver gives letters as 1 to 26, and '@' precedes 'A' in ASCII: 22, 13, 15 come out
        // as "VMO".
        EXPECT_TRUE(says(sim::Format("Manufacturer: %c%c%c\n", '@' + maker[0], '@' + maker[1], '@' + maker[2])));
        // The first EDID byte of the address sits in the low half of the number. The bytes 0x12,
        // 0x34 arrive as 0x3412, whose nibbles, picked in this order, read 1.2.3.4.
        EXPECT_TRUE(says(sim::Format("Source physical address: %x.%x.%x.%x\n", address >> 4 & 15, address & 15,
                                     address >> 12, address >> 8 & 15)));
        // Each deep colour mode that the tool lists raises the expected depth by one step, which
        // relies on the depth constants being consecutive. The flags 0x70 list three modes, and
        // 0x10 lists one.
        EXPECT_EQ(depth, u32{HDMITX_DEPTH_8} + says("DC_30bit") + says("DC_36bit") + says("DC_48bit"));
        EXPECT_EQ(DriversVics(HDMITX_TAG_VIDEO), Numbers(Section(text, "Video Data Block"), vicLine));
        // The driver's list ends at its first zero, or takes up all seven entries if there is
        // none.
        EXPECT_EQ(std::vector<u32>(hdmiVics, std::ranges::find(hdmiVics, 0)), Numbers(text, R"(HDMI VIC (\d+):)"));

        const std::vector<u32> only420 = Numbers(Section(text, "YCbCr 4:2:0 Video Data Block"), vicLine);
        const std::vector<u32> also420 = Numbers(Section(text, "YCbCr 4:2:0 Capability Map"), vicLine);
        EXPECT_EQ(DriversVics(HDMITX_TAG_EXTENDED, HDMITX_EXT_TAG_420_VIDEO), only420);
        for (const auto& [vic, timing] : formats) {
            u32 colors = 0;
            KApi_HDMITx_GetColorFormatFromEDID(timing, &colors);
            // Bit 3 stands for 4:2:0 and the lower three for the other formats. With the
            // descriptors 4, 16, 95, 97 and the map 0x04, the third one is marked, so VIC 95 gives
            // 15 and the rest give 7.
            EXPECT_EQ(colors, std::ranges::count(only420, vic) ? 8u : std::ranges::count(also420, vic) ? 15u : 7u);
            u32 structures = 0;
            KApi_HDMITx_GetRx3DStructureFromEDID(timing, &structures);
            EXPECT_EQ(structures, Listed3DStructures(text, vic)) << vic;
        }
        // Every sink here takes 1080p60 within its TMDS limit, so only its 4:2:0 support decides.
        const bool takes420 = std::ranges::count(only420, 16) + std::ranges::count(also420, 16) != 0;
        // Both answers share 0x44. Bit 0x80 is added when the sink takes VIC 16 in 4:2:0 neither
        // exclusively nor additionally.
        EXPECT_EQ(KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_HDMI, HDMITX_1920X1080P60, HDMITX_COLOR_RGB,
                                               HDMITX_COLOR_YUV420, HDMITX_DEPTH_8),
                  takes420 ? 0x44u : 0xC4u);

        // The TMDS limit shows in which clocks are legal.
        const u32 limitMhz = std::ranges::max(Numbers(text, R"(Maximum TMDS [\w ]+: (\d+) MHz)"));
        // 1080p60 runs at 148.5 MHz in 8 bits, times 1.5 in 12 bits and times 2 in 16. A limit of
        // 225 MHz admits just the first row, 300 MHz admits the first two, and the television's
        // 600 MHz admits all three.
        const std::tuple<HdmitxDrvTiming, HdmitxDepth, double> clocks[] = {
            {HDMITX_1920X1080P60, HDMITX_DEPTH_12, 222.75},
            {HDMITX_1920X1080P60, HDMITX_DEPTH_16, 297},
            {HDMITX_3840X2160P60, HDMITX_DEPTH_8, 594}};
        for (const auto& [timing, clockDepth, mhz] : clocks) {
            // Depth and colour raise faults of their own, so only the timing bit is compared with
            // the limit.
            const u32 faults = KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_HDMI, timing, 0, 0, clockDepth);
            EXPECT_EQ((faults & HDMITX_ILLEGAL_TIMING) != 0, mhz > limitMhz) << mhz;
        }
    }
}

// With 3D present, the mandatory 3D formats are those of each family of which edid-decode lists a format. Descriptors
// 0 and 128 are reserved and list none; 193 and above are VICs of their own, in neither family.
TEST_F(HdmiTest, TheMandatory3DFormatsFollowTheFamiliesListed) {
    // In order, these list a format of the 50 Hz family, the 50 Hz family, the 60 Hz family, both,
    // neither, the 60 Hz family, and neither.
    const Bytes videoBlocks[] = {Video({128, 31}),  Video({0, 19}), Video({16}),    Video({0x80 | 4, 17}),
                                 Video({193, 225}), Video({35}),    Video({128, 0})};
    const auto structures = [](HdmitxDrvTiming timing) {
        // Starts with all bits set, so a call that leaves the output alone can't pass for one that
        // found no formats.
        u32 found = ~0u;
        KApi_HDMITx_GetRx3DStructureFromEDID(timing, &found);
        return found;
    };
    Start();
    for (const Bytes& video : videoBlocks) {
        const Bytes bytes = WithExtension(video + Hdmi({0x10, 0x00, 0x00, 60, 0x20, 0x80, 0x00}));
        Replug(bytes);
        const std::string text = Decode(bytes);
        SCOPED_TRACE(text);
        ASSERT_NE(text.find("3D present"), std::string::npos);
        const std::vector<u32> listed =
            Numbers(Section(text, "Video Data Block"), R"(\n +(?:VIC +|Unknown \(VIC )(\d+))");
        const bool sixty =
            std::ranges::any_of(listed, [](u32 vic) { return (vic >= 1 && vic <= 16) || vic == 35 || vic == 36; });
        const bool fifty =
            std::ranges::any_of(listed, [](u32 vic) { return (vic >= 17 && vic <= 31) || (vic >= 37 && vic <= 39); });
        // 0x41 is frame packing with top-and-bottom, for the progressive formats; 0x100 is
        // side-by-side, for the interlaced ones. 1080p24 counts with either family, so one of them
        // is enough.
        EXPECT_EQ(structures(HDMITX_1280X720P60), sixty ? 0x41u : 0u);
        EXPECT_EQ(structures(HDMITX_1920X1080I60), sixty ? 0x100u : 0u);
        EXPECT_EQ(structures(HDMITX_1280X720P50), fifty ? 0x41u : 0u);
        EXPECT_EQ(structures(HDMITX_1920X1080I50), fifty ? 0x100u : 0u);
        EXPECT_EQ(structures(HDMITX_1920X1080P24), sixty || fifty ? 0x41u : 0u);
    }
}

}  // namespace
}  // namespace vemo::test
