#include "vcodec/drv/platform/reserved_hooks.h"

#include <vemo/codec.h>

#include "vcodec/log.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Vcodec;

}  // namespace

s32 drv_codec_init() {
    return -1;
}

s32 drv_codec_deinit() {
    return -1;
}

void codec_module_func_reserve() {
    VEN_WARN(LogRow::Sys, "reserve function for build");
}

void vcodec_common_func_reserve() {
    VEN_WARN(LogRow::Sys, "reserve function for build");
}

s32 VEMO_VCODEC_Init() {
    if (drv_codec_init() != 0) {
        VEN_WARN(kLog, "[%s %d]", __func__, __LINE__);
    }
    return VEMO_CODEC_ERR_NOT_SUPPORT;
}

s32 VEMO_VCODEC_Deinit() {
    if (drv_codec_deinit() != 0) {
        VEN_WARN(kLog, "[%s %d]", __func__, __LINE__);
    }
    return VEMO_CODEC_ERR_NOT_SUPPORT;
}

}  // namespace vemo::vcodec
