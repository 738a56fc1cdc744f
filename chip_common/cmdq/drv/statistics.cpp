#include "cmdq/drv/statistics.h"

#include "base/memory.h"
#include "base/time.h"

namespace vemo::cmdq {

constinit std::array<Statistics, kCmdqEngineCount> gDrvCmdqStatInfo{};

void DrvCmdqStatInit() {
    Clear(gDrvCmdqStatInfo);
}

void DrvCmdqStatClear(u32 engine) {
    Clear(gDrvCmdqStatInfo[engine]);
}

void DrvCmdqStatKickInfoPut(u32 engine, BusAddr writeAddress, u32 commands) {
    Statistics& statistics = gDrvCmdqStatInfo[engine];
    statistics.history[statistics.cursor] = {writeAddress, commands, MonotonicTime()};
    statistics.cursor = (statistics.cursor + 1) % Statistics::kHistoryLength;
}

}  // namespace vemo::cmdq
