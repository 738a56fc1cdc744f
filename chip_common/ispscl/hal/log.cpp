#include "ispscl/hal/log.h"

#include "base/time_record.h"

namespace vemo::ispscl {
namespace {

constinit LogMask gLogMask{kLogInfo | kLogWarning | kLogTrace};
constinit TimeRecord gTimeRecord;

}  // namespace

u32 IspSclLogGetEn() {
    return gLogMask.Get();
}

u32 IspSclLogSetEn(u32 bits, bool on) {
    return gLogMask.Switch(bits, on);
}

void IspSclLogPrintTimeStamp(const char* tag) {
    if (gLogMask.Has(kLogTimeRecord)) {
        gTimeRecord.Stamp(tag);
    } else if (gLogMask.Has(kLogTimeStamps)) {
        TimeRecord::PrintStamp(tag);
    }
}

// A console may cut a long message, so the end of one is printed again, with a little overlap.
void IspSclLogPrintTimeRec() {
    constexpr size_t kLongestMessage = 255;
    constexpr size_t kRepeatFrom = 251;
    gTimeRecord.Drain([](std::string_view record) {
        CamOsPrintf("%s", record.data());
        VEMO_LOG_IF(record.size() > kLongestMessage, "%s", record.data() + kRepeatFrom);
    });
}

}  // namespace vemo::ispscl
