/* Character and misc devices. One set of file operations serves them all and finds the driver's by device number. */
#include <linux/cdev.h>
#include <linux/major.h>
#include <linux/miscdevice.h>
#include <linux/mutex.h>
#include <linux/poll.h>

#include <platform/nodes.h>

#include "companion.h"

/* Offers the driver's misc and character devices to user space. An open finds the device's Server,
   takes a reference to the module that owns it and keeps a copy in an OpenFile, which hangs on the
   kernel's file; the later operations go through that copy and not through the device. A misc
   device is found from the pointer that the misc driver leaves in the file, a character device by
   a search of `cdevs` under cdevsLock. These checks stop the build if the interface's constants
   differ from the kernel's. */
ASSERT_SAME(CAM_MKDEV(1, 2), MKDEV(1, 2));
ASSERT_SAME(CAM_POLLIN, POLLIN);
ASSERT_SAME(CAM_POLLRDNORM, POLLRDNORM);

/* Who answers for a device. */
typedef struct Server {
    const CamFileOps* operations;
    struct module* owner;
} Server;

struct CamCdev {
    struct list_head link;
    dev_t number;
    struct cdev* cdev; /* frees itself when its last file is closed */
    Server server;
};

/* OpenMisc gets from `misc` back to this record, so the miscdevice must stay embedded.
   CamMiscDevice hands out a pointer to `device`, which ends with CamMiscDeregister. */
struct CamMisc {
    struct miscdevice misc;
    CamDevice device;
    Server server;
};

/* Has a copy of the server, because a file may stay open after its device is gone. */
typedef struct OpenFile {
    CamFile file;
    Server server;
} OpenFile;

static LIST_HEAD(cdevs);
static DEFINE_MUTEX(cdevsLock);

/* Reads O_NONBLOCK afresh for each operation, because fcntl can change it while the file is open. */
static OpenFile* OpenFileOf(struct file* file) {
    OpenFile* open = file->private_data;
    open->file.nonBlocking = file->f_flags & O_NONBLOCK;
    return open;
}

/* Takes over a reference to the server's module. */
static int OpenServer(Server server, struct file* file) {
    int error = -ENOMEM;
    OpenFile* open = kzalloc(sizeof(*open), GFP_KERNEL);
    if (open) {
        open->server = server;
        /* Has to come before the driver's open, as OpenFileOf reads it back. For a misc device it
           replaces the pointer that OpenMisc has already used. */
        file->private_data = open;
        error = server.operations->open ? server.operations->open(&OpenFileOf(file)->file) : 0;
    }
    /* The kernel does not call release for an open that failed, so the record and the module
       reference are given up here. After a failed allocation `open` is NULL, which kfree accepts. */
    if (error) {
        kfree(open);
        module_put(server.owner);
    }
    return error;
}

static int OpenMisc(struct file* file) {
    /* The misc driver has put its device here, and holds off its removal until this returns. */
    const CamMisc* misc = container_of(file->private_data, CamMisc, misc);
    return try_module_get(misc->server.owner) ? OpenServer(misc->server, file) : -ENXIO;
}

static int OpenCdev(dev_t number, struct file* file) {
    Server server = {};
    CamCdev* cdev;
    mutex_lock(&cdevsLock);
    list_for_each_entry(cdev, &cdevs, link) {
        /* The reference is taken under the lock, which CamCdevDel also needs before it can free
           the entry. A module that is being unloaded refuses it, and its device then counts as
           absent. */
        if (cdev->number == number && try_module_get(cdev->server.owner)) {
            server = cdev->server;
            break;
        }
    }
    mutex_unlock(&cdevsLock);
    return server.operations ? OpenServer(server, file) : -ENXIO;
}

static int Open(struct inode* inode, struct file* file) {
    return imajor(inode) == MISC_MAJOR ? OpenMisc(file) : OpenCdev(inode->i_rdev, file);
}

static int Release(struct inode* inode, struct file* file) {
    OpenFile* open = OpenFileOf(file);
    if (open->server.operations->release) {
        open->server.operations->release(&open->file);
    }
    /* Comes after the driver's release has returned, since that code lives in the module being let
       go. */
    module_put(open->server.owner);
    kfree(open);
    return 0;
}

static ssize_t Read(struct file* file, char __user* buffer, size_t size, loff_t* position) {
    OpenFile* open = OpenFileOf(file);
    const CamFileOps* operations = open->server.operations;
    /* The file position is neither passed on nor advanced; Write does the same. */
    return operations->read ? operations->read(&open->file, (CamUserMemory __force*)buffer, size) : -EINVAL;
}

static ssize_t Write(struct file* file, const char __user* buffer, size_t size, loff_t* position) {
    OpenFile* open = OpenFileOf(file);
    const CamFileOps* operations = open->server.operations;
    return operations->write ? operations->write(&open->file, (const CamUserMemory __force*)buffer, size) : -EINVAL;
}

static long Ioctl(struct file* file, unsigned int command, unsigned long argument) {
    OpenFile* open = OpenFileOf(file);
    const CamFileOps* operations = open->server.operations;
    return operations->ioctl ? operations->ioctl(&open->file, command, (CamUserMemory*)argument) : -ENOTTY;
}

/* Lives on Poll's stack for a single call, so a driver must not keep a pointer to it. */
struct CamPollTable {
    struct file* file;
    poll_table* table;
};

static __poll_t Poll(struct file* file, poll_table* table) {
    OpenFile* open = OpenFileOf(file);
    const CamFileOps* operations = open->server.operations;
    /* Without a poll of its own, a device is reported as ready for reading and writing. */
    return operations->poll ? operations->poll(&open->file, &(CamPollTable){file, table}) : DEFAULT_POLLMASK;
}

void CamPollWait(CamPollTable* table, CamOsWaitQueue* queue) {
    /* Only enters the caller in the queue and does not sleep; the kernel sleeps later and polls
       again after a wake-up. */
    poll_wait(table->file, KernelWaitQueue(queue), table->table);
}
EXPORT_SYMBOL_GPL(CamPollWait);

/* `owner` keeps this module loaded while a file is open; the driver's module is held separately,
   through Server. */
static const struct file_operations kFileOperations = {
    .owner = THIS_MODULE,
    .open = Open,
    .release = Release,
    .read = Read,
    .write = Write,
    .unlocked_ioctl = Ioctl,
    .poll = Poll,
    .llseek = noop_llseek,
};

CamMisc* CamMiscRegister(const char* name, const CamFileOps* operations) {
    CamMisc* misc = kzalloc(sizeof(*misc), GFP_KERNEL);
    if (!misc) {
        return NULL;
    }
    misc->server = (Server){operations, clientModule};
    misc->misc.minor = MISC_DYNAMIC_MINOR;
    misc->misc.name = kstrdup(name, GFP_KERNEL);
    misc->misc.fops = &kFileOperations;
    if (!misc->misc.name || misc_register(&misc->misc)) {
        kfree(misc->misc.name);
        kfree(misc);
        return NULL;
    }
    misc->device.device = misc->misc.this_device;
    INIT_LIST_HEAD(&misc->device.files);
    return misc;
}
EXPORT_SYMBOL_GPL(CamMiscRegister);

void CamMiscDeregister(CamMisc* misc) {
    if (!misc) {
        return;
    }
    /* Goes first, as it ends new opens and removes the sysfs directory; the file records and the
       name can be freed only after that. */
    misc_deregister(&misc->misc);
    FreeSysfsFiles(&misc->device.files);
    kfree(misc->misc.name);
    kfree(misc);
}
EXPORT_SYMBOL_GPL(CamMiscDeregister);

CamDevice* CamMiscDevice(CamMisc* misc) {
    return misc ? &misc->device : NULL;
}
EXPORT_SYMBOL_GPL(CamMiscDevice);

int CamChrdevRegionReserve(u32* first, u32 count, const char* name) {
    /* A `first` of 0 asks the kernel for a free range and receives its start; any other value is
       claimed as it stands. */
    return *first ? register_chrdev_region(*first, count, name) : alloc_chrdev_region(first, 0, count, name);
}
EXPORT_SYMBOL_GPL(CamChrdevRegionReserve);

void CamChrdevRegionRelease(u32 first, u32 count) {
    unregister_chrdev_region(first, count);
}
EXPORT_SYMBOL_GPL(CamChrdevRegionRelease);

static struct cdev* AddKernelCdev(dev_t number) {
    struct cdev* cdev = cdev_alloc();
    if (!cdev) {
        return NULL;
    }
    cdev->owner = THIS_MODULE;
    cdev->ops = &kFileOperations;
    if (cdev_add(cdev, number, 1)) {
        /* A cdev from cdev_alloc is counted, so dropping the reference frees it. */
        kobject_put(&cdev->kobj);
        return NULL;
    }
    return cdev;
}

CamCdev* CamCdevAdd(u32 number, const CamFileOps* operations) {
    CamCdev* cdev = kzalloc(sizeof(*cdev), GFP_KERNEL);
    if (!cdev) {
        return NULL;
    }
    cdev->number = number;
    cdev->server = (Server){operations, clientModule};
    cdev->cdev = AddKernelCdev(number);
    if (!cdev->cdev) {
        kfree(cdev);
        return NULL;
    }
    mutex_lock(&cdevsLock);
    list_add(&cdev->link, &cdevs);
    mutex_unlock(&cdevsLock);
    return cdev;
}
EXPORT_SYMBOL_GPL(CamCdevAdd);

void CamCdevDel(CamCdev* cdev) {
    if (!cdev) {
        return;
    }
    /* Unlinking first keeps new opens from finding the record. Files that are already open have
       their own Server, so the record can be freed under them. */
    mutex_lock(&cdevsLock);
    list_del(&cdev->link);
    mutex_unlock(&cdevsLock);
    cdev_del(cdev->cdev);
    kfree(cdev);
}
EXPORT_SYMBOL_GPL(CamCdevDel);
