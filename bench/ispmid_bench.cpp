// Build: COMPONENTS ispmid SOURCES examples/demo_sensor/demo_sensor.c
#include "bench/harness/bench.h"
#include "tests/ispmid/pipeline_rig.h"

using namespace vemo;

namespace {

// Everything that a frame costs, from the VIF's interrupt to the sensor's next exposure.
void MeasureSteadyFrames(const char* name, bool realTime) {
    constexpr u32 kSettlingFrames = 24;
    constexpr u32 kFrames = 6;  // whole periods of the cadence, and of index mode
    test::Board board;
    test::Middleware middleware(board);
    test::LiveCamera camera(middleware, {.realTime = realTime, .resolution = kDemoSensor1920x1080, .dnrLevel = 2});
    camera.sensor.scene = [](double x, double y) {
        const double light = 0.05 + 0.3 * x * y;
        return sim::ImageSensor::Light{0.7 * light, light, 0.5 * light};
    };
    camera.SkipFrames(kSettlingFrames);
    bench::Measure({.name = name, .operations = kFrames, .budget = 1'500'000}, [&] { camera.SkipFrames(kFrames); });
}

}  // namespace

VEMO_BENCHMARK(FrameMode) {
    MeasureSteadyFrames("ispmid: a steady 1080p frame from memory", false);
}

VEMO_BENCHMARK(RealTime) {
    MeasureSteadyFrames("ispmid: a steady 1080p frame in real time", true);
}
