#include "jpd/jpeg/error.h"

#include "base/log.h"

namespace vemo::jpd {

Error JPEG_TraceErr(Error error) {
    CamOsPrintf("%s:ERROR= %d\n", __func__, static_cast<s32>(error));
    return error;
}

}  // namespace vemo::jpd
