// The test board's image sensor: 12-bit RGGB on MIPI, at I2C address 0x36, with 16-bit registers and values.
// examples/demo_sensor drives it. Add one per pad with chip.Add<ImageSensor>(pad).
//
// Added with Bus::kParallel on pad 0 or 1 it sends on the pad's parallel pins instead, one exposure only, and its
// frames arrive only while the pad's group takes its input from the parallel bus.
//
//   0x00 chip id      0x02 bit 0 streaming, bit 1 HDR     0x04 width     0x06 height     0x08 lines per frame
//   0x0A bit 0 mirror, bit 1 flip (the mosaic stays RGGB)
//   0x10 shutter in lines     0x12 gain x 1024     0x14, 0x16 the same for the short exposure
//
// A line takes 25 us. A shutter written during frame n shows in frame n + 2, and a gain in frame n + 1. With HDR the
// long exposure goes out on virtual channel 0 and the short one, two lines later, on virtual channel 1.
#pragma once

#include "sim/vif.h"

namespace vemo::sim {

class ImageSensor : public I2cDevice {
public:
    static constexpr u16 kAddress = 0x36;
    static constexpr u16 kChipId = 0x5E41;
    static constexpr u32 kFullScale = 4095;
    static constexpr Time kLineTime = 25us;

    // Light of 1.0 reaches full scale in this time, at a gain of 1.
    static constexpr Time kReferenceShutter = 10ms;

    struct Light {
        double red;
        double green;
        double blue;
    };
    // Both coordinates run from 0 to 1.
    using Scene = std::function<Light(double x, double y)>;

    // A scene that is the same everywhere, and so costs next to nothing to expose.
    struct FlatField {
        Light operator()(double, double) const { return light; }
        Light light;
    };

    struct Exposure {
        Time shutter;
        u32 gain;
    };

    struct Frame {
        u32 number;  // counts on through resets
        Time start;
        std::array<Exposure, 2> exposures;  // by virtual channel
    };

    enum class Bus { kMipi, kParallel };

    ImageSensor(Chip& chip, u32 pad, Bus bus = Bus::kMipi);

    // What the sensor sends while it has no scene: every frame, channel and place gets a value of its own.
    static u16 NumberedSample(u32 frame, u32 virtualChannel, u32 x, u32 y) {
        return (frame * 16 + virtualChannel * 8 + x * 3 + y * 131) & kFullScale;
    }

    // Sends nothing more until it is reset.
    void Hang() { _hung = true; }

    const std::vector<Frame>& Frames() const { return _frames; }
    u32 Resets() const { return _resets; }

    bool Write(u16 address, std::span<const u8> bytes) override;
    bool Read(u16 address, std::span<u8> bytes) override;

    // Read at the start of each frame.
    Scene scene;
    u32 blackLevel = 0;

private:
    void Reset();
    u16& Register(u32 address) { return _registers[address / 2 % _registers.size()]; }
    void StartStreaming();
    void SendFrame();
    Picture Expose(const Frame& frame, u32 virtualChannel);

    Chip& _chip;
    Vif& _vif;
    u32 _pad;
    Bus _bus;
    std::array<u16, 16> _registers{};
    u32 _pointer = 0;
    std::array<u32, 2> _shutterUnderWay{};
    VirtualClock::Event _nextFrame;
    bool _hung = false;
    u32 _resets = 0;
    std::vector<Frame> _frames;
};

}  // namespace vemo::sim
