/* All that differs between the chip's kernel (4.9) and a current one (6.1), in the form that the newer one has. */
#pragma once

#include <linux/fs.h>
#include <linux/mm.h>
#include <linux/proc_fs.h>
#include <linux/seq_file.h>
#include <linux/slab.h>
#include <linux/timer.h>
#include <linux/uaccess.h>
#include <linux/version.h>
#include <linux/vmalloc.h>
#include <linux/wait.h>

#if LINUX_VERSION_CODE >= KERNEL_VERSION(6, 1, 0)

#include <linux/sched/signal.h>
#include <linux/sched/task.h>

#define DEFINE_SEQ_PROC_OPS(name, openFile, writeFile, releaseFile) \
    static const struct proc_ops name = {                           \
        .proc_open = openFile,                                      \
        .proc_read = seq_read,                                      \
        .proc_write = writeFile,                                    \
        .proc_lseek = seq_lseek,                                    \
        .proc_release = releaseFile,                                \
    }

#elif LINUX_VERSION_CODE >= KERNEL_VERSION(4, 9, 0) && LINUX_VERSION_CODE < KERNEL_VERSION(4, 10, 0)

#include <linux/capability.h>
#include <linux/sched.h>
#include <linux/user_namespace.h>

#define DEFINE_SEQ_PROC_OPS(name, openFile, writeFile, releaseFile) \
    static const struct file_operations name = {                    \
        .open = openFile,                                           \
        .read = seq_read,                                           \
        .write = writeFile,                                         \
        .llseek = seq_lseek,                                        \
        .release = releaseFile,                                     \
    }

#define pde_data PDE_DATA
#define in_hardirq in_irq
/* The quiet form came with 4.10, and ns_capable audits: a caller without the right would leave a record at each ask.
   Like the quiet form, this asks the capability rules and the security module without audit, and marks the task as
   having used a privilege that it holds. Unlike it, it asks the task's own credentials, as "%pK" does, and not the ones
   that the task acts with, since the quiet check on those (security_capable_noaudit) is not exported to modules. The
   two differ only while the kernel overrides a task's credentials for a while: an open made under such an override is
   judged by the task's own, not by those that the file gets. vemo asks only in the kernel's own namespace; in any
   other the answer is no. */
static inline bool CompatNsCapableNoaudit(struct user_namespace* ns, int capability) {
    if (ns != &init_user_ns || !has_capability_noaudit(current, capability)) {
        return false;
    }
    current->flags |= PF_SUPERPRIV;
    return true;
}
#define ns_capable_noaudit CompatNsCapableNoaudit

typedef unsigned int __poll_t;

/* The callback's argument is a word that the caller chooses; make it the timer. */
#define timer_setup(timer, callback, flags) \
    __setup_timer(timer, (void (*)(unsigned long))(callback), (unsigned long)(timer), flags)

static inline void* CompatKvzalloc(size_t size, gfp_t flags) {
    void* block = kzalloc(size, flags | __GFP_NOWARN | __GFP_NORETRY);
    return block ? block : __vmalloc(size, flags | __GFP_HIGHMEM | __GFP_ZERO, PAGE_KERNEL);
}
#define kvzalloc CompatKvzalloc

/* The kernel has functions of these names, but they take the position by value. */
static inline ssize_t CompatKernelRead(struct file* file, void* buffer, size_t size, loff_t* position) {
    const mm_segment_t segment = get_fs();
    set_fs(KERNEL_DS);
    const ssize_t result = vfs_read(file, (char __user*)buffer, size, position);
    set_fs(segment);
    return result;
}
#define kernel_read CompatKernelRead

static inline ssize_t CompatKernelWrite(struct file* file, const void* buffer, size_t size, loff_t* position) {
    const mm_segment_t segment = get_fs();
    set_fs(KERNEL_DS);
    const ssize_t result = vfs_write(file, (const char __user*)buffer, size, position);
    set_fs(segment);
    return result;
}
#define kernel_write CompatKernelWrite

#else
#error "vemo knows the interfaces of Linux 4.9 and 6.1"
#endif
