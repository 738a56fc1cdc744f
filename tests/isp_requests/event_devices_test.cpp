// /dev/isp_fe and /dev/ispmid_cusapi.
#include <gtest/gtest.h>
#include <vemo/camera_requests.h>

#include "ispmid/drv/device/mailbox_device.h"
#include "ispmid/drv/events.h"
#include "tests/isp_requests/api_bin_writer.h"
#include "tests/isp_requests/request_rig.h"

namespace vemo::test {
namespace {

constexpr u32 kReadable = 0x41;

// Cuts the buffer to what the device delivered, so comparing the result checks the length too: a
// read of 64 that yields five words returns 20 bytes. An error becomes an empty result, the same
// as nothing to read.
Bytes ReadFrom(OpenDevice& device, size_t size = 64) {
    Bytes bytes(size);
    bytes.resize(static_cast<size_t>(std::max(device.Read(bytes.data(), size), 0L)));
    return bytes;
}

TEST(EventDevice, GivesEachClientItsOwnEdgesAndTheLevels) {
    Board board;
    RequestRig rig(board);
    // Both clients have to be there before the channel opens. The custom switch can come first
    // because a closed channel still takes it.
    rig.Close();
    // Frames are reported only to a caller that runs an algorithm itself.
    Bytes customAe{1, 0, 0};
    ASSERT_EQ(rig.Set(0x2E08, customAe), 0);
    OpenDevice first("/dev/isp_fe");
    OpenDevice second("/dev/isp_fe");
    EXPECT_EQ(first.Poll(), 0u);

    rig.Open();
    rig.RunFrames(1);
    EXPECT_EQ(first.Poll(), kReadable);
    // A poll reports news once, even if nothing was read in between; the words stay for the reads
    // below.
    EXPECT_EQ(first.Poll(), 0u);
    // Word 0 is an edge and words 1 to 3 are levels, so this short read clears the frame bit,
    // while the next one still finds the AE mask at 1.
    EXPECT_EQ(ReadFrom(first, 8), Words32({1, 1}));
    EXPECT_EQ(ReadFrom(first), Words32({0, 1, 1, 1, 0}));

    rig.Open();
    rig.Close();
    u32 word = 0;
    // A read whose copy fails must not use up the edges: the next one still gets the frame bit,
    // which the reads of the first client did not clear either.
    board.system.userCopies.FailNth(1);
    EXPECT_EQ(second.Read(&word, sizeof word), -CAM_EFAULT);
    EXPECT_EQ(ReadFrom(second), Words32({1, 0, 0, 0, 1}));
    EXPECT_EQ(ReadFrom(second), Words32({0, 0, 0, 0, 0})) << "a read clears the edges";
}

// The algorithm masks are levels of each channel and type; an event changes one bit of one word.
TEST(EventDevice, KeepsABitForEachChannelAndAlgorithm) {
    struct Event {
        u32 channel;
        u32 type;  // 0 AE, 1 AWB, 2 AF
        bool enable;
        std::array<u32, 3> running;  // AE, AWB, AF masks after it
    };
    // The rows build on each other, so their order matters: channel 5 turns the AE mask 0b1 into
    // 0b100001, and stopping channel 0 leaves 0b100000. Type 3 has no mask and changes nothing.
    const Event events[] = {
        {0, 0, true, {0b1, 0, 0}},
        {5, 0, true, {0b100001, 0, 0}},
        {2, 1, true, {0b100001, 0b100, 0}},
        {31, 2, true, {0b100001, 0b100, 1u << 31}},
        {5, 2, true, {0b100001, 0b100, 1u << 31 | 0b100000}},
        {0, 0, false, {0b100000, 0b100, 1u << 31 | 0b100000}},
        {2, 3, true, {0b100000, 0b100, 1u << 31 | 0b100000}},
        {31, 2, false, {0b100000, 0b100, 0b100000}},
    };
    Board board;
    board.Load();
    OpenDevice client("/dev/isp_fe");
    for (const Event& event : events) {
        SCOPED_TRACE(testing::Message() << "channel " << event.channel << " type " << event.type);
        ispmid::IspmidAlgoEvent(event.channel, event.type, event.enable);
        const auto& [ae, awb, af] = event.running;
        EXPECT_EQ(ReadFrom(client), Words32({0, ae, awb, af, 0}));
    }
}

// A turned picture needs a frame before it, so the first frame of a rotated channel is not reported.
TEST(EventDevice, ReportsARotatedChannelFromItsSecondFrame) {
    Board board;
    Middleware middleware(board);
    LiveCamera camera(middleware, {.crop = VifRect{0, 0, 320, 256}, .dnrLevel = 1, .rotation = kIspRotate90});
    middleware.isp.movesPixels = false;
    ASSERT_EQ(camera.channel.Set(kRequestCustom3A, CameraCus3AEnable{.ae = 1}), 0);
    OpenDevice events("/dev/isp_fe");
    for (const u32 frameMask : {0u, 1u, 1u}) {
        camera.SkipFrames(1);
        // Reading the frame word clears it, so the second 1 comes from a new frame.
        EXPECT_EQ(ReadFrom(events, 4), Words32({frameMask}));
    }
}

TEST(MailboxDevice, KeepsTheLengthOutOfTheServicesHands) {
    Board board;
    board.Load();
    OpenDevice service("/dev/ispmid_cusapi");
    EXPECT_EQ(ReadFrom(service), Bytes());

    ispmid::ISPMID_AE_SetAeWinWgtMode(3, 2);
    EXPECT_EQ(service.Poll(), kReadable);
    // Six header words make 24 bytes, and the mode is the one data word: 28 bytes in all.
    EXPECT_EQ(ReadFrom(service), Words32({24, 4, 0x140C, 3, 1, 0, 2}));

    const Bytes hostile(4096, 0x7F);
    EXPECT_EQ(service.Write(hostile.data(), hostile.size()), 4096);
    EXPECT_EQ(service.Write(hostile.data(), hostile.size()), 4096);
    // The writes replaced both size words, yet the length is still the 28 of the last event.
    EXPECT_EQ(ReadFrom(service, 4096), Bytes(28, 0x7F));

    // In 32 bits, 24 + 0xFFFFFFF0 wraps to 8; the read must give neither that nor the 4096 asked
    // for.
    ispmid::IspmidCusApiEvent({.header = {.headerSize = 24, .dataSize = 0xFFFFFFF0}});
    EXPECT_EQ(ReadFrom(service, 4096).size(), 40u);
}

}  // namespace
}  // namespace vemo::test
