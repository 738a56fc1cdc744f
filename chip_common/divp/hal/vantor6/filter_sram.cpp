// DIVP's filter coefficients. As with the scaler's, only the rows given here are the chip's own.
#include "divp/hal/engine.h"
#include "divp/hal/vantor6/writer.h"
#include "vpe/hal/vantor6/filter_tables.h"

namespace vemo::divp {
namespace {

using namespace vpe;

constexpr std::initializer_list<KnownRow> kVerticalRows{
    {0, {0x3D, 0x00, 0xE1, 0x83, 0x02}},
    {32, {0x26, 0xF6, 0x60, 0x85, 0x04}},
    {63, {0x15, 0xD8, 0xB0, 0x06, 0x0A}},
};
constexpr std::initializer_list<KnownRow> kHorizontalRows{
    {0, {0x39, 0x14, 0x91, 0x03, 0x02}},
    {32, {0x21, 0x08, 0x51, 0x05, 0x03}},
    {63, {0x10, 0xE2, 0x00, 0x87, 0x07}},
};
constexpr CoefficientSet kVerticalFilter = MakeCoefficientSet(kMitchell, kVerticalRows);
constexpr CoefficientSet kHorizontalFilter = MakeCoefficientSet(kMitchell, kHorizontalRows);

constexpr u16 WordOf(u8 low, u8 high) {
    return static_cast<u16>(low | high << 8);
}

// Past the Writer, so that these 900 writes stay out of the register trace.
void _HAL_DIVP_SetHvspSram(const CoefficientSet& filter, const hvsp::Axis& axis, const char* direction) {
    DIVP_TRACE_STEP();
    constexpr Bank kBank = HvspBank(kPort);
    u32 row = axis.firstSramRow;
    for (const CoefficientRow& bytes : filter) {
        const u16 low = WordOf(bytes[0], bytes[1]);
        const u16 middle = WordOf(bytes[2], bytes[3]);
        const u16 high = bytes[4];
        DIVP_MESSAGE("[%sSP] Val12:%hx\n", direction, low);
        DIVP_MESSAGE("[%sSP] Val34:%hx\n", direction, middle);
        DIVP_MESSAGE("[%sSP] Val5:%hx\n", direction, high);

        kBank.Set(hvsp::kSramAccess, true);
        kBank.Set(hvsp::kSramRow, row++);
        kBank.Set(hvsp::kSramDataLow.Low(), low);
        kBank.Set(hvsp::kSramDataLow.High(), middle);
        kBank.Set(hvsp::kSramDataHigh, high);
        kBank.Set(hvsp::kSramWrite);
        kBank.Set(hvsp::kSramAccess, false);
    }
}

}  // namespace

// The SRAM takes writes only while the port has its clock.
void HAL_DIVP_HvspInit() {
    Writer writer;
    const bool wasGated = CropBank(kPort).Get(crop::kPortGated);
    writer.Crop().Set(crop::kPortGated, false);
    _HAL_DIVP_SetHvspSram(kVerticalFilter, hvsp::kVertical, "V");
    _HAL_DIVP_SetHvspSram(kHorizontalFilter, hvsp::kHorizontal, "H");
    writer.Crop().Set(crop::kPortGated, wasGated);
}

}  // namespace vemo::divp
