/* What user space sees: device files, sysfs and /proc. Thread context. Descriptions must outlive their nodes. */
#ifndef PLATFORM_NODES_H
#define PLATFORM_NODES_H

#include <platform/memory.h>
#include <platform/os.h>
#include <platform/sync.h>

VEMO_BEGIN_DECLS

/* An open device file. */
typedef struct CamFile {
    void* privateData; /* the driver's; NULL at open */
    bool nonBlocking;
} CamFile;

typedef struct CamPollTable CamPollTable;
enum { CAM_POLLIN = 0x01, CAM_POLLRDNORM = 0x40 };
/* Makes a poll end when the queue is woken. For the `poll` operation only. */
void CamPollWait(CamPollTable* table, CamOsWaitQueue* queue);

/* Any of them may be NULL. Results are byte counts or 0, or negated error numbers. An open file pins the module. */
typedef struct CamFileOps {
    int (*open)(CamFile* file);
    int (*release)(CamFile* file);
    long (*read)(CamFile* file, CamUserMemory* buffer, size_t size);
    long (*write)(CamFile* file, const CamUserMemory* buffer, size_t size);
    long (*ioctl)(CamFile* file, u32 command, CamUserMemory* argument);
    u32 (*poll)(CamFile* file, CamPollTable* table);
} CamFileOps;

typedef struct CamClass CamClass;
typedef struct CamDevice CamDevice;
typedef struct CamCdev CamCdev;
typedef struct CamMisc CamMisc;
typedef struct CamKobject CamKobject;

/* /dev/NAME, with its directory /sys/class/misc/NAME. */
CamMisc* CamMiscRegister(const char* name, const CamFileOps* operations);
void CamMiscDeregister(CamMisc* misc);
CamDevice* CamMiscDevice(CamMisc* misc);

/* A device number: the major above bit 20, the minor below. */
#define CAM_MKDEV(major, minor) (((u32)(major) << 20) | (u32)(minor))
/* Reserves `count` numbers from `*first` on, or from a free major when `*first` is 0. */
int CamChrdevRegionReserve(u32* first, u32 count, const char* name);
void CamChrdevRegionRelease(u32 first, u32 count);
/* Serves one device number. Its file appears with the class device of that number. */
CamCdev* CamCdevAdd(u32 number, const CamFileOps* operations);
void CamCdevDel(CamCdev* cdev);

/* The class that the chip's drivers share: /sys/class/velq. */
CamClass* ksys_get_sysfs_class(void);
CamClass* CamClassCreate(const char* name);
void CamClassDestroy(CamClass* deviceClass);
/* /sys/class/CLASS/NAME, and /dev/NAME when the number is not 0. Unregistering removes its files and links too. */
CamDevice* CamDeviceCreate(CamClass* deviceClass, u32 number, const char* name);
void CamDeviceUnregister(CamDevice* device);

#define CAM_PAGE_SIZE 4096

/* A sysfs file. `show` fills at most CAM_PAGE_SIZE - 1 bytes; `store` gets a terminated text. Either may be NULL. */
typedef struct CamAttribute {
    const char* name;
    u16 mode;
    long (*show)(const struct CamAttribute* attribute, char* page);
    long (*store)(const struct CamAttribute* attribute, const char* text, size_t size);
} CamAttribute;

int CamDeviceCreateFile(CamDevice* device, const CamAttribute* attribute);
/* A link `name` in the directory of `device` to that of `target`. */
int CamSysfsCreateLink(CamDevice* device, CamDevice* target, const char* name);

/* A directory inside that of `parent`, or /sys/NAME without one. Putting it removes its files too. */
CamKobject* CamKobjectCreateAndAdd(const char* name, CamDevice* parent);
void CamKobjectPut(CamKobject* directory);
int CamSysfsCreateFile(CamKobject* directory, const CamAttribute* attribute);

/* The output of one read of a /proc file. It has no size limit: `show` is run again when more room is needed. */
typedef struct CamSeqFile CamSeqFile;
void CamSeqVprintf(CamSeqFile* output, const char* format, CamOsArguments arguments) CAM_PRINTF_LIKE(2, 0);

typedef struct CamProcEntry {
    const char* name;
    u16 mode;
    int (*show)(const struct CamProcEntry* entry, CamSeqFile* output);
    long (*write)(const struct CamProcEntry* entry, const CamUserMemory* buffer, size_t size); /* may be NULL */
} CamProcEntry;

typedef struct CamProcNode CamProcNode;
/* A NULL parent is /proc itself. Removing a directory removes its entries, and waits for their running handlers. */
CamProcNode* CamProcMkdir(const char* name, CamProcNode* parent);
CamProcNode* CamProcCreate(const CamProcEntry* entry, CamProcNode* parent);
void CamProcRemove(CamProcNode* node);

/* Whether the reader of a node may see the addresses that it shows: kernel virtual addresses to a holder of CAP_SYSLOG
   while kptr_restrict is below 2, and bus addresses to a holder of CAP_SYS_ADMIN, as /proc/iomem shows its ranges.
   Under kptr_restrict 1, kernel addresses also ask that the task's euid and egid equal its uid and gid, as "%pK" does:
   stricter than the /proc/kallsyms of a current kernel, which asks the right alone. A /proc show is judged by the
   credentials of whoever opened its file, taken as it was opened, as /proc/kallsyms and /proc/iomem judge, so that a
   privileged process reading a descriptor that somebody else opened sees no more than the opener would. Anywhere else
   in thread context, whether a sysfs show (which has no file), a node's read, write or ioctl, or no node at all, the
   task that calls is judged by its own credentials; in an interrupt or a timer the answer is no. They do not sleep. */
bool CamReaderSeesKernelAddresses(void);
bool CamReaderSeesBusAddresses(void);
/* Whether the reader of this node may read the kernel log: CAP_SYSLOG, the right that dmesg_restrict asks, judged by
   the same rule. */
bool CamReaderSeesKernelLog(void);

VEMO_END_DECLS

#endif
