// The statistics and the colour separation of sensors with infrared pixels.
#include "isp/hal/statistics.h"
#include "isp/hal/vantor6/fields.h"
#include "isp/hal/vantor6/handle.h"

namespace vemo::isp {
namespace {

// Programs the infrared sensor blocks through a single register bank, the handle's rgbir bank. The
// setters write their values straight into register fields and keep no copy, so reading the window
// back means reading the hardware. Setter and getter of the window walk the same table, which ties
// each struct member to its field. Enables, window and attributes lie in separate registers, so
// they can be set in any order.
constexpr Flag kSeparationEnable{Offset(0x00), Bit(0)};
constexpr Flag kRemosaicEnable{Offset(0x00), Bit(1)};
constexpr Flag kSamplingEnable{Offset(0x00), Bit(3)};
constexpr Flag kHistogramEnable{Offset(0x00), Bit(4)};
constexpr Flag kMonitorEnable{Offset(0x00), Bit(5)};
constexpr Field<> kFirstCurveStep{Offset(0x08), LowBits(4)};
constexpr Field<> kFirstRatio{Offset(0x0C), LowBits(12)};
constexpr Field<> kThreshold{Offset(0x32), LowBits(12)};
constexpr Field<> kMode{Offset(0x32), Bits{12, 15}};

struct WindowField {
    u16 RgbIrWindow::*value;
    Field<> field;
};
// Both directions use this table, so a new window member needs just one more row here. Some rows
// share a register as low and high byte; both rows must stay, or half of that register would go
// unset.
constexpr WindowField kWindowFields[] = {
    {&RgbIrWindow::x, {Offset(0x44), kCoordinate}},
    {&RgbIrWindow::y, {Offset(0x46), kCoordinate}},
    {&RgbIrWindow::blockLastColumn, {Offset(0x48), kLowByte}},
    {&RgbIrWindow::blockLastLine, {Offset(0x48), kHighByte}},
    {&RgbIrWindow::firstColumn, {Offset(0x4A), kLowByte}},
    {&RgbIrWindow::firstRow, {Offset(0x4A), kHighByte}},
    {&RgbIrWindow::lastColumn, {Offset(0x4C), LowBits(7)}},
    {&RgbIrWindow::lastRow, {Offset(0x4C), kHighByte}},
    {&RgbIrWindow::normaliser, {Offset(0x4E)}},
};

}  // namespace

// Switches the four blocks in one write to their common register. The monitor bit lies in the same
// register and is left out, so its state is not decided here.
void ISP_RGBIR_StatsEnable(IspHalHandle& hal, bool enable) {
    hal.rgbir.Set(kSeparationEnable(enable) | kRemosaicEnable(enable) | kSamplingEnable(enable) |
                  kHistogramEnable(enable));
}

// Sets the bit and offers no way to clear it; ISP_RGBIR_StatsEnable(false) does not touch it
// either.
void ISP_RGBIR_SetMonitorEnable(IspHalHandle& hal) {
    hal.rgbir.Set(kMonitorEnable, true);
}

void ISP_RGBIR_SetWins(IspHalHandle& hal, const RgbIrWindow& window) {
    for (const auto& [value, field] : kWindowFields) {
        hal.rgbir.Set(field, window.*value);
    }
}

RgbIrWindow ISP_RGBIR_GetWins(IspHalHandle& hal) {
    RgbIrWindow window{};
    for (const auto& [value, field] : kWindowFields) {
        window.*value = hal.rgbir.Get(field);
    }
    return window;
}

void ISP_RGBIR_SetAttr(IspHalHandle& hal, const RgbIrAttr& attr) {
    hal.rgbir.Set(kMode(attr.mode) | kThreshold(attr.threshold));
    // A curve step has four bits, so it runs from 0 to 15; a ratio below has twelve and runs to
    // 4095.
    SetRow(hal.rgbir, {kFirstCurveStep, kNibbles}, attr.curveStep);
    SetRow(hal.rgbir, {kFirstRatio}, attr.ratio);
}

}  // namespace vemo::isp
