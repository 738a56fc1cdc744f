// The log mask and the record of time stamps.
#include "isp/log.h"

#include <array>

#include "base/page_writer.h"
#include "base/sync.h"
#include "base/time.h"

using namespace vemo;

namespace {

constinit LogMask gLogMask{kIspLogInfo | kIspLogError};

// Always terminated. The interrupt stamps too.
struct TimeRecord {
    SpinLock lock;
    std::array<char, 512> text{};
    size_t fill = 0;
};
constinit TimeRecord gTimeRecord;

}  // namespace

void IspLogSetEn(u32 bits, u32 enable) {
    gLogMask.Switch(bits, enable != 0);
}

u32 IspLogGetEn() {
    return gLogMask.Get();
}

void IspLogPrintTimeStamp(const char* text) {
    if (!gLogMask.Has(kIspLogTimeStamp | kIspLogTimeRecord)) {
        return;
    }
    const unsigned long nowUs = static_cast<u32>(ToUs(MonotonicTime()));
    if (!gLogMask.Has(kIspLogTimeRecord)) {
        CamOsPrintf("\r\n%lu:%s", nowUs, text);
        return;
    }
    const Guard guard(gTimeRecord.lock);
    PageWriter room(std::span(gTimeRecord.text).subspan(gTimeRecord.fill));
    room.Printf("\r\n%lu:%s", nowUs, text);
    gTimeRecord.fill += room.Length();
}

void IspLogPrintTimeRec() {
    const Guard guard(gTimeRecord.lock);
    VEMO_LOG_IF(gTimeRecord.fill != 0, "%s", gTimeRecord.text.data());
    gTimeRecord.text.fill('\0');
    gTimeRecord.fill = 0;
}
