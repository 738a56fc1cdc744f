// Auto-exposure in a closed loop with a linear, clipping, rolling-shutter sensor. Two frames pass between the one in
// which an exposure is chosen and the one that shows it.
#pragma once

#include <vemo/ae_control.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <numbers>

#include "tests/tuning/store_rig.h"

namespace vemo::test {

inline constexpr u32 kLineNs = 29630;

inline AeSensorLimits TypicalSensor() {
    return {
        .minShutterUs = 1,
        .minSensorGain = 1024,
        .shortMinShutterUs = 1,
        .shortMinSensorGain = 1024,
        .lineNs = kLineNs,
        .shortLineNs = kLineNs,
        .maxIspGain = 16383,
        .maxShutterUs = 33333,
        .maxSensorGain = 64 * 1024,
        .shortMaxShutterUs = 3333,
        .shortMaxSensorGain = 64 * 1024,
    };
}

class AeCamera {
public:
    explicit AeCamera(CfgDbgBuf* store, AeSensorLimits limits = TypicalSensor()) {
        input.histogram = _histogram;
        input.irHistogram = _irHistogram;
        input.statistics = _cells;
        input.gridWidth = input.gridHeight = kIspAeBlocksAcross;
        input.control = &control;
        input.frameRate = 30;
        output.fNumber = 18;
        ae = AeInit(store, &limits, &input, &output);
        _inFlight.assign(kDelayFrames, output);
    }
    AeCamera(const AeCamera&) = delete;
    ~AeCamera() { AeRelease(ae); }

    AeFuncPtr* operator->() { return AeOperations(ae); }

    // Sets the light so that grey is well exposed by this shutter at 1x and f/1.8.
    void LightFor(double shutterUs) { _neededUs = shutterUs; }

    // The exposure that was last chosen, as a shutter at 1x.
    static double Product(const AeExposureValues& values) {
        return values.shutterUs * (values.sensorGain / 1024.0) * (values.ispGain / 1024.0);
    }

    void Capture() {
        _inFlight.push_back(output);
        Expose(_inFlight.front());
        _inFlight.pop_front();
        input.longExposure = output.longExposure;
        input.shortExposure = output.shortExposure;
        input.fNumber = output.fNumber;
        input.previousLuma = output.luma;
    }

    void Run(u32 frames = 1) {
        for (; frames > 0; --frames) {
            Capture();
            DoAe(ae, &input, &output);
        }
    }

    AeContext* ae = nullptr;
    AeInputParam input{};
    AeOutputParam output{};
    AeControlWords control{.run = 1};
    // Relative to grey, by column and row. The default is a ramp around it.
    std::function<double(u32, u32)> reflectance = [](u32 column, u32 row) { return 0.5 + (column + row) / 62.0; };
    double flickerHz = 0;
    double flickerDepth = 0.5;  // of the lamp's light that comes and goes
    double infrared = 0;        // relative to the visible light

private:
    static constexpr u32 kDelayFrames = 2;
    static constexpr u32 kPixelsPerCell = 33;

    // The mean of 1 + depth cos(wt) over the time that a row is exposed.
    double Lamp(double endSeconds, double seconds) const {
        const double w = 2 * std::numbers::pi * flickerHz;
        if (w == 0) {
            return 1;
        }
        return 1 + flickerDepth * (std::sin(w * endSeconds) - std::sin(w * (endSeconds - seconds))) / (w * seconds);
    }

    void Expose(const AeOutputParam& chosen) {
        const AeExposureValues& values = chosen.longExposure;
        const double shutterUs = std::max(1000ull * values.shutterUs / kLineNs, 1ull) * kLineNs / 1000.0;
        const double level =
            47 * Product(values) / values.shutterUs * shutterUs / _neededUs * std::pow(18.0 / chosen.fNumber, 2);
        const double frameSeconds = (input.frameRate < 3000 ? 1.0 : 1000.0) / std::max(input.frameRate, 1u);
        std::ranges::fill(_histogram, 0);
        std::ranges::fill(_irHistogram, 0);
        for (u32 row = 0; row < kIspAeBlocksDown; ++row) {
            const double lamp = Lamp(_seconds + row * 0.001, shutterUs / 1e6);
            for (u32 column = 0; column < kIspAeBlocksAcross; ++column) {
                const double light = level * lamp * reflectance(column, row);
                const u8 y = std::min(light + 0.5, 255.0);
                _cells[row * kIspAeBlocksAcross + column].y = y;
                _histogram[y / 2] += kPixelsPerCell;
                _irHistogram[static_cast<u8>(std::min(light * infrared * 1024 / values.ispGain, 255.0))] +=
                    kPixelsPerCell;
            }
        }
        _seconds += frameSeconds;
    }

    IspAeBlock _cells[kIspAeBlocksAcross * kIspAeBlocksDown] = {};
    u16 _histogram[AE_HISTOGRAM_BINS] = {};
    u16 _irHistogram[kIspHistogramBins] = {};
    std::deque<AeOutputParam> _inFlight;
    double _neededUs = 5000;
    double _seconds = 0;
};

}  // namespace vemo::test
