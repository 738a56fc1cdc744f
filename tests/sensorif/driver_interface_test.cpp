// What the host does with, and for, drivers that the tests make up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vemo/sensor.h>

#include <cmath>

#include "csi/receiver.h"
#include "isrcb/isrcb.h"
#include "sensorif/drv/early_init.h"
#include "sensorif/drv/work_queue.h"
#include "tests/support/board.h"
#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using Bytes = std::vector<u8>;

// Operations are plain function pointers and cannot capture, so what they did is gathered in this
// global. The fixture clears it for each test.
std::vector<std::string> gCalls;

// A handle's private data is its name, and the operation that has the same name as the handle's model fails.
int Note(SensorHandle* sensor, const char* operation) {
    // Expects the private data to be a C string, which AddSensor and AddPlane pass at
    // registration. The model is read with a length limit because a test may fill it to the last
    // byte without a terminator.
    gCalls.push_back(static_cast<const char*>(sensor->privateData) + std::string(":") + operation);
    return std::string_view(sensor->model, strnlen(sensor->model, kSensorNameSize)) == operation ? -1 : 0;
}

// The handle that the latest registration set up. The next one overwrites it, so a test that needs
// two handles keeps the references that the helpers return.
SensorHandle* gRegistered;

// Runs inside the registration call, which hands over the new handle to fill in. Operations not
// set here, such as those for shutter and gain, stay missing, and
// AMissingOperationIsHarmlessButABadNumberFails relies on that.
int InitFake(SensorHandle* sensor) {
    gRegistered = sensor;
    sensor->busType = kSensorBusMipi;
    sensor->mipi.dataKind = kSensorMipiRaw;
    sensor->powerOn = [](SensorHandle* self, u32) { return Note(self, "on"); };
    sensor->powerOff = [](SensorHandle* self, u32) { return Note(self, "off"); };
    sensor->init = [](SensorHandle* self) { return Note(self, "init"); };
    sensor->postInit = [](SensorHandle* self, u32) { return Note(self, "post"); };
    sensor->aeNotify = [](SensorHandle* self, u32) { return Note(self, "notify"); };
    sensor->setFps = [](SensorHandle* self, u32) { return Note(self, "fps"); };
    sensor->getSensorId = [](SensorHandle* self, u32*) { return Note(self, "id"); };
    // Reading and setting the orientation share one name, so a single MakeFail breaks both.
    sensor->getOrientation = [](SensorHandle* self, u32*) { return Note(self, "turn"); };
    sensor->setOrientation = [](SensorHandle* self, u32) { return Note(self, "turn"); };
    // These two succeed without leaving a note, so that calls the host makes to them do not turn
    // up in the expected lists.
    sensor->getShutter = [](SensorHandle*, u32*) { return 0; };
    sensor->getGain = [](SensorHandle*, u32*) { return 0; };
    return 0;
}

// Stands in for a sensor on the bus: it keeps each write as one entry and answers each read with
// bytes counting up from 0xA1, whatever was asked for. The register address that is sent ahead of
// a read is a write too, and shows up among the entries.
class RecordingDevice : public sim::I2cDevice {
public:
    bool Write(u16, std::span<const u8> bytes) override {
        written.emplace_back(bytes.begin(), bytes.end());
        return true;
    }
    bool Read(u16, std::span<u8> bytes) override {
        std::ranges::generate(bytes, [next = 0xA1]() mutable { return static_cast<u8>(next++); });
        return true;
    }

    std::vector<Bytes> written;
};

class SensorDriverTest : public testing::Test {
protected:
    SensorDriverTest() {
        // The list is global and may still hold the calls of the test before.
        gCalls.clear();
        // The bus knows the device by its 7-bit address 0x1A, while the tests give the driver the
        // 8-bit form 0x34, twice that.
        board.chip.i2c.Attach(1, 0x1A, &device);
        board.Load();
    }

    static SensorHandle& AddSensor(u32 pad = 0) {
        EXPECT_EQ(DrvRegisterSensorDriverEx(pad, InitFake, const_cast<char*>("sensor")), 0);
        // Plane mode 0 makes the host call the sensor's own handle, not those of the planes.
        EXPECT_EQ(Vemo_SNR_SetPlaneMode(pad, 0), 0);
        return *gRegistered;
    }

    // Adds a plane to pad 0, which needs its sensor first. The plane gets a handle and a name of
    // its own, so the notes tell which plane was called.
    static SensorHandle& AddPlane(u32 plane, const char* name) {
        EXPECT_EQ(DrvRegisterPlaneDriverEx(0, plane, InitFake, const_cast<char*>(name)), 0);
        return *gRegistered;
    }

    // The model holds one name, so a second call makes another operation fail in place of the
    // first. The name has to fit into the model.
    static void MakeFail(SensorHandle& sensor, const char* operation) { strcpy(sensor.model, operation); }
    static std::vector<std::string> TakeCalls() { return std::exchange(gCalls, {}); }

    // Declared before the board and so destroyed after it: the bus keeps a pointer to it for as
    // long as the board lives.
    RecordingDevice device;
    Board board;
};

TEST_F(SensorDriverTest, RegistrationRefusesWhatItCannotHold) {
    SensorHandle& sensor = AddSensor();
    AddPlane(0, "long");
    sensor.i2cConfig.slave = 0x1A;
    EXPECT_EQ(DrvRegisterSensorI2CSlaveID(0, 0), 0);
    EXPECT_EQ(sensor.i2cConfig.slave, 0x1A) << "no sensor answers at address 0";
    // Pad 0 and its plane 0 are taken, pads and planes end at 3, and pad 1 has no sensor. Each
    // call breaks one such rule, and each must answer -1.
    const int results[] = {
        DrvRegisterSensorDriver(0, InitFake),
        DrvRegisterSensorDriver(4, InitFake),
        DrvRegisterSensorDriver(1, nullptr),
        DrvRegisterPlaneDriver(0, 0, InitFake),
        DrvRegisterPlaneDriver(0, 4, InitFake),
        DrvRegisterPlaneDriver(4, 0, InitFake),
        DrvRegisterVcmDriver(0, nullptr),
        DrvRegisterPlaneI2CSlaveID(0, 1, 0x34),
        DrvSensorExist(1),
        DrvSensorI2CVer(2, 1),
        DrvSensorHandleVer(1, 2),
    };
    EXPECT_THAT(results, Each(-1));
    // For a pad without a sensor this call answers -2, where the variant for planes above answers
    // -1 for a plane without a handle.
    EXPECT_EQ(DrvRegisterSensorI2CSlaveID(1, 0x34), -2);
    EXPECT_EQ(DrvSensorIFVer(2, 7), 0);
}

TEST_F(SensorDriverTest, PlaneModeDecidesWhichHandlesAreCalledAndAFailureStopsTheRest) {
    AddSensor();
    SensorHandle& first = AddPlane(0, "long");
    SensorHandle& second = AddPlane(1, "short");
    EXPECT_EQ(Vemo_SNR_SensorEnable(0) | Vemo_SNR_SensorDisable(0), 0);
    EXPECT_THAT(TakeCalls(), ElementsAre("sensor:on", "sensor:init", "sensor:post", "sensor:off"));

    // In this mode the planes' handles take the place of the sensor's. The frame rate reaches both
    // planes, plane 0 first, while each notify call reaches a single plane.
    ASSERT_EQ(Vemo_SNR_SetPlaneMode(0, 1), 0);
    EXPECT_EQ(Vemo_SNR_SetFPS(0, 30) | DrvSensorAeNotify(0, 1) | DrvSensorAeNotify(1, 1), 0);
    EXPECT_THAT(TakeCalls(), ElementsAre("long:fps", "short:fps", "short:notify", "long:notify"));

    // Plane 0 is started first and fails at its init, so its later steps and the whole of plane 1
    // are left out: the list has no call to the short plane.
    MakeFail(first, "init");
    EXPECT_EQ(Vemo_SNR_SensorEnable(0), -1);
    MakeFail(first, "fps");
    EXPECT_EQ(Vemo_SNR_SetFPS(0, 30), -1);
    EXPECT_THAT(TakeCalls(), ElementsAre("long:on", "long:init", "long:fps"));

    u32 id = 0;
    u8 flag = 0;
    // For the identifier one answering plane is enough. The call fails only once both planes do,
    // and the first one's failure stays in force for the second try.
    MakeFail(first, "id");
    EXPECT_EQ(DrvSensorGetID(0, &id), 0);
    MakeFail(second, "id");
    EXPECT_EQ(DrvSensorGetID(0, &id), -1);
    MakeFail(first, "turn");
    // Joined with a bitwise and, so the result is -1 only if both calls returned -1.
    EXPECT_EQ(Vemo_SNR_SetOrien(0, 1, 0) & Vemo_SNR_GetOrien(0, &flag, &flag), -1);
}

TEST_F(SensorDriverTest, AMissingOperationIsHarmlessButABadNumberFails) {
    SensorHandle& sensor = AddSensor();
    u32 min = 1;
    u32 max = 1;
    // The fake has none of these operations. The host answers 0, clears both limits, and hands a
    // tried shutter back unchanged.
    EXPECT_EQ(DrvSensorSetUs(0, 100) | DrvSensorGetAEMinMaxGain(0, &min, &max) | DrvVcmSetPos(0, 5), 0);
    EXPECT_EQ(min + max, 0u);
    EXPECT_EQ(DrvSensorTryShutter(0, 1234), 1234u);

    VemoSnrRes res{};
    VemoSnrPlaneInfo plane{};
    // Claims success without giving an entry, so the host has to notice by itself that there is no
    // resolution to report.
    sensor.getResolution = [](SensorHandle*, u32, SensorRes**) { return 0; };
    sensor.currentResolution = kSensorResCount;
    // Channel and pad numbers out of range, a resolution index one past the last, a rate of 999
    // where 1000 is one frame a second, and a pad without a sensor. The empty list below shows
    // that they were refused before any noted operation was called.
    const int results[] = {
        DrvSensorSetUs(16, 100),       DrvSensorSetUs(4, 100),
        DrvSensorAeNotify(256, 0),     static_cast<int>(DrvSensorTryGain(16, 1024)),
        Vemo_SNR_GetRes(0, 0, &res),   Vemo_SNR_GetPlaneInfo(0, 0, &plane),
        Vemo_SNR_SetFPS_x1000(0, 999), Vemo_SNR_SensorEnable(1),
    };
    EXPECT_THAT(results, Each(-1));
    EXPECT_THAT(gCalls, IsEmpty());
}

TEST_F(SensorDriverTest, ADriversCodesAreTranslatedForTheUpperLayer) {
    const struct {
        SensorBusType bus;
        u32 dataKind;
        u32 bayer;
        u32 rgbIr;
        u32 yuvOrder;
        SensorPrecision precision;
        // In order: the interface mode, the pixel format, the precision and the decoder's
        // parameter word. A Bayer order adds to 42, so order 3 gives 45 and order 1 gives 43; an
        // RGB-IR pattern takes the order's place. The data kind counts on the MIPI bus only.
        std::array<u32, 4> interfaceFormatPrecisionDecoderWord;
    } kCases[] = {
        {kSensorBusMipi, 1, 3, 0, 0, kSensorPrecision16, {4, 45, 4, 0}},
        {kSensorBusMipi, 1, 0, 8, 0, kSensorPrecision12, {4, 53, 2, 0}},
        {kSensorBusMipi, 0, 0, 0, 0, kSensorPrecision14, {4, 14, 3, 0}},
        {kSensorBusMipi, 0, 0, 0, 7, kSensorPrecision8, {4, 0, 0, 0}},
        {kSensorBusParallel, 0, 1, 0, 0, kSensorPrecision10, {1, 43, 1, 0}},
        {kSensorBusParallel, 0, 4, 0, 0, kSensorPrecision8, {1, 14, 0, 0}},  // no Bayer order: YUV
        {kSensorBusBt656, 1, 0, 0, 1, kSensorPrecision8, {0, 14, 0, 0x5A}},
        {kSensorBusBt1120, 1, 0, 0, 1, kSensorPrecision8, {2, 14, 0, 0x5A}},
    };
    SensorHandle& sensor = AddSensor();
    // Leaves no terminator, so that the copy for the upper layer has to limit its length: 31
    // characters arrive, followed by the terminator.
    std::ranges::fill(sensor.model, 'x');
    // Set for all rows, though only the two decoder buses may report it; the others must answer 0.
    sensor.bt656Param = 0x5A;
    sensor.getFps = [](SensorHandle*) { return 30u; };
    sensor.getCurrentResolution = [](SensorHandle* self, u32*, SensorRes** entry) {
        *entry = self->resolutions;
        return 0;
    };
    for (const auto& [bus, dataKind, bayer, rgbIr, yuvOrder, precision, expected] : kCases) {
        sensor.busType = bus;
        // Replaces the whole MIPI part, so nothing of the row before remains in it.
        sensor.mipi = {.dataKind = dataKind, .yuvOrder = yuvOrder};
        sensor.bayerOrder = bayer;
        sensor.rgbIrPattern = rgbIr;
        sensor.precision = precision;
        VemoSnrInfo info{};
        VemoSnrPlaneInfo plane{};
        ASSERT_EQ(Vemo_SNR_GetInfo(0, &info) | Vemo_SNR_GetPlaneInfo(0, 0, &plane), 0);
        EXPECT_EQ((std::array{info.interfaceMode, plane.pixelFormat, plane.precision, info.bt656Param}), expected);
        EXPECT_EQ(info.fpsX1000, 30000u);
        EXPECT_EQ(plane.model, std::string(31, 'x'));
    }

    // The HDR mode code of plane 0 as the type of the VIF and, on a MIPI pad, as itself.
    sensor.busType = kSensorBusMipi;
    SensorHandle& plane0 = AddPlane(0, "plane 0");
    constexpr std::array<u32, 10> kHdrTypes = {0, 2, 1, 3, 3, 3, 3, 3, 4, 6};
    // No valid code, so a field that still holds it afterwards was not written. That is expected
    // for the codes 8 and 9.
    constexpr auto kUntouched = static_cast<SensorHdrMode>(99);
    for (u32 code = 0; code < kHdrTypes.size(); ++code) {
        SCOPED_TRACE(code);
        plane0.hdrMode = static_cast<SensorHdrMode>(code);
        VemoSnrInfo info{.mipiHdrMode = kUntouched};
        ASSERT_EQ(Vemo_SNR_GetInfo(0, &info), 0);
        EXPECT_EQ(info.hdrMode, kHdrTypes[code]);
        EXPECT_EQ(info.mipiHdrMode, code <= 7 ? plane0.hdrMode : kUntouched);
    }

    // A decoder bus feeds all four devices of the group, none of them as a plane; a BT601 bus leaves the map alone.
    const struct {
        SensorBusType bus;
        VifPadMux mux;
    } kDecoders[] = {
        {kSensorBusBt656, {.pad = 0, .plane = {kVifNone, kVifNone, kVifNone, kVifNone}}},
        {kSensorBusBt1120, {.pad = 0, .plane = {kVifNone, kVifNone, kVifNone, kVifNone}}},
        {kSensorBusBt601, {.pad = 9, .plane = {0, 1, 0, 1}}},
    };
    for (const auto& [bus, expected] : kDecoders) {
        SCOPED_TRACE(bus);
        sensor.busType = bus;
        // Each round starts from the same map, written through the VIF's own call. Setting the
        // plane mode then makes the host map the pad anew according to its bus, and what is read
        // back shows whether it did.
        VifPadMux mux{.pad = 9, .plane = {0, 1, 0, 1}};
        ASSERT_EQ(Vemo_VIF_SetVIFDev2SensorPadMux(0, &mux), 0);
        ASSERT_EQ(Vemo_SNR_SetPlaneMode(0, 0), 0);
        ASSERT_EQ(Vemo_VIF_GetVIFDev2SensorPadMux(0, &mux), 0);
        EXPECT_EQ(mux.pad, expected.pad);
        EXPECT_THAT(mux.plane, testing::ElementsAreArray(expected.plane));
    }

    // An orientation that is neither mirror nor flip leaves both alone.
    sensor.getOrientation = [](SensorHandle*, u32* orientation) { return *orientation = 5, 0; };
    u8 mirror = 7;
    u8 flip = 7;
    EXPECT_EQ(Vemo_SNR_GetOrien(0, &mirror, &flip), 0);
    EXPECT_THAT((std::array{mirror, flip}), ElementsAre(7, 7));
}

TEST_F(SensorDriverTest, DecoderAttributesOutOfRangeBecomeErrorCodesBothWays) {
    // Static, so that the lambdas can use it without a capture and still convert to plain function
    // pointers.
    static SensorAnadecSrcAttr held;
    SensorHandle& sensor = AddSensor();
    sensor.setAnadecSrcAttr = [](SensorHandle*, u32, SensorAnadecSrcAttr* attr) { return held = *attr, 0; };
    sensor.getAnadecSrcAttr = [](SensorHandle*, u32, SensorAnadecSrcAttr* attr) { return *attr = held, 0; };
    // On the way down, status 1 arrives as 0, transfer format 3 stays as it is and source format 5
    // is out of range and becomes 2.
    VemoSnrAnadecSrcAttr attr{1, 3, 5, 720, 576, 25};
    ASSERT_EQ(Vemo_SNR_SetAnadecSrcAttr(0, 2, &attr), 0);
    EXPECT_THAT((std::array{held.status, held.transferFormat, held.sourceFormat, held.fps}), ElementsAre(0, 3, 2, 25));

    // On the way up, the two codes of 9 are out of range in the driver's own numbering and become
    // 3 and 4, while source format 1 passes unchanged.
    held = {9, 9, 1};
    ASSERT_EQ(Vemo_SNR_GetAnadecSrcAttr(0, 2, &attr), 0);
    EXPECT_THAT((std::array{attr.status, attr.transferFormat, attr.sourceFormat}), ElementsAre(3, 4, 1));
}

TEST_F(SensorDriverTest, SixteenFrameEndsWaitForABusyDriverAndNoneReachesAReleasedOne) {
    SensorHandle& sensor = AddSensor(2);
    ASSERT_EQ(Vemo_SNR_SensorEnable(2) | Vemo_SNR_SensorEnable(2), 0);
    gCalls.clear();
    board.OnInterrupt(240, [] {
        for (u32 frame = 0; frame < 20; ++frame) {
            ISRCB_Proc(isrcb::LineHit(4));
        }
    });
    board.chip.interrupts.Pulse(240);
    board.Run(1ms);
    EXPECT_EQ(TakeCalls().size(), 16u);

    // Now each notify takes 1 ms, so the 500 us below end while the first one is still running and
    // the others wait. The release has to cope with both.
    sensor.aeNotify = [](SensorHandle* self, u32) { return CamOsMsSleep(1), Note(self, "notify"); };
    ASSERT_EQ(sensor.services->skipFrames(2, 30, 100), 0);
    Vemo_VIF_InputMask(4, 1);
    board.chip.interrupts.Pulse(240);
    board.Run(500us);
    ASSERT_EQ(DrvSensorRelease(2), 0);
    // What ran up to the release is of no interest. From here on the list may hold only calls that
    // came too late, or that reached the new sensor on the same pad, which is not enabled.
    gCalls.clear();
    AddSensor(2);
    EXPECT_EQ(Vemo_VIF_InputMask(4, 0), 0) << "the skip has ended with its driver";
    board.chip.interrupts.Pulse(240);
    board.Run(5s);
    EXPECT_THAT(gCalls, IsEmpty());
}

TEST_F(SensorDriverTest, WorkThatWasQueuedBeforeAStopDoesNotWakeTheSensor) {
    // The sleep of 20 ms holds up the one thread that also does the work of pad 2.
    AddSensor(0).aeNotify = [](SensorHandle*, u32) { return CamOsMsSleep(20), 0; };
    AddSensor(2);
    ASSERT_EQ(Vemo_VIF_InputMask(4, 0) | Vemo_SNR_SensorEnable(0) | Vemo_SNR_SensorEnable(2), 0);
    board.OnInterrupt(240, [] {
        ISRCB_Proc(isrcb::LineHit(0));
        ISRCB_Proc(isrcb::LineHit(4));
    });

    // Pad 0 keeps the thread busy while pad 2 gets a frame end and, from the monitor, a restart.
    board.Run(1490ms);
    // At about 1490 ms pad 0's notify starts and lasts until about 1510. Pad 2's frame end waits
    // behind it, and the monitor's tick at 1500 adds a restart. The stop at about 1505 finds both
    // still waiting, and neither may run after it.
    board.chip.interrupts.Pulse(240);
    board.Run(15ms);
    gCalls.clear();
    ASSERT_EQ(Vemo_SNR_SensorDisable(2), 0);
    board.Run(100ms);
    EXPECT_THAT(gCalls, ElementsAre("sensor:off"));
}

// The monitor restarts a parallel or MIPI sensor whose frames stop, at each of its 1.5 s ticks; a decoder, which
// may have no camera behind it, is left alone.
TEST_F(SensorDriverTest, OnlyParallelAndMipiSensorsAreWatched) {
    const struct {
        const char* name;
        u32 pad;
        u32 device;
        SensorBusType bus;
        long inits;
    } kCases[] = {
        {"mipi", 1, 8, kSensorBusMipi, 3}, {"bt656", 2, 4, kSensorBusBt656, 1}, {"bt1120", 3, 12, kSensorBusBt1120, 1}};
    for (const auto& [name, pad, device, bus, inits] : kCases) {
        ASSERT_EQ(DrvRegisterSensorDriverEx(pad, InitFake, const_cast<char*>(name)), 0);
        gRegistered->busType = bus;
        ASSERT_EQ(Vemo_SNR_SetPlaneMode(pad, 0) | Vemo_VIF_InputMask(device, 0) | Vemo_SNR_SensorEnable(pad), 0);
    }
    board.Run(3100ms);
    for (const auto& [name, pad, device, bus, inits] : kCases) {
        EXPECT_EQ(std::ranges::count(gCalls, std::string(name) + ":init"), inits) << name;
    }
}

TEST_F(SensorDriverTest, ALensMotorStartsWithItsSensorAndGoesWhenItIsReleased) {
    AddSensor();
    // The motor starts at 100 only if its init has run, and each move adds to that. So 105 after a
    // move by 5 shows that enabling the sensor started the motor first.
    const VcmInitFunction init = [](VcmHandle* vcm) {
        vcm->init = [](VcmHandle* self) { return self->driverData[0] = 100, 0; };
        vcm->setPosition = [](VcmHandle* self, u32 position) { return self->driverData[0] += position, 0; };
        vcm->getPosition = [](VcmHandle* self, u32* position) { return *position = self->driverData[0], 0; };
        return 0;
    };
    u32 position = 0;
    ASSERT_EQ(DrvRegisterVcmDriver(0, init) | Vemo_SNR_SensorEnable(0), 0);
    EXPECT_EQ(DrvVcmSetPos(0, 5) | DrvVcmGetCurPos(0, &position), 0);
    EXPECT_EQ(position, 105u);
    EXPECT_EQ(DrvRegisterVcmDriver(0, init), -1) << "one motor per pad";
    // The refused second registration must not have reset the motor: it still stands at 105.
    EXPECT_EQ(DrvVcmGetCurPos(0, &position), 0);
    EXPECT_EQ(position, 105u);
    // After the release there is no motor to ask. The call still succeeds and reports position 0.
    EXPECT_EQ(DrvReleaseVcmDriver(0) | DrvVcmGetCurPos(0, &position), 0);
    EXPECT_EQ(position, 0u);
}

// A test tool's text reaches the operation that it names, with its numbers.
TEST_F(SensorDriverTest, EachTextCommandReachesItsOperation) {
    SensorHandle& sensor = AddSensor();
    // Static, so that the operations below can call it without capturing it. They replace those of
    // InitFake and note the value they got in place of the sensor's name.
    static constexpr auto record = [](const char* operation, u32 value) {
        gCalls.push_back(sim::Format("%s %u", operation, value));
    };
    sensor.setFps = [](SensorHandle*, u32 fps) { return record("fps", fps), 0; };
    sensor.setShutter = [](SensorHandle*, u32 us) { return record("shutter", us), 0; };
    sensor.setGain = [](SensorHandle*, u32 gain) { return record("gain", gain), gain != 0 ? 0 : -1; };
    sensor.aeNotify = [](SensorHandle*, u32 stage) { return record("notify", stage), 0; };
    sensor.setOrientation = [](SensorHandle*, u32 orientation) { return record("orientation", orientation), 0; };
    const VcmInitFunction init = [](VcmHandle* vcm) {
        vcm->setPosition = [](VcmHandle* self, u32 position) { return self->driverData[0] = position, 0; };
        vcm->getPosition = [](VcmHandle* self, u32* position) { return *position = self->driverData[0], 0; };
        vcm->getPositionRange = [](VcmHandle*, u32* min, u32* max) { return *min = 10, *max = 900, 0; };
        return 0;
    };
    ASSERT_EQ(DrvRegisterVcmDriver(0, init) | Vemo_SNR_SensorEnable(0), 0);
    // Drops what enabling the sensor has noted.
    TakeCalls();

    // Each row gives the text, the calls it must cause and what must be in the log. A mirror is
    // orientation 1 and a flip 2. Channel 16 does not exist, so its shutter is echoed but reaches
    // no driver, and an unknown word is only echoed.
    const struct {
        const char* command;
        std::vector<std::string> calls;
        const char* printed;
    } kCommands[] = {
        {"fps 0 25000", {"fps 25000"}, "SensorID=0, FpsX1000=25000\n"},
        {"shutter 0 10000", {"shutter 10000"}, "nCh=0, ShutterUs=10000\n"},
        {"gain 0 2048", {"gain 2048"}, "nCh=0, GainX1024=2048\n"},
        {"notify 0 1", {"notify 1"}, "nCh=0, Stage=1\n"},
        {"notify 0 0", {"notify 0"}, "nCh=0, Stage=0\n"},
        {"mf 0 1 0", {"orientation 1"}, "arg=mf 0 1 0"},
        {"mf 0 0 1", {"orientation 2"}, "arg=mf 0 0 1"},
        {"setpos 0 123", {}, "nCh=0, nPos=123\n"},
        {"getcurpos 0", {}, "nCh=0, CurPos=123\n"},
        {"getposrange 0", {}, "nCh=0, min Pos=10, max Pos=900\n"},
        {"early_info 0", {}, "ImgW=0, ImgH=0, Fps=0, Shutter=0, Gain=0 \n\n"},
        {"shutter 16 10000", {}, "nCh=16, ShutterUs=10000\n"},
        {"gains 0 2048", {}, "arg=gains 0 2048"},
    };
    OpenDevice device("/dev/sensorif");
    for (const auto& [command, calls, printed] : kCommands) {
        SCOPED_TRACE(command);
        // A command's echo goes through the rate limit.
        board.Run(5s);
        // Without this, a line from an earlier command could satisfy the search below.
        board.TakeLog();
        device.Write(command);
        EXPECT_EQ(TakeCalls(), calls);
        EXPECT_TRUE(board.Logged(printed)) << board.Log();
    }

    // The same through the ioctls: a gain is announced as a change, but not one that the driver refused, and the
    // flip has a word of its own.
    std::array<u32, 21> gain{0, 2048};
    std::array<u32, 21> refusedGain{0, 0};
    std::array<u32, 21> flip{0, 0, 1};
    EXPECT_EQ(device.Ioctl(0x40545370, gain), 0);
    EXPECT_EQ(device.Ioctl(0x40545370, refusedGain), -14);
    EXPECT_EQ(device.Ioctl(0x40545379, flip), 0);
    // One notify for two gains: the refused one is not announced. The text command for a gain,
    // above, causes no notify at all.
    EXPECT_THAT(TakeCalls(), ElementsAre("gain 2048", "notify 1", "gain 0", "orientation 2"));
}

// Work that is dropped does not run, and the queue takes new work afterwards.
TEST_F(SensorDriverTest, CleaningOrFlushingTheWorkQueueDropsWhatWaits) {
    using sensorif::gSensorIfWorkPool;
    static u32 ran;
    ran = 0;
    // Keeps the thread asleep for 20 ms, so that what is added after it has to wait and can be
    // dropped.
    const auto busy = [](u32) { CamOsMsSleep(20); };
    const auto count = [](u32 argument) { ran += argument; };
    const struct {
        const char* name;
        std::function<void()> drop;
    } kDrops[] = {
        {"clean", [] { EXPECT_EQ(sensorif::SensorIfThreadWqClean(gSensorIfWorkPool), 0); }},
        {"flush", [] { sensorif::SensorIfThreadWqFlush(gSensorIfWorkPool); }},
    };
    for (const auto& [name, drop] : kDrops) {
        SCOPED_TRACE(name);
        ASSERT_GE(sensorif::SensorIfThreadWqAdd(gSensorIfWorkPool, busy, 0), 0);
        // Gives the thread time to take the busy work off the queue. Only then do the next two
        // calls answer 1 and 2, the number of works that wait.
        board.Run(1ms);
        EXPECT_EQ(sensorif::SensorIfThreadWqAdd(gSensorIfWorkPool, count, 1), 1);
        EXPECT_EQ(sensorif::SensorIfThreadWqAdd(gSensorIfWorkPool, count, 2), 2);
        drop();
        // Cleaning a queue that has nothing waiting answers -1, so this shows that the drop has
        // emptied it.
        EXPECT_EQ(sensorif::SensorIfThreadWqClean(gSensorIfWorkPool), -1);
        board.Run(50ms);
        EXPECT_EQ(ran, 0u);

        // The arguments 1, 2 and 4 add up differently in every combination, so a sum of 4 means
        // that this work ran and neither of the dropped ones did.
        EXPECT_EQ(sensorif::SensorIfThreadWqAdd(gSensorIfWorkPool, count, 4), 1);
        board.Run(1ms);
        EXPECT_EQ(ran, 4u);
        ran = 0;
    }
}

TEST_F(SensorDriverTest, TheServicesCheckTheirCodes) {
    const ISensorIfAPI& host = *AddSensor().services;
    EXPECT_EQ(host.setMclk(2, 1, kSensorMclk24M), 0);
    EXPECT_EQ(board.chip.registers.Peek(0x1038, 0x65), 7u << 2);
    // Switching a clock off does not look at the clock code, so 99 passes here, while code 13, one
    // past the last, is refused below when switching on.
    EXPECT_EQ(host.setMclk(2, 0, 99), 0);
    EXPECT_EQ(board.chip.registers.Peek(0x1038, 0x65), 1u);
    EXPECT_EQ(host.queryMclk(0, kSensorMclk37M125), 0);
    // From 1000 upwards a rate is in thousandths: 30000 is 30 frames a second, and three frames
    // last 100 ms. Until then pad 0 refuses another skip, as the list below expects, and the 100
    // ms run lets this one end.
    EXPECT_EQ(host.skipFrames(0, 30000, 3), 0);

    EXPECT_THAT((std::array{host.setMclk(0, 1, 13), host.setMclk(4, 1, 0), host.queryMclk(1, kSensorMclk37M125),
                            host.reset(4, 1), host.setCsiClock(0, 10), host.skipFrames(0, 30, 1),
                            host.skipFrames(1, 30, 1), host.skipFrames(4, 30, 1)}),
                Each(-1));
    EXPECT_THAT((std::array{host.setCsiClock(0, kSensorCsiClock108M), host.setCsiClock(0, kSensorCsiClock123M),
                            host.setHdrMode(0, 6)}),
                Each(-2))
        << "the receiver refuses rates it cannot make";
    board.Run(100ms);
    EXPECT_EQ(host.skipFrames(0, 0, 1), -1);
    EXPECT_EQ(host.skipFrames(0, 25, 2), 0);
    // A skip lasts its frames: two at 25 frames a second are 80 ms, and a rate of 1000 is one frame a second.
    board.Run(79ms);
    EXPECT_EQ(host.skipFrames(0, 1000, 1), -1) << "the second frame is still being skipped";
    board.Run(2ms);
    EXPECT_EQ(host.skipFrames(0, 1000, 1), 0);
    board.Run(999ms);
    EXPECT_EQ(host.skipFrames(0, 25, 1), -1) << "the one frame lasts a second";
    board.Run(2ms);

    // A clock code's rate, as the VIF codes it for pad 0's field.
    constexpr u32 kVifCodes[] = {0, 8, 9, 10, 6, 3, 5, 2, 1, 4, 7, 11, 11};
    for (u32 code = 0; code < std::size(kVifCodes); ++code) {
        EXPECT_EQ(host.setMclk(0, 1, code), 0);
        EXPECT_EQ(board.chip.registers.Peek(0x1038, 0x62), kVifCodes[code] << 10) << "clock code " << code;
    }
    EXPECT_EQ(host.setCsiClock(0, 4), 0) << "216 MHz";
    EXPECT_EQ(host.setCsiClock(0, kSensorCsiClockOff), 0);
    EXPECT_TRUE(sim::BitOf(board.chip.registers.Peek(0x1A08, 0x18), 0)) << "the receiver's clock gated";
    EXPECT_EQ(host.setCsiClock(0, 3), -2) << "172 MHz";

    // A sensor's HDR mode, in the receiver's numbering; virtual channels need nothing of the receiver.
    const std::pair<u32, u32> kHdrTypes[] = {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 4}, {7, 5}};
    const u32 mac = sim::RegisterAt(0x1A08, 0);
    for (const auto& [mode, type] : kHdrTypes) {
        ASSERT_EQ(host.setHdrMode(0, mode), 0);
        const auto byService = board.chip.registers.Snapshot(mac, mac + 0xFF);
        // Going through type 0 first makes the second call write the type's registers itself,
        // instead of finding them as the service left them.
        ASSERT_EQ(csi::Drv_CSISetHDRMode(0, kHdrTypes[0].second, 1) | csi::Drv_CSISetHDRMode(0, type, 1), 0);
        EXPECT_EQ(board.chip.registers.Snapshot(mac, mac + 0xFF), byService) << "HDR mode " << mode;
    }
    // Recording starts here, so an empty trace means that the call succeeded without writing a
    // single register.
    const auto& writes = board.chip.registers.Trace();
    EXPECT_EQ(host.setHdrMode(0, 2), 0);
    EXPECT_THAT(writes, IsEmpty());
}

TEST_F(SensorDriverTest, EachI2cFormatPutsItsBytesOnThePadsBus) {
    const struct {
        u32 registerBytes;
        u32 dataBytes;
        Bytes write;
        u32 read;
        Bytes burst;
    } kFormats[] = {
        {1, 1, {0x34, 0x78}, 0xA1, {0x34, 0x02, 0x01}},
        {2, 1, {0x12, 0x34, 0x78}, 0xA1, {0x12, 0x34, 0x02, 0x01}},
        {1, 2, {0x34, 0x56, 0x78}, 0xA1A2, {0x34, 0x01, 0x02, 0x03, 0x04}},
        {2, 2, {0x12, 0x34, 0x56, 0x78}, 0xA1A2, {0x12, 0x34, 0x01, 0x02, 0x03, 0x04}},
    };
    I2cHandle& i2c = *AddSensor().i2c;
    // The burst takes 16-bit values from memory as the processor stores them, low byte first, so
    // 02 01 is 0x0102. On the bus the high byte goes first: 01 02. In the 8-bit formats the bytes
    // go out as they stand.
    u8 values[2 * kSensorMaxBurst] = {0x02, 0x01, 0x04, 0x03};
    const SensorI2cBurst burst{.reg = 0x1234, .data = values};
    SensorI2cCfg cfg{.slave = 0x34};
    for (const auto& [registerBytes, dataBytes, write, read, burstBytes] : kFormats) {
        SensorI2cReq request{0x34, registerBytes, dataBytes, 0, 0x1234, 0x5678};
        EXPECT_EQ(DrvSensorI2cWrite(0, &request), 0);
        EXPECT_EQ(DrvSensorI2cRead(0, &request), 0);
        EXPECT_EQ(i2c.burstWrite(&i2c, &cfg, &burst, 2), 0);
        EXPECT_EQ(request.data, read);
        // Three entries in a row: the write, the register address that the read sends ahead, and
        // the burst. A register of one byte sends only the low byte of 0x1234. Taking the list
        // also empties it for the next format.
        EXPECT_THAT(std::exchange(device.written, {}),
                    ElementsAre(write, Bytes(write.begin(), write.begin() + registerBytes), burstBytes));
        // Moves to the next format code together with the table, so the rows must stay in the
        // order of the codes. After the loop the code is 4, one past the last, which the refusals
        // below use.
        ++cfg.format;
    }

    SensorI2cReq nobody{0x36, 1, 1, 0, 0, 7};
    const SensorI2cCfg wide{.format = kSensorI2cA16D16, .slave = 0x34};
    const SensorI2cCfg absent{.slave = 0x36};
    SensorRegPair pairs[] = {{0x10, 1}, {0x11, 2}};
    // Nobody answers at 0x36; cfg now has an unknown format; a burst may not exceed its limit; a
    // burst read takes no 16-bit data; and bus 99 and pad 4 do not exist. The device at 0x34 must
    // not see any of it.
    const int results[] = {
        i2c.arrayWrite(&i2c, &absent, pairs, 2),
        i2c.arrayRead(&i2c, &absent, pairs, 2),
        i2c.write(&i2c, &cfg, 0, 0),
        i2c.burstWrite(&i2c, &wide, &burst, kSensorMaxBurst + 1),
        i2c.burstRead(&i2c, &wide, &burst, 2),
        WriteRegisterPair(99, 0x34, 0, 0, 0),
        DrvSensorI2cWrite(4, &nobody),
        DrvSensorI2cRead(0, &nobody),
    };
    EXPECT_THAT(results, Each(-1));
    // It started as 7: a failed read clears the value, so that an old one is not taken for an
    // answer.
    EXPECT_EQ(nobody.data, 0u);
    EXPECT_THAT(device.written, IsEmpty());

    EXPECT_EQ(i2c.burstWrite(&i2c, &wide, &burst, kSensorMaxBurst), 0);
    EXPECT_EQ(ReadRegisterBurst(1, 0x34, 0x1234, values, 3, kSensorI2cA16D8), 0);
    // The longest burst is 2 register bytes and 2 for each of 16 values, 34 in all. The read of
    // three bytes sends only its register address.
    EXPECT_THAT(device.written, ElementsAre(testing::SizeIs(34), Bytes{0x12, 0x34}));
    // The fourth byte keeps its 0x03 from the start, so the read wrote no further than asked.
    EXPECT_THAT(std::span(values).first(4), ElementsAre(0xA1, 0xA2, 0xA3, 0x03));
}

TEST(SensorBoard, EachPadTalksOnTheBusThatTheBoardGivesIt) {
    RecordingDevice device;
    Board board;
    // Has to be in the tree before the load, so this test builds its own board instead of using
    // the fixture.
    board.chip.tree.At("velq,sensorif").SetCells("sensorif_grp3_i2c", {2});
    board.chip.i2c.Attach(2, 0x1A, &device);
    board.Load();
    for (const u32 pad : {1, 3}) {
        // The device sits on bus 2 only, so a write that arrives there shows the pad's bus. The
        // pad's number is the data, which tells the two writes apart.
        SensorI2cReq request{0x34, 1, 1, 0, 0x12, pad};
        EXPECT_EQ(DrvSensorI2cWrite(pad, &request), 0);
    }
    EXPECT_THAT(device.written, ElementsAre(Bytes{0x12, 1}, Bytes{0x12, 3}));
}

TEST_F(SensorDriverTest, TheLogarithmsAgreeWithTheMathLibrary) {
    // The results have 24 fractional bits, so 1.0 is 1 << 24.
    constexpr double kOne = 1 << 24;
    // Takes each number up to 1020 and then grows by about a thousandth at a time, which covers
    // all magnitudes in few steps. The counter has 64 bits, so that it can pass 0xFFFFFFFF and end
    // the loop.
    for (u64 x = 1; x <= 0xFFFFFFFF; x += 1 + x / 1021) {
        ASSERT_NEAR(EXT_log_2(x) / kOne, std::log2(x), 1e-5) << x;
        ASSERT_NEAR(intlog10(x) / kOne, std::log10(x), 1e-5) << x;
    }
    board.TakeLog();
    EXPECT_EQ(EXT_log_2(0) + intlog10(0), 0u);
    EXPECT_EQ(board.CountInLog("(0) has no value"), 2u);

    // The self-test prints the level of each gain from 1 to 4999 in steps of 0.3 dB: 0 for 1, 246 for 4999 (73.98 dB).
    board.TakeLog();
    std::array<u32, 21> nothing{};
    EXPECT_EQ(OpenDevice("/dev/sensorif").Ioctl(0x40545390, nothing), 0);
    const std::string log = board.TakeLog();
    EXPECT_EQ(std::ranges::count(log, '\n'), 4999);
    EXPECT_TRUE(log.starts_with("0\n") && log.ends_with("\n246\n")) << log.substr(log.size() - 20);
}

TEST_F(SensorDriverTest, NoFirmwareHasStartedASensor) {
    AddSensor();
    // Starts with values that are not 0, so that the zeros expected below must have been written
    // by the call.
    VemoSnrEarlyInitInfo info{.width = 1, .earlyInit = 1};
    EXPECT_EQ(DrvSensorEarlyInitSync(0) | Vemo_SNR_GetEarlyInitSnrInfo(0, &info), 0);
    EXPECT_THAT((std::array{info.pixelFormat, info.width, info.earlyInit}), ElementsAre(42, 0, 0));
    EXPECT_THAT(gCalls, IsEmpty());

    // The driver looks for its node in the tree when it starts, so the node has to be there first.
    // The command gives no gain, which is then printed as 0.
    board.chip.tree.nodes.emplace_back(sim::TreeNode{"early", {}}).SetString("compatible", "velq,sensor_earlyinit");
    ASSERT_EQ(sensorif::vq_sensor_earlyinit_init_driver(), 0);
    WriteNode("/dev/sensor_earlyinit", "trigger 30000 100");
    sensorif::vq_sensor_earlyinit_exit_driver();
    EXPECT_TRUE(board.Logged("fpsX1000=30000, Shutter_us=100, GainX1024=0\n********** CMDQ takes 0 ms"));
}

}  // namespace
}  // namespace vemo::test

namespace vemo::test {
namespace {

// Any user may read the report, and root may write any text to the device, as often as either likes.
TEST_F(SensorDriverTest, NeitherAReaderNorAWriterCanFloodTheLog) {
    AddSensor();
    // Lets the limits that the registration may have used up start afresh, so that the counts
    // below are exact.
    board.Run(5s);
    board.TakeLog();
    board.chip.tree.nodes.emplace_back(sim::TreeNode{"early", {}}).SetString("compatible", "velq,sensor_earlyinit");
    ASSERT_EQ(sensorif::vq_sensor_earlyinit_init_driver(), 0);
    {
        OpenDevice device("/dev/sensorif");
        OpenDevice earlyInit("/dev/sensor_earlyinit");
        for (int pass = 0; pass < 30; ++pass) {
            EXPECT_THAT(ReadNode("/sys/class/velq/sensorif0/info"), testing::HasSubstr("== SENSOR PAD 3 ==\n"));
            EXPECT_EQ(device.Write("zz"), 2);
            EXPECT_EQ(earlyInit.Write("zz"), 2);
        }
    }
    // The two devices share the code that announces a command, but not its limit.
    EXPECT_EQ(board.CountInLog("] CMD : zz\n"), 2 * kRateLimitBurst);
    const std::string log = board.TakeLog();
    EXPECT_EQ(MostRepeatedLine(log), kRateLimitBurst) << log;
    sensorif::vq_sensor_earlyinit_exit_driver();

    // The exported calls that the report shares its lines with print each of them, however often the report was read:
    // the plane's query, and the report itself, whose empty pads have no plane to describe.
    SensorPlaneInfo info{};
    // Pad 3 has no sensor. The message must come out although the readings above have used up the
    // limit of the report's own lines.
    EXPECT_NE(DrvSensorGetPlaneInfo(3, 255, &info), 0);
    EXPECT_TRUE(board.Logged("[DrvSensorGetPlaneInfo] No Sensor handle at plane 255\n"));
    board.TakeLog();
    char report[4096];
    EXPECT_GT(DrvSensorShowInfo(report, sizeof report), 0);
    // One line for each of the pads 1 to 3, since pad 0 has its sensor.
    EXPECT_EQ(board.CountInLog("[DrvSensorGetPlaneInfo] No Sensor handle at plane "), 3u) << board.TakeLog();
}

}  // namespace
}  // namespace vemo::test
