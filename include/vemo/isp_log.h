/* The log switches that gate every message of the ISP stack. All calls are safe in any context. */
#ifndef VEMO_ISP_LOG_H
#define VEMO_ISP_LOG_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* Bits of the log mask. It starts as kIspLogInfo | kIspLogError. */
enum IspLogMask {
    kIspLogInfo = 0x01,
    kIspLogError = 0x02, /* warnings too */
    kIspLogTimeStamp = 0x04,
    kIspLogDebug = 0x08,
    kIspLogRegisterImage = 0x10, /* the middleware's trace of applied blocks */
    kIspLogTimeRecord = 0x40,    /* time stamps go into a 512-byte record instead of the log */
};

/* Sets (enable != 0) or clears the given bits of the mask. */
void IspLogSetEn(u32 bits, u32 enable);

/* Returns the mask. */
u32 IspLogGetEn(void);

/* Prints or records `text` behind the monotonic time in microseconds, if either time-stamp bit is set. */
void IspLogPrintTimeStamp(const char* text);

/* Prints the recorded time stamps and empties the record. */
void IspLogPrintTimeRec(void);

VEMO_END_DECLS

#endif
