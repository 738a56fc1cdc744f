// The MLOAD engine. With a null `cmdq` the CPU does the work at once. Results are 0 or -1.
#pragma once

#include <vemo/isp_cmdq.h>

#include <array>

#include "mload/hal/tables.h"

namespace vemo::mload {

// Starts the load of every dirty table. Fails when there was none to load.
s32 ISP_MLoadApply(IspCmdqIF* cmdq, IspMloadCfg& config);

// An SRAM entry holds at most three words.
using Entry = std::array<u16, 3>;

// Reads an entry of `entryBytes` back, by the CPU. Fails for an id without a table.
s32 MLoadRead(u32 entryBytes, u32 sramId, u32 index, Entry& entry);

// A queue waits for itself; the CPU tries `polls` times, a microsecond apart.
s32 ISP_WaitMloadIdle(IspCmdqIF* cmdq, u32 polls);
// The CPU cannot see the interrupt, which its handler clears: it waits for idle, and fails.
s32 ISP_WaitMloadIntrDone(IspCmdqIF* cmdq, u32 polls);
s32 ISP_EnableMloadIntr(IspCmdqIF* cmdq, bool enable);

// The scaler of this chip has no tables, so each of its operations fails.
struct NoScalerTables {
    template <typename... Arguments>
    constexpr s32 operator()(const Arguments&...) const {
        return -1;
    }
};
inline constexpr NoScalerTables SCL_MLoadTableShadSet, SCL_MLoadApply, SCL_WaitMloadIdle, SCL_WaitMloadIntrDone,
    SCL_EnableMloadIntr, DrvScl_MLoadRead, DrvScl_MLoadDump;

}  // namespace vemo::mload
