#pragma once

#include <vemo/types.h>

#include "vcodec/log.h"

namespace vemo::vcodec {

// The result of every operation of the VPU host library. The exported functions translate it into their own codes.
enum RetCode : u32 {
    RETCODE_SUCCESS = 0,
    RETCODE_FAILURE = 1,
    RETCODE_INVALID_HANDLE = 2,
    RETCODE_INVALID_PARAM = 3,
    RETCODE_INVALID_COMMAND = 4,
    RETCODE_ROTATOR_STRIDE_NOT_SET = 6,
    RETCODE_INVALID_FRAME_BUFFER = 8,
    RETCODE_INSUFFICIENT_FRAME_BUFFERS = 9,
    RETCODE_INVALID_STRIDE = 10,
    RETCODE_WRONG_CALL_SEQUENCE = 11,
    RETCODE_CALLED_BEFORE = 12,
    RETCODE_NOT_INITIALIZED = 13,
    RETCODE_USERDATA_BUF_NOT_SET = 14,
    RETCODE_MEMORY_ACCESS_VIOLATION = 15,
    RETCODE_VPU_RESPONSE_TIMEOUT = 16,
    RETCODE_INSUFFICIENT_RESOURCE = 17,
    RETCODE_NOT_FOUND_BITCODE_PATH = 18,
    RETCODE_NOT_SUPPORTED_FEATURE = 19,
    RETCODE_QUERY_FAILURE = 24,
    RETCODE_QUEUEING_FAILURE = 25,
    RETCODE_VPU_STILL_RUNNING = 26,
    RETCODE_REPORT_NOT_READY = 27,
    RETCODE_VLC_BUF_FULL = 28,
    RETCODE_INSTANCE_REFUSED = 29,
    RETCODE_FIRMWARE_REFUSED = 30,
    RETCODE_SEQUENCE_ERROR = 31,
};

inline RetCode RefuseParameter(LogRow row, const char* function, u32 line) {
    VEN_ERROR(row, "[%s:%u] RETURN ERR", function, line);
    return RETCODE_INVALID_PARAM;
}

}  // namespace vemo::vcodec

// Reports where an argument was refused, and gives RETCODE_INVALID_PARAM.
#define VPU_REFUSE(row) ::vemo::vcodec::RefuseParameter(row, __func__, __LINE__)
