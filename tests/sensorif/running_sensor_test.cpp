// The board's sensor and its driver, with frames flowing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/vif/camera_rig.h"

namespace vemo::test {
namespace {

using sim::ImageSensor;
using testing::ElementsAre;
using testing::HasSubstr;

// On the fixture's board the sensor of pad 1 feeds channel 8. With HDR the next channel, 9, takes
// part too, and channel 10 has no plane behind it.
constexpr u32 kPad = 1;
constexpr u32 kChannel = 8;

class RunningSensorTest : public testing::Test {
protected:
    RunningSensorTest() { board.Load(); }

    static bool IsMasked() {
        u8 masked = 0;
        Vemo_VIF_GetInputMask(kChannel, &masked);
        return masked != 0;
    }

    // Returns 5 ms after the sensor has begun to count one more frame, so that what a test does
    // next falls at a known point between frames. A failed ASSERT leaves only this helper and the
    // calling test goes on.
    void RunToBlanking() {
        const size_t frames = sensor.Frames().size();
        ASSERT_TRUE(board.RunUntil([&] { return sensor.Frames().size() > frames; }));
        board.Run(5ms);
    }

    Board board;
    // Member initialisers run before the constructor's body, so the sensor is already on the chip
    // when board.Load() runs. It must stay below board, which it is built from.
    ImageSensor& sensor = board.chip.Add<ImageSensor>(kPad);
};

TEST_F(RunningSensorTest, ShutterAndGainShowInThePixelsAfterTheDelaysThatTheDriverStates) {
    sensor.scene = [](double, double) { return ImageSensor::Light{0.1, 0.2, 0.3}; };
    const CameraRig camera(board, {.pad = kPad, .crop = VifRect{0, 0, 8, 2}, .precision = kVifPrecision16});
    SensorPlaneInfo plane{};
    ASSERT_EQ(DrvSensorGetPlaneInfoByChn(kChannel, &plane), 0);
    ASSERT_THAT((std::array{plane.exposureTiming.gainDelay, plane.exposureTiming.shutterDelay}), ElementsAre(1, 2));

    RunToBlanking();
    camera.QueueNew(5);
    camera.Unmask();
    RunToBlanking();
    RunToBlanking();
    // The driver states the shutter it can really reach: a request for 10 010 us comes back as 10
    // 000 us. The same uneven value is then set for real.
    EXPECT_EQ(DrvSensorTryShutter(kChannel, 10'010), 10'000u);
    // Each call returns 0 on success, so the OR of the results is 0 only if all of them succeeded.
    // The other setup lines check their calls in the same way.
    ASSERT_EQ(DrvSensorSetUs(kChannel, 10'010) | DrvSensorSetGain(kChannel, 2048), 0);
    ASSERT_EQ(DrvSensorAeNotify(kChannel, kSensorAeChanged), 0);

    std::vector<u32> red;
    while (red.size() < 4) {
        const std::span<u8> bytes = camera.Bytes(camera.NextFrame());
        // A sample is 16 bits, low byte first, with its 12 bits at the top. Bytes 0x30 and 0x33
        // make 0x3330, and the shift leaves 0x333, which is 819.
        red.push_back((bytes[0] | bytes[1] << 8) >> 4);
    }
    // Gain 2048 is twice the neutral 1024, so 102 becomes about 205 in the second frame. The
    // shutter takes one frame longer to act and multiplies that by four, to 819, where it stays.
    // Had both acted at once, 205 would be missing.
    EXPECT_THAT(red, ElementsAre(102, 205, 819, 819));
}

TEST_F(RunningSensorTest, TheEndOfAFrameDeliversWhatTheDriverHasHeldBackToEachPlane) {
    const CameraRig camera(board, {.pad = kPad, .hdr = true});
    ASSERT_EQ(DrvSensorSetUs(kChannel + 1, 16'000) | DrvSensorSetUs(kChannel, 1'000), 0);
    EXPECT_EQ(DrvSensorSetUs(kChannel + 2, 1'000), -1) << "no plane is mapped there";
    // No DrvSensorAeNotify call comes from the test here, so the values have to reach the sensor
    // through the frame ends alone. 150 ms holds about four frames at 30 fps.
    board.Run(150ms);
    // The channels run against the exposures: kChannel + 1 sets exposure 0, the long one, and
    // kChannel sets exposure 1. The report below likewise shows 1000 us under plane 1.
    EXPECT_EQ(sensor.Frames().back().exposures[0].shutter, 16ms);
    EXPECT_EQ(sensor.Frames().back().exposures[1].shutter, 1ms);
    EXPECT_THAT(ReadNode("/sys/class/velq/sensorif0/info"),
                HasSubstr("== SENSOR PAD 1 ==\nEarlyInit :\t Enable=0\nFps x1000:\t 30000\n  == Plane 1 ==\n"
                          "  Sensor output:  X=0, Y=0, W=128, H=96\n  Shutter :\t 1000 us\n  Gain    :\t 1024\n"
                          "  ShutterDelay:\t 2\n  GainDelay:\t 1\n  VChnNum:\t 2\n  == Plane 0 ==\n"));
}

TEST_F(RunningSensorTest, AStalledSensorIsStartedAgainButNotWhileItsInputIsMasked) {
    const CameraRig camera(board, {.pad = kPad});
    camera.Unmask();
    board.Run(5s);
    // The count starts at one because powering the sensor on resets it too. A healthy sensor must
    // add nothing to that.
    EXPECT_EQ(sensor.Resets(), 1u);

    // A frame skip that ends while the input is masked must not make it look open.
    camera.Mask();
    Vemo_SNR_SetOrien(kPad, 1, 0);
    sensor.Hang();
    board.Run(5s);
    EXPECT_EQ(sensor.Resets(), 1u);

    camera.Unmask();
    camera.QueueNew(2);
    board.Run(3s);
    EXPECT_EQ(sensor.Resets(), 2u);
    // A reset alone would not prove recovery; a filled buffer shows that pictures arrive again.
    EXPECT_EQ(camera.Ready(), 1u);
}

// Frames cut short of the line that counts their end still start: the frame-end count stops alone.
TEST_F(RunningSensorTest, ASensorWhoseFramesStillStartButNoLongerEndIsStartedAgain) {
    const CameraRig camera(board, {.pad = kPad});
    camera.Unmask();
    board.Run(3s);
    ASSERT_EQ(sensor.Resets(), 1u);

    // Register address 0x0006 and then the value 2, each with its high byte first. That register
    // holds the frame height, which InitParallelSensor sets to 96.
    constexpr std::array<u8, 4> kTwoLinesHigh = {0x00, 0x06, 0x00, 0x02};
    ASSERT_TRUE(sensor.Write(ImageSensor::kAddress, kTwoLinesHigh));
    // Reads two counters from the text report. Each label is searched for from the heading of
    // channel 8 onwards, so that a section before it cannot supply the number, and stoul stops at
    // the first character after the digits.
    const auto counts = [] {
        const std::string text = ReadNode("/sys/class/velq/vif0/vif_ints");
        const size_t channel = text.find("== VIF CH-8 ==");
        const auto count = [&](const char* label) {
            return std::stoul(text.substr(text.find(": ", text.find(label, channel)) + 2));
        };
        return std::array{count("VREF_FALLING"), count("LINE_CNT_0")};
    };
    const std::array before = counts();
    board.Run(100ms);
    const std::array after = counts();
    ASSERT_GT(after[0], before[0]) << "frames still start";
    ASSERT_EQ(after[1], before[1]) << "and no longer end";

    // Together with the 100 ms above this makes 3 s, twice the monitor's interval of 1.5 s. One
    // whole interval without a frame end therefore fits in, wherever the last look fell.
    board.Run(2900ms);
    EXPECT_EQ(sensor.Resets(), 2u);
}

// A global, because the driver's callbacks are lambdas without captures and have no other place to
// count in. The test clears it before it lets frames run.
u32 gParallelFrameEnds;

// The board's sensor on the parallel pins of pad 0, driven by as little as it takes to stream.
int InitParallelSensor(SensorHandle* sensor) {
    sensor->busType = kSensorBusParallel;
    sensor->precision = kSensorPrecision12;
    // The driver's slave address leaves room for the read/write bit, hence the shift;
    // ImageSensor::Write takes the plain address.
    sensor->i2cConfig = {.format = kSensorI2cA16D16, .speedHz = 400000, .slave = ImageSensor::kAddress << 1};
    sensor->resolutions[0] = {.width = 128, .height = 96, .maxFps = 30, .minFps = 30};
    // Reset goes to 0 first and back to 1 last, so the sensor leaves reset only once its pins and
    // its clock are set up.
    sensor->powerOn = [](SensorHandle* self, u32 pad) {
        const ISensorIfAPI* host = self->services;
        host->reset(pad, 0);
        host->setIoPad(pad, kSensorBusParallel, 0);
        host->setMclk(pad, 1, kSensorMclk24M);
        host->powerDown(pad, 1);
        return host->reset(pad, 1);
    };
    sensor->init = [](SensorHandle* self) {
        // Width and height come first, and the write to register 2 that starts the stream comes
        // last, so the first frame already has the right size.
        const SensorRegPair streaming[] = {{0x04, 128}, {0x06, 96}, {0x02, 1}};
        return self->i2c->arrayWrite(self->i2c, &self->i2cConfig, streaming, std::size(streaming));
    };
    // The comparison adds 1 for a frame end and 0 for any other stage; the comma then makes the
    // callback return 0.
    sensor->aeNotify = [](SensorHandle*, u32 stage) { return gParallelFrameEnds += stage == kSensorAeFrameEnd, 0; };
    return 0;
}

TEST(RunningSensor, AStalledParallelSensorIsStartedAgain) {
    Board board;
    ImageSensor& sensor = board.chip.Add<ImageSensor>(0, ImageSensor::Bus::kParallel);
    board.Load();
    ASSERT_EQ(DrvRegisterSensorDriverEx(0, InitParallelSensor, nullptr), 0);
    ASSERT_EQ(Vemo_SNR_SetPlaneMode(0, 0) | Vemo_SNR_SensorEnable(0), 0);
    const VifGroupAttr group{.interfaceMode = kVifIntfParallel};
    const VifDevAttr device{.crop = {0, 0, 128, 96}, .pixelFormat = kVifPixelBayerFirst, .precision = kVifPrecision12};
    ASSERT_EQ(Vemo_VIF_GroupSetConfig(0, &group, nullptr) | Vemo_VIF_GroupEnable(0), 0);
    const VifPipeAttr pipe{.enable = 1};
    const VifPortAttr port{.enable = 1, .pixelFormat = kVifPixelBayerFirst};
    ASSERT_EQ(Vemo_VIF_DevSetConfig(0, &device) | Vemo_VIF_DevEnable(0) | Vemo_VIF_PipeSetConfig(0, 0, &pipe), 0);
    ASSERT_EQ(Vemo_VIF_PortSetConfig(0, 0, &port) | Vemo_VIF_InputMask(0, 0), 0);
    gParallelFrameEnds = 0;
    board.Run(3200ms);
    ASSERT_EQ(sensor.Resets(), 1u);
    // 3.2 s at 30 fps is 96 frames, so 80 leaves room for the start.
    ASSERT_GT(sensor.Frames().size(), 80u);
    EXPECT_GT(gParallelFrameEnds, 80u) << "the driver hears of each frame's end";

    // The monitor looks every 1.5 s from the start: at 4.5 s it still sees frames since 3 s, at 6 s none.
    sensor.Hang();
    // The sensor hangs at 3.2 s. This run ends at 5.7 s, just before the look at 6 s, and the next
    // one at 6.2 s, just after it.
    board.Run(2500ms);
    EXPECT_EQ(sensor.Resets(), 1u);
    board.Run(500ms);
    EXPECT_EQ(sensor.Resets(), 2u);
    const size_t frames = sensor.Frames().size();
    board.Run(100ms);
    EXPECT_GT(sensor.Frames().size(), frames) << "it streams again";
    EXPECT_EQ(Vemo_SNR_SensorDisable(0), 0);
    DrvSensorRelease(0);
}

TEST(RunningSensor, TheSensorsOfTheOtherPadsAreWatchedToo) {
    for (const u32 pad : {2, 3}) {
        SCOPED_TRACE(pad);
        Board board;
        ImageSensor& sensor = board.chip.Add<ImageSensor>(pad);
        board.Load();
        const CameraRig camera(board, {.pad = pad});
        camera.Unmask();
        board.Run(2s);
        ASSERT_EQ(sensor.Resets(), 1u);
        sensor.Hang();
        // The hang comes at 2 s. The look at 3 s still finds frames from before it, the one at 4.5
        // s finds none, and the run ends at 5 s, before another look could add a reset.
        board.Run(3s);
        EXPECT_EQ(sensor.Resets(), 2u);
    }
}

TEST(RunningSensor, ASensorThatIsStoppedOrReleasedJustAsTheMonitorFindsItStalledStaysOff) {
    ForEachSeed(40, [](Board& board) {
        ImageSensor& sensor = board.chip.Add<ImageSensor>(kPad);
        board.Load();
        DemoSensorRegister(kPad);
        Vemo_SNR_SetPlaneMode(kPad, 0);
        Vemo_VIF_InputMask(kChannel, 0);
        Vemo_SNR_SensorEnable(kPad);
        // Sweeps the stop across the monitor's first look at 1.5 s in steps of a microsecond: seed
        // 5 stops the sensor 15 us before it, seed 30 stops it 10 us after.
        board.Run(1500ms - 20us + sim::ReportedSeed() * 1us);

        Vemo_SNR_SensorDisable(kPad);
        // Even seeds also release the driver, odd ones only stop the sensor, so both ways out meet
        // the monitor.
        if (sim::ReportedSeed() % 2 == 0) {
            DemoSensorRelease(kPad);
        }
        const size_t frames = sensor.Frames().size();
        board.Run(4s);
        EXPECT_EQ(sensor.Frames().size(), frames);
    });
}

TEST_F(RunningSensorTest, ASkipMasksTheInputForItsFramesAndRespectsTheUpperLayersMask) {
    const CameraRig camera(board, {.pad = kPad, .fps = 25});
    camera.Unmask();
    Vemo_SNR_SetOrien(kPad, 1, 1);
    // A frame lasts 40 ms at 25 fps, so a skip of one frame still masks at 39 ms and is over at 41
    // ms.
    board.Run(39ms);
    EXPECT_TRUE(IsMasked());
    board.Run(2ms);
    EXPECT_FALSE(IsMasked());

    Vemo_SNR_SetOrien(kPad, 0, 0);
    camera.Mask();
    board.Run(100ms);
    EXPECT_TRUE(IsMasked());
}

TEST_F(RunningSensorTest, ASkipMasksAnHdrPairBetweenTwoFrames) {
    const CameraRig camera(board, {.pad = kPad, .hdr = true});
    camera.Unmask();
    RunToBlanking();
    Vemo_SNR_SetOrien(kPad, 1, 1);
    // With HDR the mask waits for a frame boundary: the input is still open right after the call,
    // closed one frame later and open again after the next.
    EXPECT_FALSE(IsMasked());
    RunToBlanking();
    EXPECT_TRUE(IsMasked());
    RunToBlanking();
    EXPECT_FALSE(IsMasked());
}

TEST_F(RunningSensorTest, ToolsReachTheSensorThroughItsDeviceFile) {
    using Argument = std::array<u32, 21>;
    OpenDevice device("/dev/sensorif");
    // The number joins a Linux ioctl code whose size field, 0x54, is the 84 bytes of 21 words. The
    // argument is a copy that the driver writes its answer into, and the lambda returns it.
    const auto ioctl = [&](u32 number, Argument argument, long result = 0) {
        EXPECT_EQ(device.Ioctl(0x40545300 + number, argument), result) << std::hex << number;
        return argument;
    };
    ASSERT_EQ(DemoSensorRegister(kPad), 0);
    ioctl(0x30, {kPad, 0});
    ioctl(0x76, {kPad, kDemoSensor640x360});
    ioctl(0x72, {kPad, 20});
    ioctl(0x60, {kPad});
    ioctl(0x70, {kChannel, 4096});
    board.Run(10ms);
    EXPECT_EQ(sensor.Frames().back().exposures[0].gain, 4096u);

    EXPECT_EQ(ioctl(0x73, {kPad})[1], 20000u);
    EXPECT_EQ(ioctl(0x74, {kPad})[1], ImageSensor::kChipId);
    EXPECT_EQ(ioctl(0x75, {kPad})[1], 3u);
    EXPECT_EQ(ioctl(0x77, {kPad, 0})[2], 1920u);
    EXPECT_THAT(std::span<const u32>(ioctl(0x78, {kPad})).subspan(1, 3), ElementsAre(1, 640, 360));
    // One word carries both sizes, the height in its upper half and the width in its lower.
    EXPECT_THAT(std::span<const u32>(ioctl(0x02, {kPad, 1})).subspan(3, 3), ElementsAre(360 << 16 | 640, 42, 2));
    const Argument info = ioctl(0x01, {kPad});
    EXPECT_THAT((std::array{info[1], info[2], info[3], info[17], info[19]}), ElementsAre(4, 1, 2, 360, 20000));
    EXPECT_EQ(ioctl(0x92, {0x6C << 16 | 2, 0x0004, kSensorI2cA16D16})[1] >> 16, 640u);

    // A channel out of range, an impossible frame rate and an address where nothing answers all
    // come back as -14, EFAULT. A code with another type byte, 0x56 below, gives -25, ENOTTY.
    ioctl(0x70, {16, 4096}, -14);
    ioctl(0x72, {kPad, 500}, -14);
    ioctl(0x91, {0x20 << 16 | 2}, -14);
    ioctl(0x50, {});
    EXPECT_EQ(device.Ioctl(0x40545301), -14);
    EXPECT_EQ(device.Ioctl(0x40545601), -25);

    // The numbers are hexadecimal: pad, slave address, bytes of register address, bytes of data,
    // register and, for a write, the value.
    device.Write("i2c_write 1 6c 2 2 a 3");
    device.Write("i2c_read 1 6c 2 2 a");
    EXPECT_TRUE(board.Logged("Fmt=A16D16, Reg=0xA,\nData=0x3"));
    device.Write("i2c_read 1 6c 2 1 b");
    EXPECT_THAT(board.Log(), testing::EndsWith("Fmt=A16D8, Reg=0xB,\nData=0x3"))
        << "two bytes of register, one of data";
    EXPECT_EQ(WriteNode("/sys/class/velq/sensorif0/info", "x"), 1) << "the report takes nothing in";

    device.Write("disable 1");
    const size_t frames = sensor.Frames().size();
    // At the 20 fps set above, 200 ms would bring four more frames if the sensor still ran.
    board.Run(200ms);
    EXPECT_EQ(sensor.Frames().size(), frames);
}

}  // namespace
}  // namespace vemo::test
