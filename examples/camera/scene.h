// What the camera looks at: a colour chart on a grey wall, under a warm lamp.
#pragma once

#include <cmath>

#include "sim/image_sensor.h"

namespace camera {

// The chart fills the middle of the sensor's field. Both coordinates run from 0 to 1.
inline vemo::sim::ImageSensor::Light ChartInLamplight(double x, double y) {
    using Light = vemo::sim::ImageSensor::Light;
    constexpr Light kLamp{0.46, 0.6, 0.24};
    constexpr Light kWall{0.25, 0.25, 0.25};
    constexpr Light kCard{0.03, 0.03, 0.03};
    constexpr int kColumns = 6;
    constexpr int kRows = 3;
    constexpr Light kPatches[kRows][kColumns] = {
        {{0.45, 0.27, 0.2},
         {0.12, 0.2, 0.36},
         {0.1, 0.17, 0.06},
         {0.7, 0.22, 0.03},
         {0.14, 0.05, 0.18},
         {0.14, 0.5, 0.42}},
        {{0.03, 0.05, 0.34},
         {0.06, 0.32, 0.07},
         {0.46, 0.03, 0.04},
         {0.8, 0.62, 0.02},
         {0.5, 0.08, 0.32},
         {0.01, 0.27, 0.42}},
        {{0.9, 0.9, 0.9},
         {0.59, 0.59, 0.59},
         {0.36, 0.36, 0.36},
         {0.2, 0.2, 0.2},
         {0.09, 0.09, 0.09},
         {0.04, 0.04, 0.04}},
    };
    // Where the chart is, and how much of a patch's cell is the card around it.
    constexpr double kLeft = 0.26, kWidth = 0.48, kTop = 0.29, kHeight = 0.42, kMargin = 0.07;

    const double column = (x - kLeft) / kWidth * kColumns;
    const double row = (y - kTop) / kHeight * kRows;
    const auto onChart = [](double place, int cells) { return place > -kMargin && place < cells + kMargin; };
    const auto onPatch = [](double place) { return std::abs(place - std::round(place)) > kMargin; };

    Light surface = kWall;
    if (onChart(column, kColumns) && onChart(row, kRows)) {
        surface = onPatch(column) && onPatch(row) ? kPatches[static_cast<int>(row)][static_cast<int>(column)] : kCard;
    }
    return {surface.red * kLamp.red, surface.green * kLamp.green, surface.blue * kLamp.blue};
}

}  // namespace camera
