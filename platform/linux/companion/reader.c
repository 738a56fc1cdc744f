/*
 * What the reader of a node may see of the kernel's addresses, and whether it may read the kernel log.
 *
 * A /proc file is judged by whoever opened it, as /proc/kallsyms and /proc/iomem judge by the opener's `f_cred`, so
 * that a privileged process made to read a descriptor that somebody else opened learns no more than the opener could.
 * proc.c takes the opener's rights as the file is opened, in the opener's own task, and lays them beside the task
 * that reads while the show runs. A sysfs show has no file, so it, like anything else, is judged by the task that
 * calls. Nothing here sleeps: a show may ask under a spin lock.
 */
#include <linux/capability.h>
#include <linux/kernel.h>
#include <linux/list.h>
#include <linux/preempt.h>
#include <linux/sched.h>
#include <linux/spinlock.h>
#include <linux/string.h>
#include <linux/user_namespace.h>

#include <platform/nodes.h>

#include "companion.h"

/* The tasks that run a /proc show, each with the rights of whoever opened its file. A show may ask with interrupts
   off, under a lock that an interrupt takes too, so the list is taken with them off. */
static LIST_HEAD(showingTasks);
static DEFINE_SPINLOCK(showingTasksLock);

/* Whether the task holds the right in the kernel's own namespace now, by the credentials that it acts with (on 4.9 by
   its own: compat.h). Quiet, as /proc/kallsyms is: a reader without the right is an everyday case, not one for the
   audit log. */
static bool Holds(int capability) {
    return ns_capable_noaudit(&init_user_ns, capability);
}

/* Whether kptr_restrict hides kernel pointers from this task. The kernel exports neither the setting nor its rule,
   but "%pK" applies both: it prints zeros under 2, and under 1 to a task without CAP_SYSLOG or whose euid or egid is
   not its uid or gid. Under 0 it prints the pointer or a hash of it. */
static bool PointersRestricted(void) {
    static const char kProbe;
    char shown[2 * sizeof(void*) + 1];
    snprintf(shown, sizeof shown, "%pK", &kProbe);
    return strspn(shown, "0") == strlen(shown);
}

struct CamReaderRights CamReaderRightsOfCaller(void) {
    const bool syslog = Holds(CAP_SYSLOG);
    return (struct CamReaderRights){
        /* Under kptr_restrict 0 or 1 to a holder of CAP_SYSLOG, as /proc/kallsyms shows symbol addresses; under 1
           only while the euid and egid are also the uid and gid, which a current kernel's /proc/kallsyms does not ask.
         */
        .kernelAddresses = syslog && !PointersRestricted(),
        /* As /proc/iomem shows its ranges: to a holder of CAP_SYS_ADMIN. */
        .busAddresses = Holds(CAP_SYS_ADMIN),
        /* CAP_SYSLOG, the right that reading the kernel log asks under dmesg_restrict, whatever that is set to. */
        .kernelLog = syslog,
    };
}

void CamReaderShowBegin(struct CamShowingTask* showing, const struct CamReaderRights* opener) {
    unsigned long irqFlags;
    showing->task = current;
    showing->rights = *opener;
    spin_lock_irqsave(&showingTasksLock, irqFlags);
    list_add(&showing->link, &showingTasks);
    spin_unlock_irqrestore(&showingTasksLock, irqFlags);
}

void CamReaderShowEnd(struct CamShowingTask* showing) {
    unsigned long irqFlags;
    spin_lock_irqsave(&showingTasksLock, irqFlags);
    list_del(&showing->link);
    spin_unlock_irqrestore(&showingTasksLock, irqFlags);
}

/* The rights that the task that calls is judged by: its file's opener's in a /proc show, its own anywhere else, and
   none in an interrupt. */
static struct CamReaderRights Rights(void) {
    const struct CamShowingTask* showing;
    struct CamReaderRights rights = {0};
    bool found = false;
    unsigned long irqFlags;
    if (in_interrupt()) {
        return rights;
    }
    spin_lock_irqsave(&showingTasksLock, irqFlags);
    list_for_each_entry(showing, &showingTasks, link) {
        if (showing->task == current) {
            rights = showing->rights;
            found = true;
            break;
        }
    }
    spin_unlock_irqrestore(&showingTasksLock, irqFlags);
    return found ? rights : CamReaderRightsOfCaller();
}

bool CamReaderSeesKernelAddresses(void) {
    return Rights().kernelAddresses;
}
EXPORT_SYMBOL_GPL(CamReaderSeesKernelAddresses);

bool CamReaderSeesBusAddresses(void) {
    return Rights().busAddresses;
}
EXPORT_SYMBOL_GPL(CamReaderSeesBusAddresses);

bool CamReaderSeesKernelLog(void) {
    return Rights().kernelLog;
}
EXPORT_SYMBOL_GPL(CamReaderSeesKernelLog);
