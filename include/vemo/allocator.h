/*
 * Contiguous memory that the upper layer provides for an engine's own buffers.
 *
 * This record is taken by the camera (VemoCameraOpen's CameraOpenAttr), the ISP's table loader
 * (IspMLoadSetMemAllocator), the ISP's channels (VemoVpeCreateIspInstance) and video input (Vemo_VIF_GroupSetConfig,
 * which never uses it). Other engines take a record of their own, with other fields: the JPEG decoder
 * JpdMemAllocatorCallbacks (<vemo/jpd.h>), the scaler SclMemAllocatorCallbacks (<vemo/scaler_support.h>), the video
 * codec CodecMemAllocatorCallbacks (<vemo/codec.h>). The display's create calls take a pointer that they do not use.
 * The rest work in the caller's buffers, or allocate through the platform layer (CamOsDirectMemAlloc).
 */
#ifndef VEMO_ALLOCATOR_H
#define VEMO_ALLOCATOR_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* Addresses are bus addresses. The callbacks may sleep. */
typedef struct MemAllocatorCallbacks {
    s32 (*alloc)(u32 userId, const char* name, u32 size, u64* address); /* 0 for success */
    s32 (*free)(u32 userId, u64 address);
    void* (*map)(u64 address, u32 size, u8 cached);
    void (*unmap)(void* memory);
    s32 (*flush)(void* memory, u32 size);
} MemAllocatorCallbacks;
VEMO_ASSERT_SIZE32(MemAllocatorCallbacks, 20);

VEMO_END_DECLS

#endif
