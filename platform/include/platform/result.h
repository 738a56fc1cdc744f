/* Result codes of the platform layer. Functions that hand out an object answer NULL on failure. */
#ifndef PLATFORM_RESULT_H
#define PLATFORM_RESULT_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* What the CamOs* functions answer. */
enum {
    CAM_OS_OK = 0,
    CAM_OS_FAIL = -1,
    CAM_OS_TIMEOUT = -4,
    CAM_OS_RESOURCE_BUSY = -5,
    CAM_OS_INTERRUPTED = -6,
};

/* The kernel's error numbers. Device functions and node handlers answer them negated. */
enum {
    CAM_EPERM = 1,
    CAM_ENOENT = 2,
    CAM_EINTR = 4,
    CAM_EIO = 5,
    CAM_ENXIO = 6,
    CAM_EBADF = 9,
    CAM_EAGAIN = 11,
    CAM_ENOMEM = 12,
    CAM_EFAULT = 14,
    CAM_EBUSY = 16,
    CAM_EEXIST = 17,
    CAM_ENODEV = 19,
    CAM_EINVAL = 22,
    CAM_ENOTTY = 25,
    CAM_ENOSPC = 28,
    CAM_EPIPE = 32,
    CAM_ERANGE = 34,
    CAM_EBADFD = 77,
    CAM_ETIMEDOUT = 110,
    CAM_ERESTARTSYS = 512,
};

VEMO_END_DECLS

#endif
