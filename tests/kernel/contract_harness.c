/* vemo_contract.ko: runs the platform contract against the companion module, and refuses to load if a case fails. */
#include <linux/completion.h>
#include <linux/file.h>
#include <linux/fs.h>
#include <linux/interrupt.h>
#include <linux/kthread.h>
#include <linux/mm.h>
#include <linux/mman.h>
#include <linux/module.h>
#include <linux/namei.h>
#include <linux/poll.h>
#include <linux/uaccess.h>

#include <platform/client.h>

#include "board/board.h"
#include "contract/contract.h"

static atomic_t failures;

/* Memory of the loading process, which plays user space. */
static char __user* userBuffer;

void HarnessFail(const char* file, int line, const char* condition) {
    pr_err("%s:%d: FAILED: %s\n", kbasename(file), line, condition);
    atomic_inc(&failures);
}

/* Software can only make an interrupt pending once. A line that stays raised makes it so again and again. */
static void HoldLine(struct timer_list* timer);
static DEFINE_TIMER(lineTimer, HoldLine);
static DEFINE_SPINLOCK(lineLock);
static u32 raisedIrq;

static void HoldLine(struct timer_list* timer) {
    unsigned long flags;
    spin_lock_irqsave(&lineLock, flags);
    if (raisedIrq) {
        irq_set_irqchip_state(raisedIrq, IRQCHIP_STATE_PENDING, true);
        mod_timer(timer, jiffies + 1);
    }
    spin_unlock_irqrestore(&lineLock, flags);
}

void HarnessSetIrqLine(u32 irq, bool raised) {
    unsigned long flags;
    spin_lock_irqsave(&lineLock, flags);
    raisedIrq = raised ? irq : 0;
    irq_set_irqchip_state(irq, IRQCHIP_STATE_PENDING, raised);
    mod_timer(&lineTimer, jiffies + 1);
    spin_unlock_irqrestore(&lineLock, flags);
}

void HarnessDriveGpio(u32 gpio, bool level) {
    BoardDriveGpio(gpio, level);
}

bool HarnessGpioLevel(u32 gpio) {
    return BoardGpioLevel(gpio);
}

CamUserMemory* HarnessUnmappedUserMemory(void) {
    return (CamUserMemory*)sizeof(long);
}

bool HarnessExists(const char* name) {
    struct path path;
    if (kern_path(name, LOOKUP_FOLLOW, &path)) {
        return false;
    }
    path_put(&path);
    return true;
}

/* Makes the last reference go at once, as the return from a close() would. */
static long CloseAndAnswer(struct file* file, long result) {
    __fput_sync(file);
    return result;
}

/* A file takes either user memory (devices, /proc) or any memory (sysfs). */
long HarnessRead(const char* path, char* buffer, size_t size) {
    struct file* file = filp_open(path, O_RDONLY, 0);
    if (IS_ERR(file)) {
        return PTR_ERR(file);
    }
    if (!file->f_op->read) {
        return CloseAndAnswer(file, kernel_read(file, buffer, size, &file->f_pos));
    }
    const long result = file->f_op->read(file, userBuffer, size, &file->f_pos);
    return CloseAndAnswer(file, result > 0 && copy_from_user(buffer, userBuffer, result) ? -EFAULT : result);
}

long HarnessWrite(const char* path, const char* text) {
    const size_t size = strlen(text);
    struct file* file = copy_to_user(userBuffer, text, size) ? ERR_PTR(-EFAULT) : filp_open(path, O_WRONLY, 0);
    if (IS_ERR(file)) {
        return PTR_ERR(file);
    }
    if (!file->f_op->write) {
        return CloseAndAnswer(file, kernel_write(file, text, size, &file->f_pos));
    }
    return CloseAndAnswer(file, file->f_op->write(file, userBuffer, size, &file->f_pos));
}

long HarnessIoctl(const char* path, u32 command, u32* argument) {
    u32 __user* word = (u32 __user*)userBuffer;
    struct file* file = put_user(*argument, word) ? ERR_PTR(-EFAULT) : filp_open(path, O_RDWR, 0);
    if (IS_ERR(file)) {
        return PTR_ERR(file);
    }
    const long result = vfs_ioctl(file, command, (unsigned long)word);
    return CloseAndAnswer(file, get_user(*argument, word) ?: result);
}

bool HarnessIsReadable(const char* path) {
    struct file* file = filp_open(path, O_RDONLY, 0);
    return !IS_ERR(file) && CloseAndAnswer(file, vfs_poll(file, NULL) & EPOLLIN);
}

static DECLARE_COMPLETION(finished);

/* In a kernel thread, because only there can a file be closed without returning to user space. */
static int RunCases(void* addressSpace) {
    kthread_use_mm(addressSpace);
#define CONTRACT_CASE(name)           \
    pr_info("contract: " #name "\n"); \
    name();
#include "contract/cases.def"
    kthread_unuse_mm(addressSpace);
    kthread_complete_and_exit(&finished, 0);
}

static int __init ContractInit(void) {
    const unsigned long address = vm_mmap(NULL, 0, kHarnessMaxTransfer, PROT_READ | PROT_WRITE, MAP_PRIVATE, 0);
    if (IS_ERR_VALUE(address)) {
        return address;
    }
    userBuffer = (char __user*)address;
    CamSetClientModule(THIS_MODULE);

    struct task_struct* runner = kthread_run(RunCases, current->mm, "contract");
    if (IS_ERR(runner)) {
        return PTR_ERR(runner);
    }
    wait_for_completion(&finished);
    del_timer_sync(&lineTimer);
    return atomic_read(&failures) ? -EINVAL : 0;
}
module_init(ContractInit);

static void __exit ContractExit(void) {}
module_exit(ContractExit);

MODULE_LICENSE("GPL");
