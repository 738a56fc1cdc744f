// Messages of the ISP stack, each under its bit of the mask in <vemo/isp_log.h>.
#pragma once

#include <vemo/isp_log.h>

#include "base/log.h"

#define ISP_LOG(bits, ...) VEMO_LOG_IF((IspLogGetEn() & (bits)) != 0, __VA_ARGS__)
#define ISP_INFO(...) ISP_LOG(kIspLogInfo, __VA_ARGS__)
#define ISP_ERROR(...) ISP_LOG(kIspLogError, __VA_ARGS__)
#define ISP_DEBUG(...) ISP_LOG(kIspLogDebug, __VA_ARGS__)
// For a message that user space can cause at will.
#define ISP_LOG_LIMITED(bits, ...) VEMO_LOG_LIMITED_IF((IspLogGetEn() & (bits)) != 0, __VA_ARGS__)
// Through a Printer that the caller chose.
#define ISP_LOG_THROUGH(printer, bits, ...) VEMO_LOG_THROUGH_IF(printer, (IspLogGetEn() & (bits)) != 0, __VA_ARGS__)

// For a failure that has no message of its own.
#define ISP_ERROR_HERE() ISP_ERROR("%s, line:%d error!\n", __func__, __LINE__)
