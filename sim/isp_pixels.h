// The ISP's data path for one frame: white balance, the digital gains, demosaic, RGB to YUV, the statistics and the
// output. All other blocks pass their pixels through, rotation and the fusion of an HDR pair among them.
//
// Conventions of the model: demosaic gives each Bayer cell one colour. Whatever their taps say, AWB samples before
// white balance, from the middle of each block, and AE and the histograms after the first digital gain. Luma is BT.601,
// and a histogram counts blocks in 128 bins. YUV input has U before V. The output is semi-planar or packed (YUYV);
// where it is larger than the picture, the picture's edge is repeated.
#pragma once

#include <array>

#include "sim/core/chip.h"
#include "sim/picture.h"

namespace vemo::sim {

class IspPixels {
public:
    // Takes the picture and the registers as they are now.
    IspPixels(Chip& chip, const Picture& picture);

    // What read DMA 0 is set to fetch. Compressed data has no samples.
    static Picture Fetch(Chip& chip);

    void WriteStatistics() const;
    void WriteOutput() const;

private:
    enum Colour { kRed, kGreenOnRed, kGreenOnBlue, kBlue };

    // On a 16-bit scale.
    struct Rgb {
        u32 r, g, b;
    };
    struct Yuv {
        u8 y, u, v;
    };
    struct Block {
        u32 x, y, width, height;
    };
    struct Sums {
        std::array<u64, 4> total{};
        std::array<u32, 4> count{};
    };
    using Plane = std::vector<u16>;

    u32 Get(u32 address, u32 low = 0, u32 high = 15) const;
    u32 Address(u32 pair, u32 unitBytes) const;
    Colour ColourAt(u32 x, u32 y) const;
    u16 At(const Plane& plane, u32 x, u32 y) const;
    u32 DigitalGain(u32 first) const;
    void ApplyGains();

    Sums Sum(const Plane& plane, Block block) const;
    Rgb Mean(Block block) const;
    void WriteExposure() const;
    void WriteWhiteBalance() const;
    void WriteHistogram(u32 index) const;

    std::vector<Yuv> OutputLine(u32 x, u32 y, u32 width) const;

    Chip& _chip;
    std::map<u32, std::array<u16, 128>> _banks;
    u32 _width;
    u32 _height;
    bool _bayer;
    u32 _redPosition;
    Plane _raw;
    Plane _gained;
};

}  // namespace vemo::sim
