// Hot plug, mutes, power states and the life of an instance.
#include <vemo/hdmitx_os.h>

#include "tests/hdmitx/hdmitx_fixture.h"

namespace vemo::test {
namespace {

constexpr u32 kHotPlugIrq = host::System::kFirstGpioIrq + 26;

// The parameters are whether hot plug comes by interrupt, and whether DDC is driven in software.
class HotPlug : public HdmiTest, public testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(HotPlug, FollowsTheSink) {
    const auto [byInterrupt, softwareDdc] = GetParam();
    Wire(board, "hpd_irq", byInterrupt);
    Wire(board, "i2c_sw", softwareDdc);
    board.Load();
    // The configuration is set while nothing is plugged in, so the later plug has to bring the
    // link up without another call from the upper layer.
    SetHdmiAttributes(CreateHdmi(), HdmiAttributes());
    EXPECT_FALSE(sink.HasSignal());

    const u64 transfersBefore = board.system.transfers.Count();
    sink.Plug(Television());
    // An interrupt reports the plug at once, while polling may first let most of an interval pass,
    // hence the longer limit.
    ASSERT_TRUE(board.RunUntil(HdmiLinkIsUp, byInterrupt ? 40ms : 140ms));
    // DDC in software leaves the I2C adapter alone, so the count of transfers stands still in
    // exactly that case.
    EXPECT_EQ(board.system.transfers.Count() == transfersBefore, softwareDdc);
    EXPECT_EQ(sink.blocksRead, (std::vector<u32>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(sink.IsHdmi() && sink.ShowsPicture() && sink.PlaysAudio());
    EXPECT_EQ(AviVic(), 16);
    Bytes blocks(2 * kBlockBytes);
    // The comparison below covers the first 256 bytes of the EDID, so index 3 is expected to give
    // the second block, as index 1 does, and not the fourth.
    EXPECT_TRUE(KApi_HDMITx_GetEDIDData(&blocks[0], 0) && KApi_HDMITx_GetEDIDData(&blocks[kBlockBytes], 3));
    EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), Television().begin()));

    sink.Unplug();
    board.Run(110ms);
    EXPECT_EQ(KApi_HDMITx_GetFsmStatus(), HDMITX_LINK_IDLE);
    EXPECT_FALSE(sink.HasSignal());
    // A failed call also clears the buffer: blocks[1] held 0xFF from the EDID header and has to
    // read 0 now.
    EXPECT_EQ(KApi_HDMITx_GetEDIDData(blocks.data(), 0), 0u);
    EXPECT_EQ(blocks[1], 0);

    // A DVI monitor, which is still plugged in at the unload.
    Replug(BaseBlock(0));
    EXPECT_TRUE(sink.ShowsPicture() && !sink.IsHdmi());
    EXPECT_EQ(board.chip.registers.Peek(kTxBank, 6), 0u);
}

// Only a block beyond the first two needs the segment pointer, which a sink of two blocks may lack.
TEST_P(HotPlug, ASinkWithoutASegmentPointerStillGivesItsExtension) {
    const auto [byInterrupt, softwareDdc] = GetParam();
    Wire(board, "hpd_irq", byInterrupt);
    Wire(board, "i2c_sw", softwareDdc);
    board.Load();
    sink.hasSegmentPointer = false;
    const Bytes monitor = WithExtension(Video({0x80 | 16, 4}) + Hdmi());
    SetHdmiAttributes(CreateHdmi(), HdmiAttributes());
    sink.Plug(monitor);
    ASSERT_TRUE(board.RunUntil(HdmiLinkIsUp, 2s));
    EXPECT_EQ(sink.blocksRead, (std::vector<u32>{0, 1}));
    EXPECT_TRUE(sink.IsHdmi() && sink.ShowsPicture());
    Bytes extension(kBlockBytes);
    EXPECT_TRUE(KApi_HDMITx_GetEDIDData(extension.data(), 1));
    EXPECT_TRUE(std::equal(extension.begin(), extension.end(), monitor.begin() + kBlockBytes));
}

// Runs each HotPlug test four times, once for each pair of interrupt or polling with software or
// adapter DDC.
INSTANTIATE_TEST_SUITE_P(Wirings, HotPlug, testing::Combine(testing::Bool(), testing::Bool()));

// The sink is plugged in before an instance exists, so its edge on the line goes unseen. The first
// round of attributes leaves the link down, and the second one brings it up.
TEST_F(HdmiTest, TheInterruptMissesAnEarlierPlugAndMovesWithItsGpio) {
    Wire(board, "hpd_irq", 1);
    board.Load();
    sink.Plug(Television());
    hdmi = CreateHdmi();
    SetHdmiAttributes(hdmi, HdmiAttributes());
    EXPECT_FALSE(HdmiLinkIsUp());
    SetHdmiAttributes(hdmi, HdmiAttributes());
    EXPECT_TRUE(HdmiLinkIsUp());

    const u8 otherGpio = 40;
    VemoHdmitxSetHpdConfig(hdmi, &otherGpio);
    // The new pin takes effect with the next round of attributes. After it the handler must be
    // gone from the old interrupt, and a rising level on GPIO 40 alone has to bring the link up.
    SetHdmiAttributes(hdmi, HdmiAttributes());
    EXPECT_TRUE(board.system.irqs[kHotPlugIrq].handlers.empty());
    board.chip.gpios.SetInput(otherGpio, true);
    EXPECT_TRUE(board.RunUntil(HdmiLinkIsUp, 40ms));
}

TEST_F(HdmiTest, ABadEdidIsReadAgainOnRequestAndASenseChangeIsANewPlug) {
    board.Load();
    Bytes damaged = Television();
    // Byte 3 belongs to the fixed EDID header, so the driver has to refuse the whole EDID. The
    // single log line shows that it doesn't go on trying by itself.
    damaged[3] = 0;
    sink.Plug(damaged);
    SetHdmiAttributes(CreateHdmi(), HdmiAttributes());
    EXPECT_EQ(board.CountInLog("invalid EDID header"), 1u);
    EXPECT_EQ(KApi_HDMITx_GetFsmStatus(), HDMITX_LINK_IDLE);

    sink.Plug(Television());
    // The first transfer of the new reading fails, so the link comes up only if the driver tries
    // the block again.
    board.system.transfers.FailNth(1);
    KApi_HDMITx_Exhibit();
    ASSERT_TRUE(board.RunUntil(HdmiLinkIsUp, 200ms));

    // Clearing the record first makes the five blocks below those of the new reading alone. The
    // poked PHY register changes the sense state while the hot-plug line stays high, and that has
    // to count as a plug too.
    sink.blocksRead.clear();
    board.chip.registers.Poke(sim::RegisterAt(kPhyBank, 0x18), 0x0400);
    board.Run(200ms);
    EXPECT_EQ(sink.blocksRead.size(), 5u);
    // The full status still shows the hot-plug line, but without the sense signal the plain status
    // is 0.
    EXPECT_EQ(KApi_HDMITx_GetFullRxStatus(), HDMITX_RX_HOT_PLUG);
    EXPECT_EQ(KApi_HDMITx_GetRxStatus(), 0u);
}

TEST_F(HdmiTest, ABlockIsTriedThreeTimesAndOneThatNeverAnswersIsSkipped) {
    board.Load();
    sink.unansweredReads = 2;
    sink.silentBlock = 2;
    sink.Plug(Television());
    const Time start = board.Now();
    SetHdmiAttributes(CreateHdmi(), HdmiAttributes());
    ASSERT_TRUE(board.RunUntil(HdmiLinkIsUp, 2s));
    // Block 0 answers on its third try. Block 2 stays silent for all three and is given up, yet
    // blocks 3 and 4 are still read and the link comes up.
    EXPECT_EQ(sink.blocksRead, (std::vector<u32>{0, 0, 0, 1, 2, 2, 2, 3, 4}));
    // A pause before each second and third try.
    EXPECT_GE(board.Now() - start, 400ms);
}

TEST(Hdmi, SetAttrEndReturnsOnceTheLinkIsUpOrAfterHalfASecond) {
    const struct {
        u8 missingBlocks;
        u32 returnMs;
        u32 upMs;
    } cases[] = {{0, 110, 110}, {1, 320, 320}, {2, 510, 523}};
    for (const auto& test : cases) {
        Board board;
        board.Load();
        board.chip.Get<sim::HdmiSink>().Plug(BaseBlock(1 + test.missingBlocks) + Extension(Video({16})));
        const VemoHdmitxHandle hdmi = CreateHdmi();
        const VemoHdmitxAttrConfig attributes = HdmiAttributes();
        const Time start = board.Now();
        ASSERT_EQ(VemoHdmitxSetAttrBegin(hdmi) | VemoHdmitxSetAttr(hdmi, &attributes) | VemoHdmitxSetAttrEnd(hdmi),
                  VEMO_HDMITX_OK);
        EXPECT_NEAR((board.Now() - start) / 1ms, test.returnMs, 5) << int{test.missingBlocks};
        ASSERT_TRUE(board.RunUntil(HdmiLinkIsUp, 1s));
        EXPECT_NEAR((board.Now() - start) / 1ms, test.upMs, 5) << int{test.missingBlocks};
    }
}

TEST_F(HdmiTest, AvMuteAndSignalOffOutlastAHotPlugButTheOtherMutesDoNot) {
    Start();
    const auto mute = [&](u8 on, u32 what) {
        const VemoHdmitxMuteConfig config{on, what};
        EXPECT_EQ(VemoHdmitxSetMute(hdmi, &config), VEMO_HDMITX_OK);
    };
    mute(1, VEMO_HDMITX_MUTE_VIDEO);
    EXPECT_TRUE(!sink.ShowsPicture() && sink.PlaysAudio());
    mute(1, VEMO_HDMITX_MUTE_AUDIO | VEMO_HDMITX_MUTE_AV);
    EXPECT_FALSE(sink.Received(HdmiSink::kAudio) || sink.ReceivedAudioClock());
    Replug(Television());
    EXPECT_TRUE(sink.AvMuted());
    // Only the AV mute is lifted here, so picture and sound return only if the replug has already
    // dropped the video and audio mutes.
    mute(0, VEMO_HDMITX_MUTE_AV);
    EXPECT_TRUE(sink.ShowsPicture() && sink.PlaysAudio());
    // Re-applying the configuration to a running link lifts an AV mute of the driver's own calls.
    KApi_HDMITx_SetAVMUTE(1);
    ASSERT_TRUE(sink.AvMuted());
    KApi_HDMITx_Exhibit();
    EXPECT_FALSE(sink.AvMuted());
    EXPECT_EQ(KApi_HDMITx_GetAVMUTEStatus(), 0u);

    const u8 off = 0, on = 1;
    VemoHdmitxSetSignal(hdmi, &off);
    Replug(Television());
    // Neither the replug nor a change of infoframe may switch the signal back on; only the
    // explicit call below does.
    KApi_HDMITx_Set_VS_InfoFrame(HDMITX_VS_NONE, 0, 0);
    EXPECT_FALSE(sink.HasSignal());
    VemoHdmitxSetSignal(hdmi, &on);
    EXPECT_TRUE(sink.ShowsPicture());
}

TEST_F(HdmiTest, BypassIgnoresTheHotPlugLine) {
    Start();
    KApi_HDMITx_RxBypass_Mode(0, 1);
    sink.Unplug();
    board.Run(300ms);
    EXPECT_TRUE(sink.HasSignal());
    sink.Plug(Television());
    // In bypass a sink that is plugged in still counts as none for the legality check.
    EXPECT_EQ(KApi_HDMITx_CheckLegalTiming(2, HDMITX_1920X1080P60, 0, 0, 4), HDMITX_ILLEGAL_NO_SINK);

    KApi_HDMITx_TurnOnOff(0);
    KApi_HDMITx_TurnOnOff(1);
    KApi_HDMITx_Disable_RxBypass();
    EXPECT_TRUE(board.RunUntil(HdmiLinkIsUp, 200ms));
}

TEST_F(HdmiTest, ATurnedOffOutputStaysOffThroughAReplug) {
    Start();
    KApi_HDMITx_TurnOnOff(0);
    sink.Unplug();
    board.Run(200ms);
    sink.Plug(Television());
    board.Run(300ms);
    EXPECT_FALSE(sink.HasSignal());
    EXPECT_EQ(KApi_HDMITx_GetFsmStatus(), HDMITX_LINK_IDLE);
}

TEST_F(HdmiTest, ResumeRestoresALinkWhoseRegistersWereLost) {
    board.Load();
    // Answers of 1 are refusals: there is no instance to suspend yet, and further down nothing is
    // suspended that could resume. The matching pair of calls below answers 0.
    EXPECT_EQ(KApi_HDMITx_SetPowerState(HDMITX_POWER_SUSPEND), 1u);
    // Timing and audio rate differ from the usual ones of these tests, so a resume that merely set
    // those would not restore the registers.
    VemoHdmitxAttrConfig attributes = HdmiAttributes(VEMO_HDMITX_1280X720P50);
    attributes.enAudioFreq = HDMITX_AUDIO_44K;
    BringUpHdmi(board, attributes);
    EXPECT_EQ(KApi_HDMITx_SetPowerState(HDMITX_POWER_RESUME), 1u);
    const auto before = Registers();

    EXPECT_EQ(KApi_HDMITx_SetPowerState(HDMITX_POWER_SUSPEND), 0u);
    EXPECT_FALSE(sink.HasSignal());
    for (u32 index = 0; index < 0x80; ++index) {
        board.chip.registers.Poke(sim::RegisterAt(kTxBank, index), 0);
    }
    EXPECT_EQ(KApi_HDMITx_SetPowerState(HDMITX_POWER_RESUME), 0u);
    EXPECT_EQ(Registers(), before);
    EXPECT_TRUE(HdmiLinkIsUp());
}

TEST_F(HdmiTest, InstancesAndTheirClock) {
    const u32 gate = sim::RegisterAt(0x1038, 0x48);
    // Creating the first instance clears bits 8, 10 and 11 and leaves the low byte alone: 0x0D0F
    // becomes 0x000F. Once both instances are gone, bit 8 alone is set again, giving 0x010F.
    board.chip.registers.Poke(gate, 0x0D0F);
    board.Load();
    hdmi = CreateHdmi(7);
    EXPECT_EQ(board.chip.registers.Peek(gate), 0x000Fu);
    EXPECT_TRUE(board.chip.clocks.At("disp432").IsOn());
    EXPECT_TRUE(sink.AvMuted() && !sink.HasSignal());

    // found starts as a valid handle, so the null below proves that the failed third create
    // overwrote it.
    VemoHdmitxHandle second = CreateHdmi(8), found = hdmi;
    EXPECT_EQ(VemoHdmitxCreateInstance(&found, 9), VEMO_HDMITX_FAILED);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(VemoHdmitxGetInstance(&found, 8), VEMO_HDMITX_OK);
    EXPECT_EQ(found, second);
    // Ending a round of attributes that was not begun is an error, and it is logged.
    EXPECT_EQ(VemoHdmitxSetAttrEnd(hdmi), VEMO_HDMITX_FAILED);
    EXPECT_TRUE(board.Logged("Query:ATTR_END, Ret:ERR"));
    EXPECT_EQ(VemoHdmitxSetAttr(hdmi, nullptr), VEMO_HDMITX_BAD_ARGUMENT);

    EXPECT_EQ(VemoHdmitxDestroyInstance(hdmi), VEMO_HDMITX_OK);
    EXPECT_EQ(VemoHdmitxDestroyInstance(second), VEMO_HDMITX_OK);
    EXPECT_EQ(VemoHdmitxGetInstance(&found, 8), VEMO_HDMITX_FAILED);
    EXPECT_EQ(board.chip.registers.Peek(gate), 0x010Fu);
    EXPECT_FALSE(board.chip.clocks.At("disp432").IsOn());

    BringUpHdmi(board);
    EXPECT_TRUE(sink.ShowsPicture());
}

TEST_F(HdmiTest, AMissingAdapterFailsTheCreateAndTheNextOneTriesAgain) {
    Wire(board, "i2c_id", 99);
    board.Load();
    // The create reports the missing adapter but still leaves a handle: SetHdmiAttributes insists
    // on success with it, and it has to be destroyed before the next create.
    EXPECT_EQ(VemoHdmitxCreateInstance(&hdmi, 0), VEMO_HDMITX_FAILED);
    sink.Plug(Television());
    SetHdmiAttributes(hdmi, HdmiAttributes());
    EXPECT_TRUE(board.Logged("SlaveId:a0, Len:128 Fail"));
    VemoHdmitxDestroyInstance(hdmi);

    DrvHdmitxOsSetI2cId(4);
    BringUpHdmi(board);
}

TEST(Hdmi, EveryFailedAllocationIsSurvived) {
    const auto wire = [](Board& board) {
        Wire(board, "hpd_irq", 1);
        board.chip.Get<HdmiSink>().Plug(Television());
        board.Load();
    };
    const auto scenario = [](Board& board) {
        VemoHdmitxHandle hdmi = nullptr;
        // The allocation that fails may be one of the create's own. The second attempt then has to
        // succeed, for CreateHdmi accepts no failure.
        if (VemoHdmitxCreateInstance(&hdmi, 0) != VEMO_HDMITX_OK) {
            hdmi = CreateHdmi();
        }
        SetHdmiAttributes(hdmi, HdmiAttributes());
        // The sink was plugged in before the load and hot plug comes by interrupt, so a second
        // round of attributes is needed to find it.
        SetHdmiAttributes(hdmi, HdmiAttributes());
        EXPECT_TRUE(board.chip.Get<HdmiSink>().PlaysAudio());
    };
    EXPECT_GE(ForEachFailedAllocation(scenario, wire), 6u);
}

TEST(Hdmi, CallersRaceEachOtherAndTheTask) {
    ForEachSeed(12, [](Board& board) {
        HdmiSink& sink = board.chip.Get<HdmiSink>();
        sink.Plug(Television());
        board.Load();
        bool done = false;
        // Keeps rewriting a packet and the colour conversion while the main thread brings the link
        // up. The 2 ms in each turn let simulated time move on.
        UpperThread meddler([&] {
            const u8 content[25] = {'v', 'e', 'm', 'o'};
            KApi_HDMITx_SetVideoOnOff(1);
            while (!done) {
                KApi_HDMITx_PKT_Content_Define(HDMITX_PACKET_SPD, content, sizeof content);
                KApi_HDMITx_PKT_User_Define(HDMITX_PACKET_SPD, 0, HDMITX_SEND_EVERY_FRAME, 0);
                KApi_HDMITx_ColorandRange_Transform(HDMITX_COLOR_RGB, HDMITX_COLOR_RGB, 0, 0);
                board.Run(2ms);
            }
        });
        SetHdmiAttributes(CreateHdmi(), HdmiAttributes());
        done = true;
        meddler.Join();

        EXPECT_TRUE(sink.ShowsPicture() && sink.PlaysAudio());
        for (const auto type : {HdmiSink::kAvi, HdmiSink::kSpd, HdmiSink::kAudio}) {
            // A missing frame turns into the single byte 1, whose sum is not 0, so it fails the
            // check like a torn one.
            const Bytes frame = sink.Received(type).value_or(Bytes{1});
            EXPECT_EQ(std::accumulate(frame.begin(), frame.end(), 0) % 256, 0);
        }

        // The unload finds the task in the middle of an EDID.
        KApi_HDMITx_TurnOnOff(0);
        KApi_HDMITx_Exhibit();
        board.Run(105ms);
    });
}

}  // namespace
}  // namespace vemo::test
