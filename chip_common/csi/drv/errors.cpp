// Counting what the receivers find wrong with their input.
#include "csi/drv/driver.h"
#include "csi/hal/mac.h"

namespace vemo::csi {
namespace {

// By status bit.
constexpr std::array<const char*, kErrorCount> kErrorNames = {
    "ERR_INT_DT",        "ERR_INT_PA_LENS",    "ERR_INT_PH_LENS", "ERR_INT_ECC_ONEBIT", "ERR_INT_FRAME_START",
    "ERR_INT_FRAME_END", "ERR_INT_ECC_TWOBIT", "ERR_INT_CRC",     "ERR_INT_PA_WC_EQ0",  "ERR_INT_RAW10_LENS",
    "ERR_INT_CON_FE",    "ERR_INT_CON_FS",     "ERR_INT_LE",      "ERR_INT_LS",         "ERR_INT_OVERRUN",
};

constinit std::array<std::array<u32, kErrorCount>, kPadCount> gErrorCounts{};

}  // namespace

void Drv_CSIISR(u32 pad) {
    const std::optional<Receiver> receiver = ReceiverOf(pad);
    if (!receiver) {
        return;
    }
    const u32 errors = HalCsiMac_GetErrorIntStatus(*receiver);
    HalCsiMac_MaskErrorInt(*receiver, errors);
    for (u32 error = 0; error < kErrorCount; ++error) {
        gErrorCounts[pad][error] += Bit(error).Get(errors);
    }
    HalCsiMac_ClearErrorInt(*receiver, errors);
}

void Drv_CSIIntShow(u32 pad, PageWriter& page) {
    for (u32 error = 0; error < kErrorCount; ++error) {
        page.Printf("%s            : %d\n", kErrorNames[error], gErrorCounts[pad][error]);
    }
    page.Append("\n");
}

}  // namespace vemo::csi
