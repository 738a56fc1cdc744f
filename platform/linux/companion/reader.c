/* What the reader of a node may see of the kernel's addresses. */
#include <linux/capability.h>
#include <linux/kernel.h>
#include <linux/preempt.h>
#include <linux/sched.h>
#include <linux/string.h>

#include <platform/nodes.h>

#include "companion.h"

/* The kernel's own rule, kptr_restrict included, is that of "%pK": a reader who may not see a pointer reads zeros or,
   on newer kernels, a hash of it. So the reader may see kernel pointers exactly when "%pK" shows one as it is. */
bool CamReaderSeesKernelAddresses(void) {
    static const char kProbe;
    char restricted[2 * sizeof(void*) + 3];
    char plain[sizeof restricted];
    if (in_interrupt()) {
        return false;
    }
    snprintf(restricted, sizeof restricted, "%pK", &kProbe);
    snprintf(plain, sizeof plain, COMPAT_RAW_POINTER, &kProbe);
    return strcmp(restricted, plain) == 0;
}
EXPORT_SYMBOL_GPL(CamReaderSeesKernelAddresses);

/* As /proc/iomem, which shows its ranges only to a reader with CAP_SYS_ADMIN. */
bool CamReaderSeesBusAddresses(void) {
    return !in_interrupt() && has_capability_noaudit(current, CAP_SYS_ADMIN);
}
EXPORT_SYMBOL_GPL(CamReaderSeesBusAddresses);

/* As the kernel log itself under dmesg_restrict. */
bool CamReaderSeesKernelLog(void) {
    return !in_interrupt() && has_capability_noaudit(current, CAP_SYSLOG);
}
EXPORT_SYMBOL_GPL(CamReaderSeesKernelLog);
