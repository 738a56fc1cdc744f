/* Interrupt handlers. */
#include <linux/hardirq.h>
#include <linux/interrupt.h>
#include <linux/mutex.h>

#include <platform/thread.h>

#include "companion.h"

/* Registers interrupt handlers through one adapter function, HandleIrq, which calls the caller's
   handler with its cookie. Each registration has a heap record on a list under a mutex. The kernel
   knows it by the record's address, the caller by interrupt number and cookie, so CamOsIrqFree
   searches the list to get from one to the other. Requesting and freeing may sleep and belong in
   process context. */
ASSERT_SAME(CAM_IRQF_TRIGGER_RISING, IRQF_TRIGGER_RISING);
ASSERT_SAME(CAM_IRQF_TRIGGER_FALLING, IRQF_TRIGGER_FALLING);
ASSERT_SAME(CAM_IRQF_SHARED, IRQF_SHARED);
ASSERT_SAME(CAM_IRQF_ONESHOT, IRQF_ONESHOT);

typedef struct IrqRequest {
    struct list_head link;
    u32 irq;
    CamOsIrqHandler handler;
    void* cookie;
} IrqRequest;

static LIST_HEAD(requests);
static DEFINE_MUTEX(requestsLock);

static irqreturn_t HandleIrq(int irq, void* context) {
    const IrqRequest* request = context;
    return IRQ_RETVAL(request->handler(irq, request->cookie) != CAM_IRQ_NONE);
}

int CamOsIrqRequest(u32 irq, CamOsIrqHandler handler, u32 flags, const char* name, void* cookie) {
    /* A shared line needs a cookie because the number alone would not tell its registrations apart
       when one is freed. */
    if (irq == 0 || !handler || ((flags & CAM_IRQF_SHARED) && !cookie)) {
        return -EINVAL;
    }
    IrqRequest* request = kmalloc(sizeof(*request), GFP_KERNEL);
    if (!request) {
        return -ENOMEM;
    }
    *request = (IrqRequest){.irq = irq, .handler = handler, .cookie = cookie};

    /* The handler may run before this returns, so the record is complete by now. The flags pass
       untranslated, which relies on the CAM_IRQF values being the kernel's own. */
    const int error = request_irq(irq, HandleIrq, flags, name, request);
    if (error) {
        kfree(request);
        return error;
    }
    mutex_lock(&requestsLock);
    list_add(&request->link, &requests);
    mutex_unlock(&requestsLock);
    return 0;
}
EXPORT_SYMBOL_GPL(CamOsIrqRequest);

/* Finds and unlinks in one hold of the lock, so two callers cannot both get the same record. Gives
   null if nothing matches. */
static IrqRequest* TakeRequest(u32 irq, const void* cookie) {
    IrqRequest* found = NULL;
    IrqRequest* request;
    mutex_lock(&requestsLock);
    list_for_each_entry(request, &requests, link) {
        if (request->irq == irq && request->cookie == cookie) {
            list_del(&request->link);
            found = request;
            break;
        }
    }
    mutex_unlock(&requestsLock);
    return found;
}

void CamOsIrqFree(u32 irq, void* cookie) {
    IrqRequest* request = TakeRequest(irq, cookie);
    if (WARN(!request, "freeing interrupt %u, which was not requested\n", irq)) {
        return;
    }
    /* free_irq() warns if a hint is still set. */
    irq_set_affinity_hint(irq, NULL);
    /* Waits for running handlers to finish, and only then may the record that they read be freed. */
    free_irq(irq, request);
    kfree(request);
}
EXPORT_SYMBOL_GPL(CamOsIrqFree);

int CamOsInInterrupt(void) {
    /* A task that has merely disabled softirqs does not count as being in an interrupt. */
    return in_hardirq() || in_serving_softirq() ? CAM_OS_OK : CAM_OS_FAIL;
}
EXPORT_SYMBOL_GPL(CamOsInInterrupt);

void CamOsIrqDisable(u32 irq) {
    /* Waiting for a running handler sleeps, and the caller may be that handler. */
    if (in_interrupt() || irqs_disabled()) {
        disable_irq_nosync(irq);
    } else {
        disable_irq(irq);
    }
}
EXPORT_SYMBOL_GPL(CamOsIrqDisable);

void CamOsIrqEnable(u32 irq) {
    /* Disables nest, so each one needs its own enable before the line is live again. */
    enable_irq(irq);
}
EXPORT_SYMBOL_GPL(CamOsIrqEnable);

/* The kernel keeps a pointer to a hint, so each set of the (at most four) cores has a place that lasts. */
enum { kMaxCores = 4 };
/* Indexed by the set itself, so an entry is only ever written with its own index and repeated
   writes change nothing. */
static struct cpumask coreSets[1 << kMaxCores];

void CamOsIrqSetAffinityHint(u32 irq, u32 cpuMask) {
    /* With cores 0 and 1 online, a mask of 0x6 becomes 0x6 & 0x3 & 0xF = 0x2, core 1 alone. If no
       core is left, the hint is cleared. */
    const u32 cores = cpuMask & cpumask_bits(cpu_online_mask)[0] & (ARRAY_SIZE(coreSets) - 1);
    cpumask_bits(&coreSets[cores])[0] = cores;
    irq_set_affinity_hint(irq, cores ? &coreSets[cores] : NULL);
}
EXPORT_SYMBOL_GPL(CamOsIrqSetAffinityHint);
