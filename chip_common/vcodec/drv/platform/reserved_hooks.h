// Entry points that the codec's build keeps for other chips of the family. None of them does anything on this one.
#pragma once

#include <platform/os.h>

namespace vemo::vcodec {

// Answer -1: the VPU is started by the first device creation, not by a driver hook.
s32 drv_codec_init();
s32 drv_codec_deinit();
void codec_module_func_reserve();
void vcodec_common_func_reserve();

// Answer 8 after the hook has refused. Nothing calls them.
s32 VEMO_VCODEC_Init();
s32 VEMO_VCODEC_Deinit();

// The clocks take their source from the rate alone, so there is nothing to look up or switch.
constexpr s32 venc_get_resource_clk() {
    return 0;
}

constexpr s32 venc_set_source_clk() {
    return 0;
}

}  // namespace vemo::vcodec
