/* What the files of the companion module share. */
#pragma once

#include <linux/device.h>
#include <linux/module.h>
#include <linux/spinlock.h>

#include <platform/device.h>
#include <platform/nodes.h>

#include "compat.h"

/* The module last named to CamSetClientModule. */
extern struct module* clientModule;

/* The device that owns the contiguous memory. */
extern struct device* dmaDevice;

/* At unload: frees, with a warning, the contiguous memory that the driver has not given back. */
void ReleaseDirectBlocks(void);

int MapBus(void);
void UnmapBus(void);
int CreateSharedClass(void);
void DestroySharedClass(void);

/* A device with the sysfs files that the driver has added to it. */
struct CamDevice {
    struct device* device;
    struct list_head files;
};

/* What a reader of nodes may see (reader.c). */
struct CamReaderRights {
    bool kernelAddresses;
    bool busAddresses;
    bool kernelLog;
};

/* The rights of the task that calls, on the credentials that it holds now. */
struct CamReaderRights CamReaderRightsOfCaller(void);

/* A task that runs a /proc show, judged meanwhile by the rights of whoever opened the file. */
struct CamShowingTask {
    struct list_head link;
    struct task_struct* task;
    struct CamReaderRights rights;
};

void CamReaderShowBegin(struct CamShowingTask* showing, const struct CamReaderRights* opener);
void CamReaderShowEnd(struct CamShowingTask* showing);

/* Frees the records of sysfs files whose directory is gone. */
void FreeSysfsFiles(struct list_head* files);

static inline struct device_node* KernelNode(const CamDeviceNode* node) {
    return (struct device_node*)node;
}

wait_queue_head_t* KernelWaitQueue(CamOsWaitQueue* queue);

/* Jiffies that last at least that long, however much of the current one has passed. */
unsigned long AtLeastJiffies(u32 milliseconds);

/*
 * The interface promises that a zeroed lock, queue or timer is ready for use. The kernel's are not, so each has a
 * `ready` flag beside it and is set up by whoever uses it first.
 */
extern spinlock_t firstUseLock;

#define ON_FIRST_USE(object, setUp)                          \
    do {                                                     \
        if (unlikely(!smp_load_acquire(&(object)->ready))) { \
            unsigned long irqFlags;                          \
            spin_lock_irqsave(&firstUseLock, irqFlags);      \
            if (!(object)->ready) {                          \
                setUp;                                       \
                smp_store_release(&(object)->ready, true);   \
            }                                                \
            spin_unlock_irqrestore(&firstUseLock, irqFlags); \
        }                                                    \
    } while (0)

#define ASSERT_FITS(inner, opaque)                                                               \
    _Static_assert(sizeof(inner) <= sizeof(opaque) && __alignof__(inner) <= __alignof__(opaque), \
                   #opaque " is too small")

#define ASSERT_SAME(ours, kernels) _Static_assert((ours) == (kernels), #ours " is not the kernel's value")
