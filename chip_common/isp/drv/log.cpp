// The log mask and the record of time stamps.
#include "isp/log.h"

#include "base/time_record.h"

using namespace vemo;

namespace {

constinit LogMask gLogMask{kIspLogInfo | kIspLogError};
constinit TimeRecord gTimeRecord;

}  // namespace

void IspLogSetEn(u32 bits, u32 enable) {
    gLogMask.Switch(bits, enable != 0);
}

u32 IspLogGetEn() {
    return gLogMask.Get();
}

void IspLogPrintTimeStamp(const char* text) {
    if (gLogMask.Has(kIspLogTimeRecord)) {
        gTimeRecord.Stamp(text);
    } else if (gLogMask.Has(kIspLogTimeStamp)) {
        TimeRecord::PrintStamp(text);
    }
}

void IspLogPrintTimeRec() {
    gTimeRecord.Drain([](std::string_view record) { CamOsPrintf("%s", record.data()); });
}
