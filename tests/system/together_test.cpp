// The engines at work side by side, each driven by a thread of its own. The board checks that nothing is left.
#include <gtest/gtest.h>
#include <vemo/rgn.h>

#include "tests/audio/audio_rig.h"
#include "tests/disp/disp_rig.h"
#include "tests/hdmitx/hdmitx_rig.h"
#include "tests/ispmid/pipeline_rig.h"
#include "tests/jpd/jpd_rig.h"
#include "tests/vcodec/vcodec_rig.h"
#include "tests/vpe/scaler_rig.h"

namespace vemo::test {
namespace {

// Each job lasts about half a second.
constexpr u32 kFrames = 15;

// Sensor, ISP, scaler, H.264.
void Record(Middleware& middleware, CodecRig& codec) {
    // The source is 320 x 256, so the scaler shrinks both directions. One NV12 buffer of 256 * 128
    // * 3 / 2 = 49,152 bytes is reused for every frame, so each frame must be encoded before the
    // next is scaled.
    constexpr u16 kWidth = 256, kHeight = 128;
    Board& board = middleware.board;
    LiveCamera camera(middleware, {.crop = VifRect{0, 0, 320, 256}});
    camera.sensor.scene = Grey(0.2);
    ScalerRig scaler(board);
    const sim::Memory::Buffer small = board.Allocate(kWidth * kHeight * 3 / 2);
    // A failed ASSERT returns from this function only; the jobs on the other threads carry on.
    ASSERT_EQ(codec.CreateEncoder(), 0);
    EncoderChannel encoder(codec, false);
    ASSERT_EQ(encoder.Prepare(kWidth, kHeight), 0);
    ASSERT_EQ(encoder.StreamOn(), 0);

    u8 luma = 0;
    for (u32 frame = 0; frame < kFrames; ++frame) {
        const YuvPicture& picture = camera.NextPicture();
        luma = picture.Centre().y;
        ASSERT_TRUE(scaler.Scale(Surface::Contiguous(kSclFormatNv12, 320, 256, picture.memory.bus),
                                 Surface::Contiguous(kSclFormatNv12, kWidth, kHeight, small.bus)));
        const std::optional<Coded> coded =
            encoder.Encode(Picture::Read(small.data(), small.data() + kWidth * kHeight, kWidth, kWidth, kHeight));
        ASSERT_TRUE(coded);
        EXPECT_EQ(coded->picture.pixels.at(kWidth * kHeight / 2), luma);
    }
    // Holds the last frame's centre. Without this check, a pipeline that delivered only black
    // would pass the comparisons above.
    EXPECT_GT(luma, 20);
    EXPECT_EQ(middleware.lostFrames, 0u);
}

// Parses and decodes the same bytes each time, with 33 ms of board time between pictures: 15 * 33
// = 495 ms.
void DecodeJpegs(Board& board) {
    // One grey block whose DC coefficient is 1, in the default tables.
    const Bytes picture{0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 8, 0,  8, 1,    1,    0x11,
                        0,    0xFF, 0xDA, 0,    8, 1,  1, 0, 0, 63, 0, 0x5A, 0xFF, 0xD9};
    JpdRig decoder(board);
    for (u32 frame = 0; frame < kFrames; ++frame) {
        ASSERT_EQ(decoder.Parse(picture), 0);
        ASSERT_EQ(decoder.Decode(), JPD_STATE_DONE);
        EXPECT_EQ(decoder.Decoded().blocks.at(0)[0], 1);
        board.Run(33ms);
    }
}

// A video layer and an overlay, flipped together through one queue, to a television.
void Show(Board& board) {
    constexpr u32 kUi = VEMO_RGN_AT_DISP0_UI;
    constexpr u32 kLumaRegister = 0x117344, kOverlayRegister = 0x11A502;
    const CmdqRig queue(board);
    VemoDispHandle device = MakeDevice(0);
    StartOutput(device, VEMO_DISP_INTF_HDMI);
    VemoDispHandle layer = MakeLayer(1, device);
    VemoDispHandle port = MakePort(layer, 0, {{0, 0, 64, 64}, 64, 64});
    VemoHdmitxHandle hdmi = BringUpHdmi(board);
    ASSERT_EQ(VEMO_RGN_GopInit(), 0);
    ASSERT_EQ(VEMO_RGN_SetupCmdQ(queue, VEMO_RGN_QUEUE_DISP), 0);
    ASSERT_EQ(VEMO_RGN_GopGwinEnable(kUi, 0), 0);

    // Both registers are expected to hold the address divided by 16: word 3 flips to address 48
    // and reads back as 3. Counting from 1 means that 0 is never an expected value.
    for (u32 word = 1; word <= kFrames; ++word) {
        const VemoDispVideoFrame frame = Nv12Frame(word * 16, 0, 64);
        queue->ClearTriggerEvent(queue);
        MustSucceed(VEMO_DISP_InputPortFlip(port, &frame));
        ASSERT_EQ(VEMO_RGN_GopGwinSetBuffer(kUi, 0, BusAddr{word * 16}), 0);
        // Both new addresses are set before this point and the flush comes last, so a single flush
        // covers the video and the overlay.
        FlipRegisters(device, queue);
        WaitDone(device, queue);
        ASSERT_TRUE(queue.Flush());
        // The registers are read only after a whole frame period has passed since the flush.
        board.Run(sim::Display::kFramePeriod);
        EXPECT_EQ(board.chip.Get<sim::Display>().Shown(kLumaRegister), word);
        EXPECT_EQ(board.chip.registers.Peek(kOverlayRegister), word);
    }
    EXPECT_TRUE(board.chip.Get<sim::HdmiSink>().ShowsPicture());

    // The port was made on the layer and the layer on the device, so they are destroyed in the
    // opposite order.
    EXPECT_EQ(VEMO_RGN_GopDeinit(), 0);
    EXPECT_EQ(VemoHdmitxDestroyInstance(hdmi), VEMO_HDMITX_OK);
    MustSucceed(VEMO_DISP_InputPortDestroyInstance(port));
    MustSucceed(VEMO_DISP_VideoLayerDestoryInstance(layer));
    MustSucceed(VEMO_DISP_DeviceDestroyInstance(device));
}

void PlayAudio(Board& board) {
    constexpr u32 kDac = 0, kDacChannel = 2, kPeriodBytes = 2048;
    const Bytes sound = AudioPattern(0, 48 * kPeriodBytes);
    VEMO_AUDIO_Init();
    ASSERT_TRUE(OpenAudioOutput(kDac));
    for (u32 done = 0; done < sound.size(); done += kPeriodBytes) {
        ASSERT_EQ(VEMO_AUDIO_WriteDataOut(kDac, &sound[done], kPeriodBytes, 1), s32{kPeriodBytes});
        // Output starts once two periods, 4,096 bytes, have been written, so that playback does
        // not begin on an empty buffer.
        if (done == kPeriodBytes) {
            ASSERT_EQ(VEMO_AUDIO_StartPcmOut(kDac, 0), 0);
        }
    }
    // Gives what is still buffered time to play. The comparison then covers all 48 * 2,048 =
    // 98,304 bytes in order, so a gap or a repeated period fails.
    board.Run(100ms);
    EXPECT_EQ(board.chip.Get<sim::Audio>().Played(kDacChannel), sound);
    VEMO_AUDIO_StopPcmOut(kDac);
    VEMO_AUDIO_ClosePcmOut(kDac);
    VEMO_AUDIO_DeInit();
}

TEST(System, RecordsDecodesShowsAndPlaysAtOnce) {
    ForEachSeed(2, [](Board& board) {
        // These three models are first asked for here, before any job starts; Show and PlayAudio
        // look them up again from their own threads.
        board.chip.Get<sim::Audio>();
        board.chip.Get<sim::Display>();
        board.chip.Get<sim::HdmiSink>();
        CodecRig codec(board, false);
        Middleware middleware(board);

        // The jobs use codec and middleware by reference. The thread objects are declared after
        // both and are therefore destroyed before them; keep that order.
        const UpperThread recording([&] { Record(middleware, codec); });
        const UpperThread decoding([&] { DecodeJpegs(board); });
        const UpperThread showing([&] { Show(board); });
        const UpperThread playing([&] { PlayAudio(board); });
    });
}

}  // namespace
}  // namespace vemo::test
