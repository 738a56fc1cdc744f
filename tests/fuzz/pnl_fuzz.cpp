// Any unified record, with any DSI and MCU tables.
// Build: COMPONENTS pnl RUNS 3000 MAX_LEN 1024
#include <fuzzer/FuzzedDataProvider.h>

#include "tests/pnl/panels.h"

using namespace vemo;
using namespace vemo::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Board board;
    board.chip.Add<sim::Panel>();
    board.Load();

    const auto dsiTable = input.ConsumeBytes<u8>(input.ConsumeIntegralInRange(0, 400));
    std::vector<u32> mcuTable(input.ConsumeIntegralInRange(0, 17));
    for (u32& word : mcuTable) {
        word = input.ConsumeBool() ? input.ConsumeIntegral<u32>() : VEMO_PNL_MCU_DELAY + input.ConsumeBool();
    }
    VemoPnlUnifiedParamConfig config{};
    // Raw bytes land on the pointers and sizes too, so the real tables must be put in afterwards.
    // An input that runs out leaves the rest zero.
    input.ConsumeData(&config, sizeof config);
    // Folds the type to below 20: 23 becomes 3.
    config.enLinkType %= 20;
    config.flags.bMcuConfigFlag = config.flags.bMipiDsiFlag = true;
    // A frame rate of zero, which a short input also gives, is replaced by a whole known link, and
    // the link type has to change with it.
    if (config.dsi.link.u16Fps == 0) {
        config.enLinkType = VEMO_PNL_LINK_MIPI_DSI;
        config.dsi.link = kDsiLink;
    }
    config.dsi.pu8CmdBuf = dsiTable.data();
    config.dsi.u32CmdBufSize = static_cast<u32>(dsiTable.size());
    // One table serves as both command lists. Both vectors must outlive the calls below, which get
    // only pointers.
    config.mcu.pu32McuInitCmd = config.mcu.pu32McuAutoCmd = mcuTable.data();
    config.mcu.u32McuInitCmdNum = config.mcu.u32McuAutoCmdNum = static_cast<u32>(mcuTable.size());

    PnlCtxEntry* panel = CreatePanel(config.enLinkType);
    VemoPnlSetUnifiedParamConfig(panel, &config);
    VemoPnlGetUnifiedParamConfig(panel, &config);
    return 0;
}
