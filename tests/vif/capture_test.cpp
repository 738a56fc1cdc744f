// Frames from the sensor, through the rings, into memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "isrcb/isrcb.h"
#include "tests/vif/camera_rig.h"
#include "tests/vif/decoder_rig.h"

namespace vemo::test {
namespace {

using sim::ImageSensor;
using testing::ElementsAre;

// The unit in which the tests below step simulated time. It sits just under the nominal 33333 us
// of the rig's default 30 fps.
constexpr Time kFramePeriod = 33325us;

// Reads sample x from a line packed without gaps, least significant bit first. With 12 bits,
// sample 1 covers bit positions 12 to 23: its low four bits are the upper half of byte 1 and its
// high eight bits are byte 2.
u32 SampleAt(std::span<const u8> line, u32 x, u32 bits) {
    u32 sample = 0;
    for (u32 bit = 0; bit < bits; ++bit) {
        const u32 position = x * bits + bit;
        sample |= (line[position / 8] >> position % 8 & 1) << bit;
    }
    return sample;
}

// Compares the whole cropped picture, so a single wrong sample rejects the frame. The expected
// value is taken at the sensor's own coordinates, hence the crop origin added to x and y, while
// the buffer is indexed from its own start.
bool HoldsFrame(std::span<const u8> bytes, const FrameQueue::Layout& layout, u32 bits, u32 frame, u32 channel) {
    const VifRect& crop = layout.picture;
    for (u32 y = 0; y < crop.height; ++y) {
        for (u32 x = 0; x < crop.width; ++x) {
            const u32 sent = ImageSensor::NumberedSample(frame, channel, crop.x + x, crop.y + y);
            // The 12-bit sample is moved to the top of 16 bits and then cut to the stored depth.
            // 0xABC becomes 0xABC0, which is stored as 0xAB at 8 bits, 0x2AF at 10 and 0xABC0 at
            // 16.
            if (SampleAt(bytes.subspan(y * layout.pitch), x, bits) != sent << 4 >> (16 - bits)) {
                return false;
            }
        }
    }
    return true;
}

// The number of the sensor's frame that the buffer holds, sample for sample, or -1.
int FrameIn(const CameraRig& camera, const VifRingBufElm& buffer, u32 bits = 12, u32 channel = 0, u32 offset = 0) {
    // Tries the candidates 0 to 255 upwards, and the lowest match wins. The offset lets the same
    // search run on the second exposure of an HDR buffer.
    for (u32 frame = 0; frame < 256; ++frame) {
        if (HoldsFrame(camera.Bytes(buffer).subspan(offset), camera.BufferLayout(), bits, frame, channel)) {
            return static_cast<int>(frame);
        }
    }
    return -1;
}

// Each buffer is checked first and queued again right after, because the ring may overwrite it
// from then on. A buffer that matches no frame enters the list as -1 and is left for the caller to
// reject.
std::vector<int> Capture(const CameraRig& camera, u32 count, u32 bits = 12) {
    std::vector<int> frames;
    while (frames.size() < count) {
        const VifRingBufElm buffer = camera.NextFrame();
        // EXPECT is used since gtest's ASSERT macros return without a value and so do not fit a
        // function that returns a vector.
        EXPECT_EQ(buffer.dropped, 0u);
        frames.push_back(FrameIn(camera, buffer, bits));
        EXPECT_EQ(camera.Queue(buffer.address), 0);
    }
    return frames;
}

void ExpectConsecutive(const std::vector<int>& frames) {
    for (size_t index = 0; index < frames.size(); ++index) {
        // Without this check a list such as -1, 0, 1 would pass as consecutive although its first
        // buffer held no frame.
        EXPECT_GE(frames[index], 0);
        EXPECT_EQ(frames[index], frames[0] + static_cast<int>(index));
    }
}

// Takes a pipe number, whereas the queue calls take a device number. The two differ in many of the
// tests here.
VifPortStat StatOf(u32 pipe, u32 port = 0) {
    VifPortStat stat{};
    EXPECT_EQ(Vemo_VIF_PortStatQuery(pipe, port, &stat), 0);
    return stat;
}

class CaptureTest : public testing::Test {
protected:
    // Member initialisers run before this body, so the sensor is already on the chip when the
    // board loads. Keep board declared before sensor, as the second is built from the first.
    CaptureTest() {
        board.Load();
        EXPECT_EQ(Vemo_VIF_Init(), 0);
    }

    Board board;
    ImageSensor& sensor = board.chip.Add<ImageSensor>(0);
};

TEST(Capture, EveryPadDepthAndRingFillGivesExactCroppedFramesInOrder) {
    // The cases cover each pad and pipes of both parities. Two buffers are the tightest ring here.
    // The 14-bit case is compared at 16 bits, as BitsOf says.
    const struct {
        u32 pad;
        u32 pipe;
        VifPrecision precision;
        u32 buffers;
    } kCases[] = {
        {0, 0, kVifPrecision12, 2}, {1, 3, kVifPrecision8, 8},  {2, 5, kVifPrecision10, 8},
        {3, 7, kVifPrecision16, 2}, {0, 2, kVifPrecision14, 3},
    };
    for (const auto& [pad, pipe, precision, buffers] : kCases) {
        SCOPED_TRACE(pipe);
        Board board;
        board.chip.Add<ImageSensor>(pad);
        board.Load();
        // The crop starts away from the origin, so an ignored offset shows up as wrong samples. At
        // 12 bits a line of 96 samples is 1152 bits, which gives a pitch of 144 bytes and a buffer
        // of 5760.
        const CameraRig camera(board,
                               {.pad = pad, .pipe = pipe, .crop = VifRect{16, 8, 96, 40}, .precision = precision});
        camera.QueueNew(buffers);
        camera.Unmask();
        // With two buffers, the one taken has to be back before the line interrupt of the frame under way.
        const std::vector<int> frames = Capture(camera, 12, CameraRig::BitsOf(precision));
        if (buffers > 2) {
            ExpectConsecutive(frames);
        }
        EXPECT_GE(frames[0], 0);
        // The search looks for a neighbour pair that does not increase, so finding none means
        // strictly rising numbers. Two-buffer rings may skip frames but may not repeat or reorder
        // them. With frames[0] at least 0, no later entry can be -1.
        EXPECT_TRUE(std::ranges::adjacent_find(frames, std::greater_equal{}) == frames.end());
    }
}

TEST(Capture, FourCamerasRunSideBySideUnderPreemption) {
    ForEachSeed(12, [](Board& board) {
        for (u32 pad = 0; pad < kVifPadCount; ++pad) {
            board.chip.Add<ImageSensor>(pad);
        }
        board.Load();
        // A deque builds each rig in place and does not move it, which matters because the rig
        // cannot be copied and the threads keep references to the elements.
        std::deque<CameraRig> cameras;
        for (u32 pad = 0; pad < kVifPadCount; ++pad) {
            // The pipes are 0, 2, 4 and 6, one for each pad.
            cameras.emplace_back(board, CameraSettings{.pad = pad, .pipe = 2 * pad, .crop = VifRect{0, 4, 32, 8}});
        }
        // Declared after the cameras, so the threads are destroyed before the rigs they refer to.
        std::deque<UpperThread> consumers;
        for (const CameraRig& camera : cameras) {
            consumers.emplace_back([&camera] {
                camera.QueueNew(4);
                camera.Unmask();
                ExpectConsecutive(Capture(camera, 12));
            });
        }
    });
}

TEST_F(CaptureTest, AStarvedRingLosesFramesButNeverWritesABufferItHasGivenBack) {
    const CameraRig camera(board, {});
    camera.QueueNew(2);
    camera.Unmask();
    // This buffer is kept and not queued again, which leaves the ring with a single one.
    const VifRingBufElm first = camera.NextFrame();
    const int firstFrame = FrameIn(camera, first);

    board.Run(10 * kFramePeriod);
    EXPECT_EQ(camera.Ready(), 0u) << "the last buffer completes only once another follows it";
    EXPECT_GE(StatOf(0).noBufferCount, 9u);
    // The kept buffer is read a second time after ten frame periods. The same number shows that
    // nothing was written into it meanwhile.
    EXPECT_EQ(FrameIn(camera, first), firstFrame);

    camera.QueueNew(2);
    const VifRingBufElm second = camera.NextFrame();
    const VifRingBufElm third = camera.NextFrame();
    // The buffer that was under way when the ring ran out still holds its own frame, the one right
    // after the first. The lost frames therefore all fall between second and third.
    EXPECT_EQ(FrameIn(camera, second), firstFrame + 1);
    EXPECT_GT(FrameIn(camera, third), firstFrame + 10);
    // Frames that found no buffer are counted in noBufferCount and do not mark the neighbouring
    // buffers as dropped.
    EXPECT_EQ(second.dropped + third.dropped, 0u);
}

TEST_F(CaptureTest, ABufferCarriesItsRecordATimeStampAndItsRingsSequence) {
    const CameraRig camera(board, {.pipe = 3});
    // The lambda must stay free of captures to convert to a plain function pointer, so it reaches
    // the clock through Board::The().
    Vemo_VIF_RegisterGetPtsCallback([](u64* stamp) { *stamp = Board::The().Now().count(); });
    // The crop, user, pixel format and precision differ from what the rig would fill in. Finding
    // them again in the dequeued buffer shows that the record travels with the buffer. It is
    // queued directly because Queue() builds its record from the layout.
    const VifRingBufElm lent{.address = board.Allocate(camera.BufferLayout().size).bus,
                             .pitch = camera.BufferLayout().pitch,
                             .crop = {1, 2, 3, 4},
                             .user = 77,
                             .pixelFormat = 44,
                             .precision = 1};
    ASSERT_EQ(Vemo_VIF_QueueFrameBuffer(0, 0, &lent), 0);
    camera.QueueNew(2);
    camera.Unmask();

    const VifRingBufElm first = camera.NextFrame();
    const VifRingBufElm second = camera.NextFrame();
    EXPECT_EQ(first.address, lent.address);
    EXPECT_THAT((std::array{first.pitch, u32{first.crop.height}, first.user, first.pixelFormat, first.precision}),
                ElementsAre(lent.pitch, 4, 77, 44, 1));
    // The top byte tells the rings apart: 3 here for port 0 of pipe 3, and 9 for port 1 of pipe 1
    // in the second-port test further down. The rest counts up by one for each buffer.
    EXPECT_EQ(first.frameNumber >> 56, 3u);
    EXPECT_EQ(second.frameNumber, first.frameNumber + 1);
    EXPECT_NEAR(second.timeStamp - first.timeStamp, kFramePeriod.count(), 50'000);
    EXPECT_EQ(Vemo_Vif_GetSensorFrmCnt64(3), second.frameNumber & 0xFFFF);

    const VifPortStat stat = StatOf(3);
    EXPECT_THAT(
        (std::array{stat.measuredPixels, stat.measuredLines, stat.dmaInfo[0], stat.dmaInfo[1], stat.readyCount}),
        ElementsAre(128, 96, 31, 95, 2));
}

TEST_F(CaptureTest, BuffersInTheSecondMemoryUnitAreWrittenThere) {
    const CameraRig camera(board, {});
    // All three buffers lie in the same unit, so the ring can go from one to the next. Four frames
    // from three buffers also make it reuse one.
    for (const u32 address : {0x80100000u, 0x80200000u, 0x80300000u}) {
        ASSERT_EQ(camera.Queue(board.chip.memory.AllocateAt(BusAddr{address}, camera.BufferLayout().size).bus), 0);
    }
    camera.Unmask();
    ExpectConsecutive(Capture(camera, 4));
}

// The DMA cannot change memory units between frames: a next buffer in the other unit counts as none.
TEST_F(CaptureTest, ANextBufferInTheOtherMemoryUnitIsNeverWritten) {
    const CameraRig camera(board, {});
    camera.QueueNew(1);
    const sim::Memory::Buffer other = board.chip.memory.AllocateAt(BusAddr{0x80100000}, camera.BufferLayout().size);
    ASSERT_EQ(camera.Queue(other.bus), 0);
    camera.Unmask();
    // The first buffer has no follower that counts, so it does not complete either: Ready() stays
    // 0 while the frames without a buffer add up.
    board.Run(6 * kFramePeriod);
    EXPECT_EQ(camera.Ready(), 0u);
    EXPECT_GE(StatOf(0).noBufferCount, 4u);
    EXPECT_TRUE(std::ranges::all_of(other.bytes, [](u8 byte) { return byte == 0; }));
    EXPECT_TRUE(board.Logged("Not supported buffer from different miu\n"));
}

TEST_F(CaptureTest, AFrameThatItsDmaLostComesBackMarkedAsDropped) {
    const CameraRig camera(board, {});
    camera.QueueNew(6);
    camera.Unmask();
    // One good frame is taken first, so that the reset hits a stream that is already running.
    camera.NextFrame();
    ASSERT_EQ(Vemo_VIF_DevReset(0, kVifResetFifoAndDma), 0);
    EXPECT_EQ(camera.NextFrame().dropped, 1u);
}

// The sensor idles for most of a frame, so a fence 1.5 frames late reads back after its frame's frame start but before
// the next one. The ring waits one frame start for it; a fence later than that drops its buffer.
TEST(Capture, AFenceThatReadsBackLateIsGivenOneMoreFrame) {
    const struct {
        Time fenceDelay;
        u32 dropped;  // of four buffers
    } kCases[] = {{0us, 0}, {kFramePeriod * 3 / 2, 0}, {kFramePeriod * 5 / 2, 1}};
    for (const auto& [fenceDelay, dropped] : kCases) {
        SCOPED_TRACE(fenceDelay.count());
        Board board;
        board.chip.Add<ImageSensor>(0);
        board.Load();
        // Set before the input is unmasked, so that the delay applies from the first frame on.
        board.chip.Get<sim::WriteDmas>().DelayFences(fenceDelay);
        const CameraRig camera(board, {});
        camera.QueueNew(4);
        camera.Unmask();
        u32 droppedNow = 0;
        for (int buffers = 0; buffers < 4; ++buffers) {
            const VifRingBufElm buffer = camera.NextFrame();
            droppedNow += buffer.dropped;
            // A dropped buffer may hold anything, so its content is checked only when it is not
            // marked.
            EXPECT_TRUE(buffer.dropped != 0 || FrameIn(camera, buffer) >= 0);
            ASSERT_EQ(camera.Queue(buffer.address), 0);
        }
        // The count is exact in both directions: a delay of 1.5 periods must cost nothing, and one
        // of 2.5 periods costs one buffer and not all that follow.
        EXPECT_EQ(droppedNow, dropped);
    }
}

TEST_F(CaptureTest, DequeueHandsEachBufferBackOnceWhateverItsState) {
    const CameraRig camera(board, {});
    // An empty ring is no error: the call succeeds, which Dequeue() requires, and reports an idle
    // buffer with address 0.
    const VifRingBufElm nothing = camera.Dequeue();
    EXPECT_EQ(nothing.status, kVifBufferIdle);
    EXPECT_EQ(Raw(nothing.address), 0u);
    VifRingBufElm buffer{.address = BusAddr{0x1000}};
    u32 ready = 0;
    EXPECT_THAT((std::array{Vemo_VIF_QueueFrameBuffer(0, kVifPortCount, &buffer),
                            Vemo_VIF_QueryFrames(0, kVifPortCount, &ready),
                            Vemo_VIF_DequeueFrameBuffer(0, kVifPortCount, &buffer)}),
                testing::Each(-1))
        << "a pipe has two ports";

    // Fills every slot, so the next call to Queue() has to be refused. The buffers then come back
    // as queued, since the masked input has let none of them start.
    camera.QueueNew(kVifRingSlotCount);
    EXPECT_EQ(camera.Queue(BusAddr{0x1000}), -1);
    for (u32 slot = 0; slot < kVifRingSlotCount - 1; ++slot) {
        EXPECT_EQ(camera.Dequeue().status, kVifBufferQueued);
    }

    // Taken back between its programming and its frame, the last one must not be written any more.
    camera.Unmask();
    // Buffers leave the ring in order, so the one that remains is in the last slot, index 7.
    // Filling means that it has been handed to the DMA but has not been completed.
    ASSERT_TRUE(board.RunUntil([] { return StatOf(0).slotState[7] == kVifBufferFilling; }));
    const VifRingBufElm withdrawn = camera.Dequeue();
    EXPECT_EQ(withdrawn.status, kVifBufferFilling);
    // Once freed, the memory belongs to nobody, so the frames of the next three periods must not
    // land there.
    board.chip.memory.Free(withdrawn.address);
    EXPECT_EQ(camera.Dequeue().status, kVifBufferIdle);
    board.Run(3 * kFramePeriod);

    // The ring has to work again after it was emptied by hand in the middle of a stream.
    camera.QueueNew(3);
    ExpectConsecutive(Capture(camera, 4));
}

// Frames come once the input is unmasked, and none of the buffers is taken before.
TEST_F(CaptureTest, BuffersQueuedWhileTheInputIsMaskedWaitForIt) {
    const CameraRig camera(board, {});
    camera.QueueNew(3);
    board.Run(3 * kFramePeriod);
    const VifPortStat stat = StatOf(0);
    EXPECT_THAT(std::span(stat.slotState).first(3), testing::Each(kVifBufferQueued));
    camera.Unmask();
    ExpectConsecutive(Capture(camera, 4));
}

TEST_F(CaptureTest, ABufferWithoutMemoryLetsAFrameGoByAndIsNotHandedBack) {
    const CameraRig camera(board, {});
    camera.QueueNew(1);
    ASSERT_EQ(camera.Queue(BusAddr{0}), 0);
    // The ring now holds a buffer, the empty address and two more buffers. Two are needed behind
    // the gap because the first of them completes only when the second follows it.
    camera.QueueNew(2);
    camera.Unmask();
    const int first = FrameIn(camera, camera.NextFrame());
    // With n in the first buffer, frame n + 1 falls to the slot without memory and n + 2 to the
    // next buffer. The empty slot itself does not come out of NextFrame().
    EXPECT_EQ(FrameIn(camera, camera.NextFrame()), first + 2);
}

TEST(Capture, AnHdrBufferHoldsBothExposuresOfOneFrame) {
    ForEachSeed(8, [](Board& board) {
        board.chip.Add<ImageSensor>(1);
        board.Load();
        const CameraRig camera(board, {.pad = 1, .pipe = 2, .crop = VifRect{8, 2, 32, 10}, .hdr = true});
        const u32 secondExposure = camera.BufferLayout().size / 2;
        camera.QueueNew(3);
        // The second round starts from a masked input with buffers still in the ring. Both halves
        // must still show the same frame number, so the restart may not pair exposures of
        // different frames.
        for (u32 round = 0; round < 2; ++round) {
            camera.Unmask();
            for (u32 taken = 0; taken < 4; ++taken) {
                const VifRingBufElm buffer = camera.NextFrame();
                // Channel 1 is the short exposure and comes first in the buffer; channel 0 is the
                // long one behind it.
                const int frame = FrameIn(camera, buffer, 12, 1);
                EXPECT_GE(frame, 0);
                EXPECT_EQ(FrameIn(camera, buffer, 12, 0, secondExposure), frame);
                EXPECT_EQ(buffer.dropped, 0u);
                camera.Queue(buffer.address);
            }
            camera.Mask();
            u8 masked = 0;
            EXPECT_EQ(Vemo_VIF_GetInputMask(camera.Device(), &masked), 0);
            EXPECT_EQ(masked, 1);
            board.Run(3 * kFramePeriod);
        }
    });
}

// With fences that read back late, which the ring waits for, one exposure's fence can look right while the other's
// never came.
TEST(Capture, AnHdrBufferThatLostEitherExposureIsDropped) {
    // The camera sits on pipe 2 and HDR takes pipe 3 as well, so the loop loses one exposure of
    // the pair in each round.
    for (const u32 lostOnRing : {2, 3}) {
        SCOPED_TRACE(lostOnRing);
        Board board;
        board.chip.Add<ImageSensor>(1);
        board.Load();
        board.chip.Get<sim::WriteDmas>().DelayFences(kFramePeriod * 3 / 2);
        const CameraRig camera(board, {.pad = 1, .pipe = 2, .crop = VifRect{8, 2, 32, 10}, .hdr = true});
        const u32 secondExposure = camera.BufferLayout().size / 2;
        camera.QueueNew(4);
        camera.Unmask();
        // This buffer is not queued again, so the ring goes on with three.
        camera.NextFrame();
        board.chip.Get<sim::WriteDmas>().LoseNextFrame(lostOnRing);
        u32 dropped = 0;
        for (u32 taken = 0; taken < 3; ++taken) {
            const VifRingBufElm buffer = camera.NextFrame();
            const int frame = FrameIn(camera, buffer, 12, 1);
            if (buffer.dropped != 0) {
                ++dropped;
            } else {
                EXPECT_GE(frame, 0);
                EXPECT_EQ(FrameIn(camera, buffer, 12, 0, secondExposure), frame);
            }
            camera.Queue(buffer.address);
        }
        // Exactly one: the damaged pair must be marked, and its loss must not spread to the
        // buffers after it.
        EXPECT_EQ(dropped, 1u);
    }
}

TEST_F(CaptureTest, RealTimeHdrSendsTheShortExposureToPipe0AndTheLongOneToPipe1) {
    std::map<u32, u32> channelOnPipe;
    // Bit 3 of the first sample gives the channel here: a value ending in hexadecimal 8 yields 8 /
    // 8 = 1, one ending in 0 yields 0. No buffer is queued, as real-time mode hands the pictures
    // to the pipes.
    board.chip.Get<sim::Vif>().OnPipe(
        [&](u32 pipe, const sim::Picture& picture) { channelOnPipe[pipe] = picture.sample(0, 0) % 16 / 8; });
    const CameraRig camera(board, {.workMode = kVifRealTime, .hdr = true});
    camera.Unmask();
    board.Run(2 * kFramePeriod);
    EXPECT_EQ(channelOnPipe, (std::map<u32, u32>{{0, 1}, {1, 0}}));
}

// Global because the callback is a plain function without captures. It outlives a test, so each
// user clears it before the period it wants to look at.
std::vector<std::array<u32, 3>> gEvents;

void RecordEvent(u32 index, VifEventType event, void* data, u32 user) {
    // Only a frame end comes with data; the other events must pass null.
    EXPECT_EQ(data != nullptr, event == kVifEventFrameEnd);
    gEvents.push_back({index, event, user});
}

TEST_F(CaptureTest, EachFrameGivesItsEventsOnceAndOnlyFrameModeGivesAFrameEnd) {
    using Event = std::array<u32, 3>;
    for (const VifWorkMode mode : {kVifFrameMode, kVifRealTime}) {
        const CameraRig camera(board, {.workMode = mode, .lineCountCallback = RecordEvent, .lineCountLine = 10});
        ASSERT_EQ(camera.SwitchPort(true), 0) << "enabling twice must not double the events";
        ASSERT_EQ(Vemo_VIF_RegisterEventCallback(0, kVifEventFrameStart, RecordEvent, 0, 5), 0);
        ASSERT_EQ(Vemo_VIF_RegisterEventCallback(0, kVifEventFrameEnd, RecordEvent, 0, 6), 0);
        // Nothing is queued again in this test, so frame mode gets enough buffers for the whole
        // run. Real-time mode needs none, and QueueNew(0) does nothing.
        camera.QueueNew(mode == kVifFrameMode ? 6 : 0);
        camera.Unmask();
        // The extra 10 ms put the start of the next window between two frames. A window of one
        // period then sees one full set of events, in the order start, line count, end.
        board.Run(2 * kFramePeriod + 10ms);

        gEvents.clear();
        board.Run(kFramePeriod);
        // The last number is the user value given at registration: 5 for the frame start and 6 for
        // the frame end. The line count callback comes from the device settings and reports 0.
        std::vector expected = {Event{0, kVifEventFrameStart, 5}, Event{0, kVifEventLineCountHit, 0}};
        if (mode == kVifFrameMode) {
            expected.push_back({0, kVifEventFrameEnd, 6});
        }
        EXPECT_EQ(gEvents, expected);
    }
}

// When each frame start came, by the channel of the callback, and by 100 + the channel for the registry's.
std::map<u32, std::vector<Time>> gFrameStarts;
// Keeps both sources in one map without a clash, as the device numbers are far below 100.
constexpr u32 kFromRegistry = 100;

void RecordFrameStart(u32 channel, VifEventType, void*, u32) {
    gFrameStarts[channel].push_back(Board::The().Now());
}

void RecordRegisteredFrameStart(u32 channel) {
    gFrameStarts[kFromRegistry + channel].push_back(Board::The().Now());
}

// Both exposures of an HDR pair raise a frame start. Only the second's is told, once both DMAs have left the previous
// buffer, and it is told as the first device's.
TEST(Capture, AnHdrPairTellsItsFrameStartAsTheFirstDevicesWhenTheSecondExposureBegins) {
    for (const VifWorkMode mode : {kVifFrameMode, kVifRealTime}) {
        SCOPED_TRACE(mode);
        Board board;
        const ImageSensor& sensor = board.chip.Add<ImageSensor>(1);
        board.Load();
        const CameraRig camera(board, {.pad = 1, .pipe = 2, .workMode = mode, .hdr = true});
        const u32 first = camera.Device();
        std::vector<ISRCB_Handle> registrations;
        // Both devices are registered with both mechanisms, so that an event told under the second
        // device's number would be noticed.
        for (const u32 device : {first, first + 1}) {
            ASSERT_EQ(Vemo_VIF_RegisterEventCallback(device, kVifEventFrameStart, RecordFrameStart, 0, 0), 0);
            registrations.push_back(
                ISRCB_RegisterCallback(isrcb::FrameStart(device), RecordRegisteredFrameStart, device));
        }
        camera.QueueNew(mode == kVifFrameMode ? 4 : 0);
        camera.Unmask();
        board.Run(2 * kFramePeriod);
        gFrameStarts.clear();
        board.Run(4 * kFramePeriod);

        // count() does not add entries, unlike the index operator, so a device that was not told
        // stays absent from the map.
        EXPECT_EQ(gFrameStarts.count(first + 1) + gFrameStarts.count(kFromRegistry + first + 1), 0u);
        const auto& frames = sensor.Frames();
        for (const u32 told : {first, kFromRegistry + first}) {
            SCOPED_TRACE(told);
            EXPECT_EQ(gFrameStarts[told].size(), 4u);
            for (const Time start : gFrameStarts[told]) {
                // Searches backwards for the latest frame that the sensor had begun by the time of
                // the callback. The time between the two is the delay checked below.
                const auto sent = std::find_if(frames.rbegin(), frames.rend(),
                                               [&](const auto& frame) { return frame.start <= start; });
                ASSERT_NE(sent, frames.rend());
                const Time late = start - sent->start;
                EXPECT_GE(late, 2 * ImageSensor::kLineTime)
                    << "the short exposure goes out two lines after the long one";
                EXPECT_LT(late, 3 * ImageSensor::kLineTime);
            }
        }
        // The handles are returned while the rig and board of this round still exist, since the
        // next round builds new ones and registers again.
        std::ranges::for_each(registrations, ISRCB_UnRegisterCallback);
    }
}

TEST_F(CaptureTest, EachChannelOfABt656BusArrivesInItsByteOrder) {
    // lumaByte is the place of Y within the two bytes of a pixel, and the chroma byte is the other
    // one. vFirst marks the orders in which V comes before U.
    const struct {
        VifPixelFormat format;
        u32 lumaByte;
        bool vFirst;
    } kOrders[] = {
        {kVifPixelUyvy, 1, false}, {kVifPixelYuyv, 0, false}, {kVifPixelYvyu, 0, true}, {kVifPixelVyuy, 1, true}};
    constexpr u32 kGroup = 2;
    DecoderRig::ConfigureGroup(kGroup, kVifMultiplexFour);
    DecoderRig::StartSending(board, kGroup, 4, false);

    for (u32 channel = 0; channel < 4; ++channel) {
        const auto [format, lumaByte, vFirst] = kOrders[channel];
        const FrameQueue queue(board, 4 * kGroup + channel, 0, DecoderRig::kLayout);
        DecoderRig::ConfigureDevice(queue.Device(), 4 + channel, format);
        ASSERT_EQ(Vemo_VIF_PortSetConfig(4 + channel, 0, &DecoderRig::kYuvPort), 0);
        queue.QueueNew(2);
        ASSERT_EQ(Vemo_VIF_InputMask(queue.Device(), 0), 0);

        const std::span<u8> bytes = queue.Bytes(queue.NextFrame());
        // The picture number is not known beforehand, so it is recovered from the first luma byte.
        // The cast keeps it modulo 256: a byte of 5 on channel 1 gives 5 - 16, which is 245.
        const u32 picture = static_cast<u8>(bytes[lumaByte] - 16 * channel);
        for (u32 pixel = 0; pixel < bytes.size() / 2; ++pixel) {
            const u32 x = pixel % DecoderRig::kWidth;
            const u32 y = pixel / DecoderRig::kWidth;
            ASSERT_EQ(bytes[2 * pixel + lumaByte], DecoderRig::Luma(picture, channel, x, y));
            // x ^ 1 swaps the two pixels of a pair. With V first, pixel 0 must carry what Chroma()
            // gives for pixel 1, and the other way round.
            ASSERT_EQ(bytes[2 * pixel + 1 - lumaByte], DecoderRig::Chroma(vFirst ? x ^ 1 : x, y));
        }
        EXPECT_EQ(StatOf(4 + channel).measuredPixels, DecoderRig::kWidth);
    }
}

TEST(Capture, TwoFieldsAreWovenIntoOneBufferWithOneFrameStart) {
    // The last DMA of a group reports its done address in another place than the others.
    for (const u32 pipe : {1, 3}) {
        Board board(pipe);
        board.chip.Get<sim::Vif>();
        board.Load();
        VifPortAttr port = DecoderRig::kYuvPort;
        port.combineFields = 1;
        FrameQueue::Layout layout = DecoderRig::kLayout;
        // One buffer takes both fields, so it needs twice the memory of the single-field layout.
        layout.size *= 2;
        layout.scanMode = kVifScanTwoFields;
        const FrameQueue queue(board, 0, 0, layout);
        DecoderRig::ConfigureGroup(0, kVifMultiplexOne);
        DecoderRig::ConfigureDevice(0, pipe);
        ASSERT_EQ(Vemo_VIF_PortSetConfig(pipe, 0, &port), 0);
        Vemo_VIF_RegisterEventCallback(0, kVifEventFrameStart, RecordEvent, 0, 0);
        queue.QueueNew(3);
        Vemo_VIF_InputMask(0, 0);
        DecoderRig::StartSending(board, 0, 1, true, 1);

        for (u32 frame = 1; frame <= 5; ++frame) {
            gEvents.clear();
            const VifRingBufElm buffer = queue.NextFrame();
            EXPECT_EQ(buffer.dropped, 0u);
            // The buffer was queued with the single pitch and comes back with twice that, the step
            // from one line of a field to its next line in the woven picture.
            EXPECT_EQ(buffer.pitch, 2 * DecoderRig::kPitch);
            // The first round is exempt, since its wait also covers the start of the stream. After
            // that, two fields may raise only one frame start.
            EXPECT_TRUE(frame == 1 || gEvents.size() == 1);
            for (u32 line = 0; line < 2 * DecoderRig::kHeight; ++line) {
                ASSERT_EQ(queue.Bytes(buffer)[line * DecoderRig::kPitch + 1],
                          DecoderRig::Luma(2 * frame + line % 2, 0, 0, line / 2));
            }
            queue.Queue(buffer.address);
        }
        ASSERT_EQ(Vemo_VIF_DevReset(0, kVifResetFifoAndDma), 0);
        EXPECT_EQ(queue.NextFrame().dropped, 1u) << "a buffer that lost a field";
        const VifPortAttr off{};
        ASSERT_EQ(Vemo_VIF_PortSetConfig(pipe, 0, &off), 0);
        EXPECT_EQ(sim::BitsOf(board.chip.registers.Peek(0x1308, 0x20 * pipe + 0x03), 4, 5), 0u)
            << "the next user of the DMA gets one address a frame";
    }
}

TEST_F(CaptureTest, APipesSecondPortHasItsOwnRingAndOutlivesTheFirst) {
    const FrameQueue scaled(board, 8, 1, DecoderRig::kLayout);
    const VifPortAttr off{};
    DecoderRig::ConfigureGroup(2, kVifMultiplexOne);
    DecoderRig::ConfigureDevice(8, 1);
    ASSERT_EQ(Vemo_VIF_PortSetConfig(1, 0, &DecoderRig::kYuvPort), 0);
    ASSERT_EQ(Vemo_VIF_PortSetConfig(1, 1, &DecoderRig::kScaledPort), 0);
    // The first port goes off while the second stays on, before any frame is sent. The pipe has to
    // keep serving the second.
    ASSERT_EQ(Vemo_VIF_PortSetConfig(1, 0, &off), 0);

    // Clears what earlier tests in the same process may have left, as the count below must cover
    // this test alone.
    gEvents.clear();
    Vemo_VIF_RegisterEventCallback(8, kVifEventFrameEnd, RecordEvent, 0, 0);
    scaled.QueueNew(2);
    Vemo_VIF_InputMask(8, 0);
    DecoderRig::StartSending(board, 2, 1, false);
    const VifRingBufElm buffer = scaled.NextFrame();
    EXPECT_EQ(buffer.frameNumber >> 56, 9u);
    EXPECT_EQ(buffer.dropped, 0u);
    EXPECT_EQ(gEvents.size(), 1u) << "the first port's switch-off leaves the device in frame mode";
}

TEST_F(CaptureTest, AParallelSensorIsCapturedToo) {
    const VifGroupAttr group{.interfaceMode = kVifIntfParallel};
    const VifDevAttr device{.crop = {2, 1, 16, 10}, .precision = kVifPrecision8};
    const VifPipeAttr pipe{.enable = 1};
    const VifPortAttr port{.enable = 1, .workMode = kVifFrameMode};
    // At 8 bits the crop needs 16 bytes a line and 10 lines, so the buffer is 160 bytes without
    // padding.
    const FrameQueue queue(board, 0, 0, {device.crop, 16, 160});
    ASSERT_EQ(Vemo_VIF_GroupSetConfig(0, &group, nullptr) | Vemo_VIF_GroupEnable(0), 0);
    ASSERT_EQ(Vemo_VIF_DevSetConfig(0, &device) | Vemo_VIF_DevEnable(0), 0);
    ASSERT_EQ(Vemo_VIF_PipeSetConfig(0, 6, &pipe), 0);
    ASSERT_EQ(Vemo_VIF_PortSetConfig(6, 0, &port), 0);
    queue.QueueNew(2);
    Vemo_VIF_InputMask(0, 0);
    // Three pictures for two buffers: a buffer is handed over only when the next one takes its
    // place. All the pictures are alike, so it does not matter which one is read.
    for (u32 frame = 0; frame < 3; ++frame) {
        board.chip.Get<sim::Vif>().Receive(0, 0, {32, 16, 8, 25us, 0, [](u32 x, u32 y) -> u16 { return 16 * y + x; }});
        board.Run(10ms);
    }
    const std::span<u8> bytes = queue.Bytes(queue.NextFrame());
    for (u32 index = 0; index < bytes.size(); ++index) {
        ASSERT_EQ(bytes[index], index + 18);
    }
}

}  // namespace
}  // namespace vemo::test
