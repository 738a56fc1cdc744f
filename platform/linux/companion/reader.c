/*
 * What the reader of a node may see of the kernel's addresses, and whether it may read the kernel log.
 *
 * Each right is judged by the credentials that the task holds as it asks. A /proc show holds those of whoever opened
 * the file (proc.c puts them in place), because /proc/kallsyms and /proc/iomem judge by the opener's `f_cred`: a
 * privileged process made to read a descriptor that somebody else opened learns no more than the opener could. A
 * sysfs show has no file, so it, like anything else, is judged by the task that reads.
 */
#include <linux/capability.h>
#include <linux/cred.h>
#include <linux/err.h>
#include <linux/kernel.h>
#include <linux/preempt.h>
#include <linux/user_namespace.h>

#include <platform/nodes.h>

#include "companion.h"

enum { kPointersHidden = 2 };

/* Whether the task's present credentials hold the right in the kernel's own namespace. Quiet, as /proc/kallsyms is:
   a reader without the right is an everyday case, not one for the audit log. */
static bool Holds(int capability) {
    return !in_interrupt() && ns_capable_noaudit(&init_user_ns, capability);
}

/* kptr_restrict. The kernel does not export it, so it is read where user space reads it; a sysctl that cannot be read
   counts as the strictest setting. It is read afresh each time, so that a change applies at once. */
static int PointerRestriction(void) {
    char text[8] = "";
    loff_t position = 0;
    int level;
    struct file* file = filp_open("/proc/sys/kernel/kptr_restrict", O_RDONLY, 0);
    if (IS_ERR(file)) {
        return kPointersHidden;
    }
    const ssize_t length = kernel_read(file, text, sizeof text - 1, &position);
    filp_close(file, NULL);
    return length > 0 && kstrtoint(text, 10, &level) == 0 ? level : kPointersHidden;
}

/* As /proc/kallsyms shows symbol addresses: under kptr_restrict 0 or 1 to a holder of CAP_SYSLOG, under 2 to nobody. */
bool CamReaderSeesKernelAddresses(void) {
    return Holds(CAP_SYSLOG) && PointerRestriction() < kPointersHidden;
}
EXPORT_SYMBOL_GPL(CamReaderSeesKernelAddresses);

/* As /proc/iomem shows its ranges: to a holder of CAP_SYS_ADMIN. */
bool CamReaderSeesBusAddresses(void) {
    return Holds(CAP_SYS_ADMIN);
}
EXPORT_SYMBOL_GPL(CamReaderSeesBusAddresses);

/* CAP_SYSLOG, the right that reading the kernel log asks under dmesg_restrict, whatever dmesg_restrict is set to. */
bool CamReaderSeesKernelLog(void) {
    return Holds(CAP_SYSLOG);
}
EXPORT_SYMBOL_GPL(CamReaderSeesKernelLog);
