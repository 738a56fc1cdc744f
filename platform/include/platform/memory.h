/* Kernel memory, contiguous memory for the hardware, and copies to and from user space. */
#ifndef PLATFORM_MEMORY_H
#define PLATFORM_MEMORY_H

#include <platform/result.h>

VEMO_BEGIN_DECLS

/* Zeroed, 8-byte aligned memory of any size, or NULL. Thread context. Releasing NULL does nothing. */
void* CamOsMemAlloc(size_t size);
void* CamOsMemCalloc(size_t count, size_t size);
void CamOsMemRelease(void* block);

/* A cache of zeroed objects of one size. All objects go back before it is destroyed. Thread context. */
typedef struct CamOsMemCache CamOsMemCache;
CamOsMemCache* CamOsMemCacheCreate(const char* name, size_t objectSize);
void CamOsMemCacheDestroy(CamOsMemCache* cache);
void* CamOsMemCacheAlloc(CamOsMemCache* cache);
void CamOsMemCacheFree(CamOsMemCache* cache, void* object);

/* The CPU's physical address of bus address 0. */
#define CAM_OS_DRAM_BASE 0x20000000u

/*
 * Zeroed, page-aligned, contiguous memory, which the CPU maps uncached: on a board it is the kernel's coherent DMA
 * memory, and the host has no cache. So it needs neither CamOsMemFlush nor CamOsMemInvalidate, which do it no harm.
 * `physical` and `bus` may be NULL. Thread context.
 */
int CamOsDirectMemAlloc(const char* name, u32 size, void** virt, u32* physical, BusAddr* bus);
int CamOsDirectMemRelease(void* virt, u32 size);

/* The kernel address of a byte inside a block of CamOsDirectMemAlloc, or NULL. */
void* CamOsDirectMemPhysToVirt(u32 physical);

/* Maps physical memory that somebody else owns, or answers NULL. Thread context. */
void* CamOsPhyMemMap(u32 physical, u32 size, bool cached);
void CamOsPhyMemUnMap(void* virt, u32 size);

/* Writes the range back to memory and invalidates it. Any context. */
void CamOsMemFlush(const void* virt, u32 size);
/* Drops the range from the cache, before the CPU reads what the hardware wrote. Any context. */
void CamOsMemInvalidate(const void* virt, u32 size);

/* An address in the calling process. Only the two copies below may follow it. */
typedef struct CamUserMemory CamUserMemory;

/* Both answer the number of bytes NOT copied, and may sleep. A failed copy from user space zeroes the rest. */
size_t CamOsCopyFromUser(void* to, const CamUserMemory* from, size_t size);
size_t CamOsCopyToUser(CamUserMemory* to, const void* from, size_t size);

VEMO_END_DECLS

#endif
