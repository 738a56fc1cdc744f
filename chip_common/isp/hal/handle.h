// The register handle, which the driver holds for each open ISP. Only the register layer sees inside it.
#pragma once

#include <vemo/isp_cmdq.h>
#include <vemo/isp_handle.h>

namespace vemo::isp {

// Null when memory is short.
IspHalHandle* HalIsp_Init();
void HalIsp_Deinit(IspHalHandle* hal);
// Answers the previous writer.
IspCmdqIF* HalIsp_ChangeCmdqIF(IspHalHandle& hal, IspCmdqIF* cmdq);

}  // namespace vemo::isp
