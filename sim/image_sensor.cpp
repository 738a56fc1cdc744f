/*
 * Plays an image sensor that is set up over I2C and sends frames on virtual time. Turning
 * streaming on in Write schedules SendFrame, which then schedules itself again for as long as the
 * sensor may run, is streaming and has not hung. SendFrame fixes the frame's exposures, records
 * them and hands the VIF a picture from Expose, whose samples are computed when asked for, from
 * values captured at the frame's start.
 */
#include "sim/image_sensor.h"

#include <cmath>
#include <utility>

namespace vemo::sim {
namespace {

enum SensorRegister : u32 {
    kId = 0x00,
    kMode = 0x02,
    kWidth = 0x04,
    kHeight = 0x06,
    kFrameLines = 0x08,
    kOrientation = 0x0A,
    kShutter = 0x10,
    kGain = 0x12,
};
constexpr u32 kBytesPerExposure = 4;
enum ModeBit : u32 { kStreaming = 0, kHdr = 1 };
enum OrientationBit : u32 { kMirror = 0, kFlip = 1 };
constexpr u32 kSampleBits = 12;
constexpr u32 kUnityGain = 1024;
constexpr u32 kShortExposureDelayLines = 2;

u32 BusOfPad(Chip& chip, u32 pad) {
    return chip.tree.At("velq,sensorif").Cells(Format("sensorif_grp%u_i2c", pad)).at(0);
}

double ThroughMosaic(const ImageSensor::Light& light, u32 x, u32 y) {
    if (x % 2 != y % 2) {
        return light.green;
    }
    return x % 2 == 0 ? light.red : light.blue;
}

}  // namespace

ImageSensor::ImageSensor(Chip& chip, u32 pad, Bus bus) : _chip(chip), _vif(chip.Get<Vif>()), _pad(pad), _bus(bus) {
    chip.i2c.Attach(BusOfPad(chip, pad), kAddress, this);
    Register(kId) = kChipId;
    _vif.OnSensorReset(pad, [this] { Reset(); });
}

void ImageSensor::Reset() {
    _chip.time.Cancel(_nextFrame);
    _registers = {kChipId};
    _hung = false;
    ++_resets;
}

bool ImageSensor::Write(u16, std::span<const u8> bytes) {
    if (!_vif.SensorMayRun(_pad) || bytes.size() < 2 || bytes.size() % 2 != 0) {
        return false;
    }
    // Only a change from off to on starts the frames; writing the bit again while streaming leaves
    // their timing alone.
    const bool wasStreaming = BitOf(Register(kMode), kStreaming);
    _pointer = bytes[0] << 8 | bytes[1];
    // Addresses and values are big-endian: 00 10 00 28 sets the shutter to 40 lines. Two bytes
    // alone just set the pointer for a read.
    for (size_t at = 2; at < bytes.size(); at += 2, _pointer += 2) {
        Register(_pointer) = static_cast<u16>(bytes[at] << 8 | bytes[at + 1]);
    }
    if (!wasStreaming && BitOf(Register(kMode), kStreaming)) {
        StartStreaming();
    }
    return true;
}

bool ImageSensor::Read(u16, std::span<u8> bytes) {
    for (u8& byte : bytes) {
        byte = static_cast<u8>(Register(_pointer) >> (_pointer % 2 == 0 ? 8 : 0));
        ++_pointer;
    }
    return _vif.SensorMayRun(_pad);
}

void ImageSensor::StartStreaming() {
    constexpr Time kStartUp = 1ms;
    // The first frame has none before it to hand on a shutter, so it takes the present ones.
    _shutterUnderWay = {Register(kShutter), Register(kShutter + kBytesPerExposure)};
    // A frame may still be pending from before streaming was switched off, and would run a second
    // chain beside the new one.
    _chip.time.Cancel(_nextFrame);
    _nextFrame = _chip.time.After(kStartUp, [this] { SendFrame(); });
}

void ImageSensor::SendFrame() {
    if (_hung || !BitOf(Register(kMode), kStreaming) || !_vif.SensorMayRun(_pad)) {
        return;
    }
    Frame frame{.number = static_cast<u32>(_frames.size()), .start = _chip.time.Now()};
    for (u32 channel = 0; channel < frame.exposures.size(); ++channel) {
        // A shutter written during frame 5 is picked up here at frame 6 and used in frame 7, while
        // the gain is read directly.
        const u32 lines = std::exchange(_shutterUnderWay[channel], Register(kShutter + channel * kBytesPerExposure));
        frame.exposures[channel] = {kLineTime * lines, Register(kGain + channel * kBytesPerExposure)};
    }
    _frames.push_back(frame);

    const u32 group = Vif::GroupOfPad(_pad);
    const bool parallel = _bus == Bus::kParallel;
    if (!parallel || _vif.TakesParallelBus(group)) {
        _vif.Receive(group, 0, Expose(frame, 0));
    }
    if (!parallel && BitOf(Register(kMode), kHdr)) {
        _chip.time.After(kShortExposureDelayLines * kLineTime,
                         [this, group, picture = Expose(frame, 1)] { _vif.Receive(group, 1, picture); });
    }
    // A frame lasts at least one line longer than the picture: a height of 1080 needs 1081 lines,
    // so 27.025 ms.
    const u32 lines = std::max<u32>(Register(kFrameLines), Register(kHeight) + 1);
    _nextFrame = _chip.time.After(kLineTime * lines, [this] { SendFrame(); });
}

Picture ImageSensor::Expose(const Frame& frame, u32 virtualChannel) {
    Picture picture{.width = Register(kWidth), .height = Register(kHeight), .bits = kSampleBits, .lineTime = kLineTime};
    if (!scene) {
        picture.sample = [number = frame.number, virtualChannel](u32 x, u32 y) {
            return NumberedSample(number, virtualChannel, x, y);
        };
        return picture;
    }

    const Exposure& exposure = frame.exposures[virtualChannel];
    // 400 lines are 10 ms, so with a gain register of 2048 a light of 0.25 gives 0.25 * 4095 * 2,
    // about 2048 codes above black.
    const double codesPerLight = 1.0 * kFullScale * exposure.shutter / kReferenceShutter * exposure.gain / kUnityGain;
    const u32 orientation = Register(kOrientation);
    picture.sample = [view = scene, black = blackLevel, width = picture.width, height = picture.height, codesPerLight,
                      orientation](u32 x, u32 y) {
        const double across = (x + 0.5) / width;
        const double down = (y + 0.5) / height;
        // Mirroring turns the place in the scene and not the pixel's position, which is why the
        // mosaic does not change with it.
        const Light light =
            view(BitOf(orientation, kMirror) ? 1 - across : across, BitOf(orientation, kFlip) ? 1 - down : down);
        const double code = black + ThroughMosaic(light, x, y) * codesPerLight;
        return static_cast<u16>(std::lround(std::clamp<double>(code, 0, kFullScale)));
    };
    if (scene.target<FlatField>() != nullptr) {
        // The four cells are computed before the assignment replaces the function that `at` refers
        // to.
        const auto& at = picture.sample;
        picture.sample = [cell = std::array{at(0, 0), at(1, 0), at(0, 1), at(1, 1)}](u32 x, u32 y) {
            return cell[y % 2 * 2 + x % 2];
        };
    }
    return picture;
}

}  // namespace vemo::sim
