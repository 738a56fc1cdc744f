// What the sink receives: colour, infoframes and audio.
#include <cstring>

#include "tests/hdmitx/hdmitx_fixture.h"

namespace vemo::test {
namespace {

// Every row runs on the same board, so a row must not depend on what the one before left behind.
// AUTO takes mode and colour from the EDID: the first sink can take YUV444, so an RGB input is
// converted to it, while the 4:2:2 sink is sent RGB. An explicit mode or output colour overrules
// the EDID, as the fifth, sixth and last rows show.
TEST_F(HdmiTest, ModeAndColourFollowTheSinkUnlessForced) {
    constexpr u32 kRgb = VEMO_HDMITX_COLOR_RGB444, kYuv = VEMO_HDMITX_COLOR_YUV444, kAuto = VEMO_HDMITX_COLOR_AUTO;
    const struct {
        Bytes sinkEdid;
        u32 mode, in, out;
        bool hdmi;
        // converter is register 6 of the TX bank: 4 when RGB becomes YUV, 2 when YUV becomes RGB,
        // 0 when input and output agree. aviColor is the colour the AVI infoframe announces, 0 for
        // RGB and 2 for YUV444, so a converter that disagrees with the frame fails the row.
        u32 converter, aviColor;
    } cases[] = {
        {WithExtension(Hdmi(), kYuv444), VEMO_HDMITX_MODE_AUTO, kRgb, kAuto, true, 4, 2},
        {WithExtension(Hdmi(), kYuv444), VEMO_HDMITX_MODE_AUTO, kYuv, kAuto, true, 0, 2},
        {WithExtension(Hdmi(), kYuv422), VEMO_HDMITX_MODE_AUTO, kRgb, kAuto, true, 0, 0},
        {WithExtension(Hdmi(), kRgbOnly), VEMO_HDMITX_MODE_AUTO, kYuv, kAuto, true, 2, 0},
        {WithExtension(Hdmi(), kYuv444), VEMO_HDMITX_MODE_AUTO, kRgb, kRgb, true, 0, 0},
        {WithExtension(Hdmi(), kYuv444), 1, kYuv, kAuto, false, 2, 0},
        {WithExtension(Hdmi(), kYuv444, 4), VEMO_HDMITX_MODE_AUTO, kRgb, kAuto, false, 0, 0},
        {BaseBlock(0), 3, kRgb, kYuv, true, 4, 2},
    };
    Start();
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        VemoHdmitxAttrConfig attributes = HdmiAttributes();
        attributes.enOutputMode = test.mode;
        attributes.enInColor = test.in;
        attributes.enOutColor = test.out;
        // A forced mode would win over enOutputMode, so the force is lifted before the row's own
        // mode is applied.
        KApi_HDMITx_ForceHDMIOutputMode(0, 0);
        // The sink has to be there before the attributes are set, because AUTO is resolved from
        // its EDID.
        sink.Plug(test.sinkEdid);
        SetHdmiAttributes(hdmi, attributes);
        EXPECT_EQ(sink.IsHdmi(), test.hdmi);
        EXPECT_EQ(board.chip.registers.Peek(kTxBank, 6), test.converter);
        // Y2 to Y0 are bits 7:5 of PB1, the first payload byte: 0x50 >> 5 is 2, YUV444.
        EXPECT_EQ(Payload(HdmiSink::kAvi)[0] >> 5, test.aviColor);
        // A DVI link carries no audio: re-applied to the running link, the configuration stops its packets.
        if (!test.hdmi) {
            KApi_HDMITx_Exhibit();
            EXPECT_FALSE(sink.Received(HdmiSink::kAudio) || sink.ReceivedAudioClock());
        }
    }
    // A picture that is switched off is black in RGB, which a YUV output converts like any RGB input.
    VemoHdmitxAttrConfig attributes = HdmiAttributes();
    // YUV in and out needs no conversion, so the 4 seen while the picture is off can only come
    // from the black RGB picture.
    attributes.enInColor = attributes.enOutColor = kYuv;
    sink.Plug(WithExtension(Hdmi(), kYuv444));
    SetHdmiAttributes(hdmi, attributes);
    ASSERT_EQ(board.chip.registers.Peek(kTxBank, 6), 0u);
    KApi_HDMITx_SetVideoOnOff(0);
    EXPECT_EQ(board.chip.registers.Peek(kTxBank, 6), 4u);
    KApi_HDMITx_SetVideoOnOff(1);
    EXPECT_EQ(board.chip.registers.Peek(kTxBank, 6), 0u);
    // Either DVI mode, forced, sends RGB.
    for (const HdmitxMode forced : {HdmitxMode{HDMITX_MODE_DVI}, HdmitxMode{1}}) {
        // The attributes still ask for YUV in and out. The forced DVI mode turns the output into
        // RGB, hence converter 2, YUV to RGB.
        KApi_HDMITx_ForceHDMIOutputMode(1, forced);
        KApi_HDMITx_SetVideoOnOff(1);
        EXPECT_EQ(board.chip.registers.Peek(kTxBank, 6), 2u) << forced;
        // Lifting the force and applying the attributes again must bring the converter back to 0,
        // otherwise the second mode could pass on the 2 that the first one left.
        KApi_HDMITx_ForceHDMIOutputMode(0, 0);
        SetHdmiAttributes(hdmi, attributes);
        ASSERT_EQ(board.chip.registers.Peek(kTxBank, 6), 0u);
    }

    // 0 is the answer to a refused call. RGB cannot be turned into 4:2:2, and under a forced DVI
    // mode the YUV444 output of the last call is refused too.
    EXPECT_EQ(KApi_HDMITx_SetColorFormat(HDMITX_COLOR_RGB, HDMITX_COLOR_YUV422), 0u);
    KApi_HDMITx_ForceHDMIOutputMode(1, HDMITX_MODE_DVI);
    EXPECT_EQ(KApi_HDMITx_ForceHDMIOutputColorFormat(1, HDMITX_COLOR_YUV444), 0u);
}

TEST_F(HdmiTest, TheDriversAviInfoFrame) {
    Start();
    // 0x50 is YUV444 with the active format flag A0. 0xA8 is 10 10 1000 in binary: BT.709, a 16:9
    // picture, and an active format equal to the picture. 16 is the VIC of 1920x1080p60.
    EXPECT_EQ(Head(HdmiSink::kAvi, 5), (Bytes{0x50, 0xA8, 0x00, 16, 0x00}));
    // Not every timing has a wide picture: 1280 x 1024 is SMPTE 170M without an aspect, 800 x 600 says nothing.
    for (const auto& [timing, picture] : {std::pair{HDMITX_1280X1024P60, 0x48}, {HDMITX_800X600P60, 0x00}}) {
        KApi_HDMITx_SetVideoOutputTiming(timing);
        KApi_HDMITx_SetVideoOutputAsepctRatio(HDMITX_ASPECT_16_9);
        EXPECT_EQ(Payload(HdmiSink::kAvi)[1], picture) << timing;
    }
    // Back to a timing with a wide picture, since 800 x 600 would leave the second byte without
    // colorimetry and aspect.
    KApi_HDMITx_SetVideoOutputTiming(HDMITX_1920X1080P60);
    KApi_HDMITx_SetAVIInfoExtColorimetry(HDMITX_EXT_BT2020RGB, HDMITX_RANGE_FULL);
    KApi_HDMITx_SetVideoOutputOverscan_AFD(1, HDMITX_SCAN_UNDERSCAN, HDMITX_AFD_16_9_CENTER);
    // 0x42 is YUV444 with underscan. 0xEA is 11 10 1010: extended colorimetry, 16:9, and active
    // format 10, the centred 16:9 picture. 0x60 puts code 6, BT.2020, in bits 6:4, and 0x40 is the
    // full YCC range.
    EXPECT_EQ(Head(HdmiSink::kAvi, 5), (Bytes{0x42, 0xEA, 0x60, 16, 0x40}));
    KApi_HDMITx_SetVideoOutputOverscan_AFD(0, HDMITX_SCAN_UNDERSCAN, HDMITX_AFD_16_9_CENTER);
    // With the first argument 0 the low nibble falls back to 8, same as picture, although the same
    // active format is passed: 0xEA becomes 0xE8.
    EXPECT_EQ(Head(HdmiSink::kAvi, 5), (Bytes{0x42, 0xE8, 0x60, 16, 0x40})) << "no active format without its flag";

    const struct {
        HdmitxDrvTiming timing;
        HdmitxAspect aspect;
        // The VIC depends on timing and aspect together: 480p60 is 2 at 4:3 and 3 at 16:9. 2160p30
        // is 0 at 16:9, where HDMI names the format by an HDMI VIC in the vendor infoframe, but
        // 105 at 21:9. A repetition of 1 means that each pixel is sent twice, as 576i needs.
        u8 vic, repetition;
    } cases[] = {
        {HDMITX_720X480P60, HDMITX_ASPECT_4_3, 2, 0},        {HDMITX_720X480P60, HDMITX_ASPECT_16_9, 3, 0},
        {HDMITX_720X576I50, HDMITX_ASPECT_16_9, 22, 1},      {HDMITX_1280X720P50, HDMITX_ASPECT_21_9, 68, 0},
        {HDMITX_3840X2160P30, HDMITX_ASPECT_16_9, 0, 0},     {HDMITX_3840X2160P30, HDMITX_ASPECT_21_9, 105, 0},
        {HDMITX_3840X2160P60, HDMITX_ASPECT_21_9, 107, 0},   {HDMITX_1920X1080I60, HDMITX_ASPECT_21_9, 5, 0},
        {HDMITX_1920X1080P60, HDMITX_ASPECT_21_9, 76, 0},    {HDMITX_3840X2160P24, HDMITX_ASPECT_21_9, 103, 0},
        {HDMITX_3840X2160P2997, HDMITX_ASPECT_21_9, 105, 0}, {HDMITX_1280X720P24, HDMITX_ASPECT_16_9, 60, 0},
        {HDMITX_1280X720P24, HDMITX_ASPECT_21_9, 65, 0},     {HDMITX_1280X720P25, HDMITX_ASPECT_16_9, 61, 0},
    };
    for (const auto& test : cases) {
        KApi_HDMITx_SetVideoOutputTiming(test.timing);
        KApi_HDMITx_SetVideoOutputAsepctRatio(test.aspect);
        EXPECT_EQ(AviVic(), test.vic);
        EXPECT_EQ(Payload(HdmiSink::kAvi)[4] & 0xF, test.repetition);
    }
    // The 1080i60 row is the one that logs this: CTA-861 has no 64:27 code for it, so the 16:9
    // code 5 is sent instead.
    EXPECT_TRUE(board.Logged("Invalid VIC Code for 21:9"));
}

// The extended colorimetry takes the ranges limited, full and selectable. In the AVI payload (CTA-861) PB2 bits 7:6 say
// that it is extended, PB3 bits 6:4 name it, with BT.2020 RGB under the code that BT.2020 shares, and PB5 bits 7:6
// carry the YCC range of this YCbCr output: selectable goes out as 3, which CTA-861 reserves. A value that the call
// refuses changes none of them.
TEST_F(HdmiTest, TheExtendedColorimetryAndItsRanges) {
    Start();
    const struct {
        HdmitxExtColorimetry colorimetry;
        HdmitxRange range;
        u32 result;
        // The refused rows come last on purpose. They expect 0 and 3, which is what the last
        // accepted row, xvYCC601 with the selectable range, put into the frame.
        u8 sent, yccRange;  // as the sink gets them
    } cases[] = {
        {HDMITX_EXT_BT2020RGB, HDMITX_RANGE_SELECTABLE, 1, 6, 3},
        {HDMITX_EXT_BT2020YCC, HDMITX_RANGE_LIMITED, 1, 6, 0},
        {HDMITX_EXT_ADOBERGB, HDMITX_RANGE_FULL, 1, 4, 1},
        {HDMITX_EXT_XVYCC601, HDMITX_RANGE_SELECTABLE, 1, 0, 3},
        {HDMITX_EXT_BT2020RGB + 1, HDMITX_RANGE_FULL, 0, 0, 3},
        {HDMITX_EXT_SYCC601, 2, 0, 0, 3},
        {HDMITX_EXT_SYCC601, HDMITX_RANGE_SELECTABLE - 1, 0, 0, 3},
        {HDMITX_EXT_SYCC601, HDMITX_RANGE_SELECTABLE + 1, 0, 0, 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(sim::Format("colorimetry %u, range %u", test.colorimetry, test.range));
        EXPECT_EQ(KApi_HDMITx_SetAVIInfoExtColorimetry(test.colorimetry, test.range), test.result);
        // This call sends the AVI frame again, so a value that a refused call had kept without
        // sending would show up here.
        KApi_HDMITx_SetVideoOutputOverscan_AFD(0, HDMITX_SCAN_UNDERSCAN, HDMITX_AFD_16_9_CENTER);
        const Bytes payload = Payload(HdmiSink::kAvi);
        EXPECT_EQ(payload[1] >> 6, 3);
        EXPECT_EQ(payload[2] >> 4 & 7, test.sent);
        EXPECT_EQ(payload[4] >> 6, test.yccRange);
    }
}

TEST_F(HdmiTest, TheCallersInfoFramesLastUntilTheyAreHandedBack) {
    Start();
    // The driver's own frames are kept for the end of the test, where handing back the caller's
    // frames must restore them byte for byte.
    const Bytes ownAvi = Payload(HdmiSink::kAvi), ownSpd = Payload(HdmiSink::kSpd);
    // The SPD payload is 25 bytes: 8 for the vendor and 16 for the product, both padded with
    // spaces, then one byte for the kind of source.
    EXPECT_EQ(std::string(ownSpd.begin(), ownSpd.end()), "BRENO   HDMITX TX DEMO  \1");

    VemoHdmitxInfoFrameConfig avi{.bEn = 1, .enType = VEMO_HDMITX_INFOFRAME_AVI};
    avi.stAvi = {HDMITX_SCAN_OVERSCAN,         1,
                 VEMO_HDMITX_COLOR_RGB444,     1,
                 HDMITX_AFD_14_9_CENTER,       HDMITX_ASPECT_16_9,
                 HDMITX_COLORIMETRY_OF_TIMING, HDMITX_EXT_XVYCC709,
                 VEMO_HDMITX_720X576P50,       HDMITX_RANGE_FULL};
    VemoHdmitxInfoFrameConfig spd{.bEn = 1, .enType = VEMO_HDMITX_INFOFRAME_SPD};
    // The 24 characters fill the vendor's 8 and the product's 16 completely, so neither field has
    // room for a terminator, and the log line must cut them at their lengths.
    std::memcpy(&spd.stSpd, "12345678abcdefghijklmnop", sizeof spd.stSpd);
    VemoHdmitxInfoFrameConfig audio{.bEn = 1, .enType = VEMO_HDMITX_INFOFRAME_AUDIO};
    audio.stAudio = {6, HDMITX_AUDIO_NON_PCM, HDMITX_AUDIO_96K};

    // All debug bits are switched on because the vendor and product are looked for in the log
    // below.
    VemoHdmitxSetDebugLevel(hdmi, ~0u);
    for (const auto* frame : {&avi, &spd, &audio}) {
        EXPECT_EQ(VemoHdmitxSetInfoFrame(hdmi, frame), VEMO_HDMITX_OK);
    }
    EXPECT_TRUE(board.Logged("Vendor:12345678, Product:abcdefghijklmnop\n"));
    // The caller's audio frame also sets the channel status: 2 marks data that is not PCM, 0x60
    // carries the 6 channels in its high nibble, and 10 is the code for 96 kHz.
    EXPECT_EQ(sink.ChannelStatus(), (std::array<u8, 6>{2, 0, 0x60, 10}));
    Replug(Television());
    // The frames outlive a replug. 0x11 is RGB with A0 and overscan. 0x6B is 01 10 1011: the SMPTE
    // 170M that 576p implies, 16:9, and active format 11, 14:9. 0x18 holds xvYCC709 as code 1 and
    // the full range in the RGB quantisation bits 3:2, so the YCC range in PB5 stays 0. 18 is the
    // VIC of 576p50.
    EXPECT_EQ(Head(HdmiSink::kAvi, 5), (Bytes{0x11, 0x6B, 0x18, 18, 0x00}));
    const Bytes callersSpd = Payload(HdmiSink::kSpd);
    // The closing 1 is not among the 24 characters that the caller gave: the driver adds the
    // source byte itself.
    EXPECT_EQ(std::string(callersSpd.begin(), callersSpd.end()), "12345678abcdefghijklmnop\1");

    // The colorimetry that a timing implies: BT.709 up to 2560x1440p30, none after it.
    // An A0 other than 1 is no A0.
    avi.stAvi.enColor = VEMO_HDMITX_COLOR_YUV444;
    avi.stAvi.bA0 = 2;
    const std::pair<HdmitxTiming, int> colorimetries[] = {{VEMO_HDMITX_720X576P50, 1},
                                                          {VEMO_HDMITX_1280X720P60, 2},
                                                          {VEMO_HDMITX_2560X1440P30, 2},
                                                          {VEMO_HDMITX_1920X1200P60, 0}};
    for (const auto& [timing, colorimetry] : colorimetries) {
        avi.stAvi.enTiming = timing;
        EXPECT_EQ(VemoHdmitxSetInfoFrame(hdmi, &avi), VEMO_HDMITX_OK);
        Replug(Television());
        // Bits 7:6 of PB2 are the colorimetry: 1 is SMPTE 170M, 2 is BT.709, 0 is none.
        EXPECT_EQ(Payload(HdmiSink::kAvi)[1] >> 6, colorimetry) << timing;
        EXPECT_EQ(Payload(HdmiSink::kAvi)[0] & 0x10, 0) << timing;
    }

    // Clearing bEn hands a frame back at once, without a replug, even though the structure still
    // holds the caller's values.
    for (auto* frame : {&avi, &spd}) {
        frame->bEn = 0;
        VemoHdmitxSetInfoFrame(hdmi, frame);
    }
    EXPECT_EQ(Payload(HdmiSink::kAvi), ownAvi);
    EXPECT_EQ(Payload(HdmiSink::kSpd), ownSpd);
}

TEST_F(HdmiTest, TheVendorInfoFrame) {
    Start();
    EXPECT_FALSE(sink.Received(HdmiSink::kVendor));
    // The trace has to start before the call, as it collects the writes to PHY register 0x16 that
    // the call causes.
    auto& lanes = board.chip.registers.Trace(sim::RegisterAt(kPhyBank, 0x16), sim::RegisterAt(kPhyBank, 0x16));
    KApi_HDMITx_Set_VS_InfoFrame(HDMITX_VS_EXTENDED_RESOLUTION, 0, 3);
    // 03 0C 00 is the HDMI identifier 0x000C03, low byte first. Bits 7:5 of the next byte hold the
    // video format, so 0x20 is 1, extended resolution, and the 3 after it is the HDMI VIC.
    EXPECT_EQ(Head(HdmiSink::kVendor, 5), (Bytes{0x03, 0x0C, 0x00, 0x20, 3}));
    // The call writes the register twice, first 0 and then a value to run with. The picture has to
    // be back once it returns.
    EXPECT_TRUE(lanes.size() == 2 && lanes[0].value == 0 && sink.ShowsPicture());
    KApi_HDMITx_Set_VS_InfoFrame(HDMITX_VS_3D, 8, 0);
    // 0x40 is video format 2, 3D. The structure sits in the high nibble of the next byte, so index
    // 8 gives 0x80.
    EXPECT_EQ(Head(HdmiSink::kVendor, 5), (Bytes{0x03, 0x0C, 0x00, 0x40, 0x80}));
    // PB4 holds the format, PB5 the HDMI VIC of a 4K index or the 3D structure of a 3D index; beyond either table
    // the VIC is 0 and the structure 15.
    const struct {
        // Only the index that belongs to the format counts: extended resolution with a 3D index of
        // 8 and a 4K index of 4 sends 4, and 3D with a 4K index of 3 sends structure 0. 4K indices
        // 0 and 1 both give VIC 1. 3D index 7 already gives 15, while 8 is a structure of its own.
        // Any other format sends zeros.
        u32 format, index3D, index4K;
        u8 pb4, pb5;
    } kVendorFormats[] = {
        {HDMITX_VS_EXTENDED_RESOLUTION, 0, 0, 0x20, 1},
        {HDMITX_VS_EXTENDED_RESOLUTION, 0, 1, 0x20, 1},
        {HDMITX_VS_EXTENDED_RESOLUTION, 0, 2, 0x20, 2},
        {HDMITX_VS_EXTENDED_RESOLUTION, 8, 4, 0x20, 4},
        {HDMITX_VS_EXTENDED_RESOLUTION, 0, 5, 0x20, 0},
        {HDMITX_VS_3D, 0, 3, 0x40, 0x00},
        {HDMITX_VS_3D, 1, 0, 0x40, 0x10},
        {HDMITX_VS_3D, 2, 0, 0x40, 0x20},
        {HDMITX_VS_3D, 3, 0, 0x40, 0x30},
        {HDMITX_VS_3D, 4, 0, 0x40, 0x40},
        {HDMITX_VS_3D, 5, 0, 0x40, 0x50},
        {HDMITX_VS_3D, 6, 0, 0x40, 0x60},
        {HDMITX_VS_3D, 7, 0, 0x40, 0xF0},
        {HDMITX_VS_3D, 9, 0, 0x40, 0xF0},
        {HDMITX_VS_NONE, 1, 1, 0x00, 0x00},
        {3, 1, 1, 0x00, 0x00},
    };
    for (const auto& each : kVendorFormats) {
        KApi_HDMITx_Set_VS_InfoFrame(each.format, each.index3D, each.index4K);
        EXPECT_EQ(Head(HdmiSink::kVendor, 5), (Bytes{0x03, 0x0C, 0x00, each.pb4, each.pb5})) << &each - kVendorFormats;
    }
    KApi_HDMITx_SetVideoOutputAsepctRatio(HDMITX_ASPECT_16_9);
    EXPECT_TRUE(sink.Received(HdmiSink::kVendor));
    KApi_HDMITx_SetVideoOutputAsepctRatio(HDMITX_ASPECT_21_9);
    EXPECT_FALSE(sink.Received(HdmiSink::kVendor)) << "the 64:27 formats have no HDMI VIC";
    // A replug does not bring this frame back, so the vendor packet received at the end can only
    // be the one defined by its content below.
    Replug(Television());
    EXPECT_FALSE(sink.Received(HdmiSink::kVendor));

    // 30 bytes are offered, but an infoframe packet has room for 27 after its checksum. The sink
    // must get 1 to 27, with the last three dropped.
    Bytes content(30);
    std::iota(content.begin(), content.end(), 1);
    KApi_HDMITx_PKT_Content_Define(HDMITX_PACKET_VENDOR, content.data(), content.size());
    KApi_HDMITx_PKT_User_Define(HDMITX_PACKET_VENDOR, 1, HDMITX_SEND_EVERY_FRAME, 0);
    Replug(Television());
    content.resize(27);
    EXPECT_EQ(Payload(HdmiSink::kVendor), content);
}

TEST_F(HdmiTest, TheSinkRegeneratesEverySampleRate) {
    // With the sampling-frequency codes of IEC 60958.
    const std::pair<u64, u8> rates[] = {{32000, 3},  {44100, 0},   {48000, 2},  {88200, 8},
                                        {96000, 10}, {176400, 12}, {192000, 14}};
    Start();
    VemoHdmitxAttrConfig attributes = HdmiAttributes();
    attributes.enAudioFreq = HDMITX_AUDIO_NO_SIGNAL;
    for (const auto& [rate, code] : rates) {
        // The increment walks the frequency enumerators in the same order as the table. Their
        // parity alternates the rows between two PCM channels and eight coded ones, so that each
        // row has to undo what the one before set.
        const bool eight = ++attributes.enAudioFreq % 2 == 0;
        attributes.enAudioCh = eight;
        attributes.enAudioCode = eight;
        SetHdmiAttributes(hdmi, attributes);

        const auto [n, cts] = sink.ReceivedAudioClock().value();
        // The sink recovers the sample rate from 128 x rate = clock x N / CTS, here with a 27 MHz
        // clock. Multiplying out keeps the check exact, where a division could round an error
        // away. For 48 kHz, N = 6144 with CTS = 27000 fulfils it.
        EXPECT_EQ(128 * rate * cts, u64{27'000'000} * n);
        EXPECT_EQ(sink.ChannelStatus(), (std::array<u8, 6>{u8(eight ? 2 : 0), 0, u8(eight ? 0x80 : 0x20), code}));
        // The first byte is the channel count less one. The fourth is the speaker allocation, 0x1F
        // for eight channels and 0 for plain stereo.
        EXPECT_EQ(Head(HdmiSink::kAudio, 4), (eight ? Bytes{7, 0, 0, 0x1F} : Bytes{1, 0, 0, 0}));
        EXPECT_EQ(board.chip.registers.Peek(kTxBank, 1) & 0x0F02, eight ? 0x0F02u : 0u);
    }

    // Attributes whose part is switched off leave that part alone.
    const auto status = sink.ChannelStatus();
    const HdmiSink::Timing timing = sink.ReceivedTiming();
    // The loop ended at 192 kHz and another timing. Both parts now ask for something different, so
    // a part that was applied in spite of its switch would be noticed.
    attributes = HdmiAttributes(VEMO_HDMITX_1280X720P60);
    attributes.bVideoEn = attributes.bAudioEn = 0;
    attributes.enAudioFreq = HDMITX_AUDIO_32K;
    SetHdmiAttributes(hdmi, attributes);
    EXPECT_EQ(sink.ChannelStatus(), status);
    EXPECT_EQ(sink.ReceivedTiming().horizontal, timing.horizontal);
}

// Above 340 MHz they are refused before the generator is looked at; 4:2:0 halves the clock.
TEST_F(HdmiTest, TimingsThatTheChipCannotSendLeaveTheGeneratorAlone) {
    const struct {
        HdmitxDrvTiming timing;
        HdmitxDepth depth;
        HdmitxColor color;
        bool noColumn;  // the generator is asked, and has no column for it
        // A refused timing leaves the last picture in place, so the width carries over from row to
        // row. It changes only at 2160p30 in 4:2:0 with 10 bits: 297 MHz x 1.25 / 2 is about 186
        // MHz. In RGB the same timing needs 371 MHz and is refused.
        u32 width;      // sent
    } cases[] = {
        {HDMITX_3840X2160P60, HDMITX_DEPTH_8, HDMITX_COLOR_RGB, false, 1920},
        {HDMITX_3840X2160P30, HDMITX_DEPTH_10, HDMITX_COLOR_RGB, false, 1920},
        {HDMITX_3840X2160P24, HDMITX_DEPTH_8, HDMITX_COLOR_RGB, true, 1920},
        {HDMITX_720X480I60, HDMITX_DEPTH_8, HDMITX_COLOR_RGB, true, 1920},
        // 720p24 has no raster of its own, and its 74.25 MHz neighbours' would not fit its 59.4 MHz clock.
        {HDMITX_1280X720P24, HDMITX_DEPTH_8, HDMITX_COLOR_RGB, true, 1920},
        // Beyond 340 MHz, which takes HDMI 2.0: the last picture stays.
        {HDMITX_4096X2160P60, HDMITX_DEPTH_8, HDMITX_COLOR_RGB, false, 1920},
        {HDMITX_3840X2160P2997, HDMITX_DEPTH_10, HDMITX_COLOR_RGB, false, 1920},
        {HDMITX_1280X720P60_PACKED, HDMITX_DEPTH_10, HDMITX_COLOR_RGB, false, 1920},
        {HDMITX_3840X2160P60, HDMITX_DEPTH_10, HDMITX_COLOR_YUV420, false, 1920},
        {HDMITX_3840X2160P60, HDMITX_DEPTH_8, HDMITX_COLOR_YUV420, true, 1920},
        {HDMITX_3840X2160P30, HDMITX_DEPTH_10, HDMITX_COLOR_YUV420, false, 3840},
        // Counted among those above 340 MHz when deep, though its clock is not.
        {HDMITX_1280X720P60_PACKED, HDMITX_DEPTH_8, HDMITX_COLOR_RGB, true, 3840},
        {HDMITX_1280X720P60_PACKED, HDMITX_DEPTH_12, HDMITX_COLOR_RGB, false, 3840},
    };
    Start();
    for (const auto& test : cases) {
        const size_t failures = board.CountInLog("Atop id fail");
        // Colour and depth come before the timing, because the clock that the timing is judged by
        // depends on both.
        KApi_HDMITx_SetColorFormat(test.color, test.color);
        KApi_HDMITx_SetHDMITxMode_CD(HDMITX_MODE_HDMI, test.depth);
        KApi_HDMITx_SetVideoOutputTiming(test.timing);
        EXPECT_EQ(sink.ReceivedTiming().horizontal.active, test.width) << &test - cases;
        // Counting from the row's own start gives exactly 1 if the generator was asked and had no
        // column, and 0 if the timing was refused earlier.
        EXPECT_EQ(board.CountInLog("Atop id fail") - failures, test.noColumn) << &test - cases;
    }

    // Re-applied as a whole, a frame-packed timing drops to 8 bits and so reaches the generator (which has no column
    // for it), unless its chroma is subsampled.
    const struct {
        HdmitxColor color;
        bool asked;
    } kExhibited[] = {{HDMITX_COLOR_RGB, true}, {HDMITX_COLOR_YUV444, true}, {HDMITX_COLOR_YUV422, false}};
    for (const auto& [color, asked] : kExhibited) {
        SCOPED_TRACE(color);
        KApi_HDMITx_SetColorFormat(color, color);
        // The depth is set again on every pass, since re-applying in the pass before may have
        // lowered it to 8 bits.
        KApi_HDMITx_SetHDMITxMode_CD(HDMITX_MODE_HDMI, HDMITX_DEPTH_10);
        const size_t failures = board.CountInLog("Atop id fail");
        KApi_HDMITx_SetVideoOutputTiming(HDMITX_1280X720P60_PACKED);
        // With 10 bits the timing call itself must not reach the generator, so a failure counted
        // after this comes from the re-apply.
        ASSERT_EQ(board.CountInLog("Atop id fail"), failures);
        KApi_HDMITx_Exhibit();
        EXPECT_EQ(board.CountInLog("Atop id fail") - failures, asked);
    }
}

TEST_F(HdmiTest, PhySettings) {
    const auto phy = [&](u32 index) { return board.chip.registers.Peek(kPhyBank, index); };
    const auto tx = [&](u32 index) { return board.chip.registers.Peek(kTxBank, index); };
    // Both registers get a value before the start: the first must keep it, and the low four bits
    // of the second must be cleared.
    board.chip.registers.Poke(sim::RegisterAt(kPhyBank, 0x1A), 0x1234);
    board.chip.registers.Poke(sim::RegisterAt(kTxBank, 0x20), 0x000F);
    Start();
    EXPECT_EQ((std::array{phy(0x19), phy(0x1A), phy(0x38)}), (std::array<u32, 3>{0x1B1A, 0x1234, 0x1A}));
    // The core's start, the audio set-up, and the blanking of a picture that is switched off.
    EXPECT_EQ(tx(0x1F) & 3, 3u);
    EXPECT_EQ(tx(0x20) & 0xF, 0u);
    KApi_HDMITx_SetVideoOnOff(0);
    EXPECT_EQ(tx(0x05) & 0x38, 0x38u);
    KApi_HDMITx_SetVideoOnOff(1);
    EXPECT_EQ(tx(0x05) & 0x38, 0u);

    const HdmitxDriveCurrent drive{{1, 2, 3, 0xFF}, {5, 6, 7, 8}, {9, 10, 11}}, none{};
    VemoHdmitxSetAnalogDrvCur(hdmi, &drive);
    // A current of 0 means leave as it is: the second call, with nothing but zeros, must not
    // disturb what the first wrote.
    VemoHdmitxSetAnalogDrvCur(hdmi, &none);
    // Two currents share a register, the first in the low byte: 1 and 2 make 0x0201. 0xFF ends up
    // as 0x3F, as a field has six bits. The last three are packed by nibbles instead: 9, 10 and 11
    // make 0x0BA9.
    EXPECT_EQ((std::array{phy(0x22), phy(0x23), phy(0x24), phy(0x25), phy(0x32)}),
              (std::array<u32, 5>{0x0201, 0x3F03, 0x0605, 0x0807, 0x0BA9}));
}

TEST_F(HdmiTest, BadArgumentsAndDisabledWritesChangeNothing) {
    Start();
    const auto before = Registers();
    u8 bytes[32] = {1};
    // All calls are made before the first result is looked at. A failure names the position in
    // this list, and the register comparison further down covers them together.
    const u32 results[] = {
        KApi_HDMITx_SetHDMITxMode(5),
        KApi_HDMITx_SetHDMITxMode(HDMITX_MODE_COUNT),
        KApi_HDMITx_SetColorFormat(0, HDMITX_COLOR_COUNT),
        KApi_HDMITx_SetHDMITxMode_CD(HDMITX_MODE_DVI, 3),
        KApi_HDMITx_SetColorFormat(4, 0),
        KApi_HDMITx_SetVideoOutputTiming(48),
        KApi_HDMITx_SetVideoOutputAsepctRatio(4),
        KApi_HDMITx_SetVideoOutputOverscan_AFD(0, 4, 8),
        KApi_HDMITx_SetAudioFrequency(8),
        KApi_HDMITx_SetAudioConfiguration(HDMITX_AUDIO_32K, 6, 0),
        KApi_HDMITx_SetAVIInfoExtColorimetry(0, 2),
        KApi_HDMITx_PKT_User_Define(11, 1, HDMITX_SEND_STOP, 0),
        KApi_HDMITx_PKT_User_Define(0x88, 1, HDMITX_SEND_STOP, 0),
        KApi_HDMITx_PKT_User_Define(0x182, 1, HDMITX_SEND_STOP, 0),
        KApi_HDMITx_PKT_Content_Define(HDMITX_PACKET_AVI, bytes, 14),
        KApi_HDMITx_PKT_Content_Define(HDMITX_PACKET_SPD, nullptr, 1),
        KApi_HDMITx_GetEDIDData(nullptr, 0),
        KApi_HDMITx_GetRxDCInfoFromEDID(nullptr),
        KApi_HDMITx_GetTMDSStatus(nullptr),
        KApi_HDMITx_GeneralCtrl(HDMITX_CTRL_SSC, bytes, 5),
        KApi_HDMITx_GeneralCtrl(HDMITX_CTRL_CHECK_LEGAL, bytes, 27),
        KApi_HDMITx_GeneralCtrl(HDMITX_CTRL_RX_STATUS, nullptr, 8),
        KApi_HDMITx_GeneralCtrl(1, bytes, 8),
    };
    for (const u32& result : results) {
        EXPECT_EQ(result, 0u) << &result - results;
    }
    EXPECT_TRUE(board.Logged("[HDMITx]: Error audio channel: 6\n"));

    VemoHdmitxInfoFrameConfig frames[] = {{1, VEMO_HDMITX_INFOFRAME_AVI}, {1, VEMO_HDMITX_INFOFRAME_AUDIO}, {1, 3}};
    // The first two frames have a known type and are refused for their timing and sample rate, the
    // third for its type.
    frames[0].stAvi.enTiming = 32;
    frames[1].stAudio.enFreq = 8;
    for (const auto& frame : frames) {
        EXPECT_EQ(VemoHdmitxSetInfoFrame(hdmi, &frame), VEMO_HDMITX_BAD_ARGUMENT);
    }
    SetHdmiAttributes(hdmi, HdmiAttributes(40));
    EXPECT_EQ(Registers(), before);

    // These attributes are valid, so it is the switch alone that keeps the registers unchanged. It
    // has to be lifted again for the checks below, which look at what the sink receives.
    KApi_HDMITx_DisableRegWrite(1);
    SetHdmiAttributes(hdmi, HdmiAttributes(VEMO_HDMITX_720X480P60));
    EXPECT_EQ(Registers(), before);
    KApi_HDMITx_DisableRegWrite(0);

    // The last value of each range is taken; one past it names nothing.
    EXPECT_EQ(KApi_HDMITx_SetHDMITxMode_CD(HDMITX_MODE_HDMI, HDMITX_DEPTH_8), 1u);
    EXPECT_EQ(KApi_HDMITx_SetHDMITxMode_CD(HDMITX_MODE_HDMI, HDMITX_DEPTH_16), 1u);
    EXPECT_EQ(KApi_HDMITx_SetVideoOutputOverscan_AFD(0, HDMITX_SCAN_FUTURE, HDMITX_AFD_16_9_CENTER), 1u);
    EXPECT_EQ(Payload(HdmiSink::kAvi)[0] & 3, HDMITX_SCAN_FUTURE) << "S1 S0 of PB1";
    // DVI is set first, so that the HDMI link seen next must come from the last mode value and not
    // from the start.
    KApi_HDMITx_SetHDMITxMode(HDMITX_MODE_DVI);
    EXPECT_EQ(KApi_HDMITx_SetHDMITxMode(HDMITX_MODE_COUNT - 1), 1u);
    EXPECT_TRUE(sink.IsHdmi()) << "mode 3 is HDMI";
    VemoHdmitxAttrConfig attributes = HdmiAttributes();
    attributes.enColorDepth = VEMO_HDMITX_DEPTH_48_BITS + 1;
    SetHdmiAttributes(hdmi, attributes);
    // An index beyond the table is not a refusal here, unlike the bad arguments above: the frame
    // goes out with VIC 0 or structure 15.
    EXPECT_TRUE(KApi_HDMITx_Set_VS_InfoFrame(HDMITX_VS_EXTENDED_RESOLUTION, 0, 5));
    EXPECT_TRUE(KApi_HDMITx_Set_VS_InfoFrame(HDMITX_VS_3D, 9, 0));
}

}  // namespace
}  // namespace vemo::test
