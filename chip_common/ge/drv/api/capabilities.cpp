#include <cstring>

#include "base/caller.h"
#include "ge/drv/api/settings.h"
#include "ge/drv/messages.h"
#include "ge/drv/surfaces.h"

namespace vemo::ge {
namespace {

template <typename Answer>
Status Hand(const Answer& answer, const char* name, void* record, u32 size, Caller caller = {}) {
    if (size != sizeof answer) {
        GE_API_PRINT("[%s] ERROR, invalid input structure size :%d on %s\n", caller.function, size, name);
        return Status::BadParameter;
    }
    std::memcpy(record, &answer, sizeof answer);
    return Status::Ok;
}

// A format that the engine lacks gets the widest alignment, and is no failure.
Status AnswerAlignment(const ChipProperties& chip, GfxAlignCaps& query, Caller caller = {}) {
    FormatCaps caps;
    KDrv_GE_GetFmtCaps(query.format, query.use, caps);
    switch (query.kind) {
    case GFX_ALIGN_BUFFER:
        query.addressAlignment = caps.addressAlignment;
        query.pitchAlignment = caps.pitchAlignment;
        return Status::Ok;
    case GFX_ALIGN_MULTI_PIXEL:
        query.addressAlignment = caps.multiPixelAlignment;
        query.pitchAlignment = caps.multiPixelAlignment;
        if (!chip.multiPixelCaps.supported) {
            GE_API_PRINT("[%s] not support multi-pixel mode\n", caller.function);
            return Status::BadParameter;
        }
        return Status::Ok;
    default:
        GE_API_PRINT("[%s] not support GFX format capability case: %d\n", caller.function, query.kind);
        return Status::Ok;
    }
}

}  // namespace

Status KApi_GFX_GetGECaps_U02(InstancePrivate& self, u32 id, void* record, u32 size) {
    const ChipProperties& chip = *self.chip;
    switch (id) {
    case GFX_CAP_MULTI_PIXEL:
        return Hand(chip.multiPixelCaps, "GFX_CapMultiPixelInfo", record, size);
    case GFX_CAP_DOWN_SCALE:
        return Hand(chip.downScaleCaps, "GFX_BLT_DownScaleInfo", record, size);
    case GFX_CAP_DFB_BLENDING:
        return Hand(KDrv_GE_QueryDFBBldCaps(), "GFX_CAP_DFB_BLENDING", record, size);
    case GFX_CAP_FORMAT:
        return size < sizeof(GfxAlignCaps) ? Status::BadParameter
                                           : AnswerAlignment(chip, *static_cast<GfxAlignCaps*>(record));
    case GFX_CAP_SWITCH:
        return Hand(chip.reportedSwitch, "KX_BOOL", record, size);
    default:
        GE_API_PRINT("[%s]not support GFX capability case: %d\n", __func__, id);
        return Status::BadParameter;
    }
}

}  // namespace vemo::ge
