// Auto-white-balance behind a sensor whose colours peak at 610, 540 and 460 nm, under black-body light.
#pragma once

#include <vemo/awb_control.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/tuning/store_rig.h"

namespace vemo::test {

// R/G and B/G of a surface.
struct Tint {
    double r;
    double b;
};

inline Tint GrayUnder(double kelvin) {
    const auto planck = [](double nm, double t) { return std::pow(nm, -5) / std::expm1(1.4388e7 / (nm * t)); };
    const auto relative = [&](double nm) {
        return planck(nm, kelvin) / planck(540, kelvin) * planck(540, 5000) / planck(nm, 5000);
    };
    return {0.55 * relative(610), 0.60 * relative(460)};
}

class AwbCamera {
public:
    explicit AwbCamera(CfgDbgBuf* store) {
        input.initialR = input.initialG = input.initialB = 1024;
        input.statistics = blocks.data();
        input.control = &control;
        awb = AwbInit(store, &input, &output, 0);
    }
    AwbCamera(const AwbCamera&) = delete;
    ~AwbCamera() { AwbRelease(awb); }

    AwbFuncPtr* operator->() { return AwbOperations(awb); }

    // Paints the rows from one percentage of the height to another, in shades of one tint. The ISP cuts its means
    // short.
    void Paint(Tint tint, u32 fromPercent = 0, u32 toPercent = 100) {
        const auto level = [](double value) { return static_cast<u8>(std::min(value, 255.0)); };
        for (size_t i = blocks.size() * fromPercent / 100; i < blocks.size() * toPercent / 100; ++i) {
            const double green = 40 + std::fmod(i * 0.37, 80);
            blocks[i] = {level(green * tint.r), level(green), level(green * tint.b)};
        }
    }

    void Run(u32 frames = 1) {
        for (; frames > 0; --frames, ++input.frameCount) {
            DoAwb(awb, &input, &output);
        }
    }

    // The tint after the gains.
    Tint Balanced(Tint tint) const {
        return {tint.r * output.gains.r / output.gains.gr, tint.b * output.gains.b / output.gains.gb};
    }

    std::vector<IspAwbBlock> blocks{kIspAwbMaxBlocksAcross * kIspAwbMaxBlocksDown};
    AwbContext* awb = nullptr;
    AwbInputParam input{};
    AwbOutputParam output{};
    AwbControlWords control{.run = 1};
};

}  // namespace vemo::test
