#include "vcodec/family.h"

constinit u32 clk_gating = 1;

namespace vemo::vcodec {

constinit std::array<VenLogFilter, static_cast<size_t>(LogRow::Count)> ven_log_filters{{
    {0, "khe", kLogWarning},   {1, "kfe", kLogWarning},   {2, "sys", kLogWarning},     {3, "jpeg", kLogWarning},
    {4, "jpeg", kLogWarning},  {5, "jios", kLogWarning},  {6, "jops", kLogWarning},    {7, "jdev", kLogWarning},
    {8, "jctx", kLogWarning},  {9, "jenc", kLogWarning},  {10, "wrap", kLogWarning},   {12, "dbg", kLogWarning},
    {12, "vapi", kLogWarning}, {13, "vfun", kLogWarning}, {14, "fwcmd", kLogWarning},  {15, "prod", kLogWarning},
    {16, "vdev", kLogWarning}, {17, "ut", kLogWarning},   {18, "vcodec", kLogWarning}, {19, "vdec", kLogWarning},
}};

constinit Atomic<s32> ven_mem_allc_release_cnt;

bool HeaderMatches(LogRow row, const VencParamHeader& header, u32 size, u32 version) {
    if (header.size == size && header.version == version) {
        return true;
    }
    VEN_ERROR(row, "The parameter size:(%u vs %u) version:(%u vs %u) does not match", header.size, size, header.version,
              version);
    return false;
}

}  // namespace vemo::vcodec
