/* Device files, sysfs and /proc. Every node here is a view of one stored text. */
#include "contract.h"

/* Registers device files, sysfs attributes and proc entries, and reaches them by path through the
   harness as a process would. Apart from the long proc file, their contents come from the one
   buffer stored, so CheckEcho can test them all alike. That text outlives a case, so whoever needs
   it empty must clear it first. Each case ends by removing its nodes and checking that their paths
   are gone. */
enum { kDoubleCommand = 0x4301, kMaxText = 15 };

static char stored[kMaxText + 1];
static int openFiles;

static long StoreFromUser(const CamUserMemory* buffer, size_t size) {
    /* Must come before the terminator is written: a size of 15 still hits the last byte of stored,
       16 would miss it. */
    if (size > kMaxText) {
        return -CAM_ENOSPC;
    }
    stored[size] = '\0';
    /* The copy returns the number of bytes it could not copy, so anything but 0 is a fault. */
    return CamOsCopyFromUser(stored, buffer, size) ? -CAM_EFAULT : (long)size;
}

/* What is written to the node is read back, and its handler's error reaches the writer. */
static void CheckEcho(const char* path) {
    /* Reads fill at most 15 of the 16 zeroed bytes, so the text stays terminated although the read
       adds no terminator. */
    char text[kMaxText + 1] = "";
    stored[0] = '\0';
    CHECK(HarnessWrite(path, "on 1\n") == 5);
    CHECK(HarnessRead(path, text, kMaxText) == 5 && SameText(text, "on 1\n"));
    /* These 27 characters are refused before stored is touched, so "on 1\n" is still there
       afterwards. */
    CHECK(HarnessWrite(path, "more than there is room for") == -CAM_ENOSPC);
}

static int Open(CamFile* file) {
    CHECK(!file->privateData);
    /* Serves as a token: Release checks for the same address, which shows that both calls received
       the same file. */
    file->privateData = &openFiles;
    openFiles++;
    return 0;
}

static int Release(CamFile* file) {
    CHECK(file->privateData == &openFiles);
    openFiles--;
    return 0;
}

static long Read(CamFile* file, CamUserMemory* buffer, size_t size) {
    const size_t length = __builtin_strlen(stored);
    /* Gives the whole text or an error, and keeps no position. That is enough here because the
       harness makes one call per opening. */
    return length > size || CamOsCopyToUser(buffer, stored, length) ? -CAM_EFAULT : (long)length;
}

static long Write(CamFile* file, const CamUserMemory* buffer, size_t size) {
    return StoreFromUser(buffer, size);
}

static long Ioctl(CamFile* file, u32 command, CamUserMemory* argument) {
    u32 value;
    /* The argument is fetched only for the known command; an unknown command and an unreadable
       argument give the same error. */
    if (command != kDoubleCommand || CamOsCopyFromUser(&value, argument, sizeof(value))) {
        return -CAM_EINVAL;
    }
    value *= 2;
    return CamOsCopyToUser(argument, &value, sizeof(value));
}

static u32 Poll(CamFile* file, CamPollTable* table) {
    /* Static because the poll table may still refer to the queue after this function has returned. */
    static CamOsWaitQueue queue;
    CamPollWait(table, &queue);
    return stored[0] ? CAM_POLLIN | CAM_POLLRDNORM : 0;
}

static const CamFileOps kFileOps = {Open, Release, Read, Write, Ioctl, Poll};

static long ShowAttribute(const CamAttribute* attribute, char* page) {
    return CamOsSnprintf(page, CAM_PAGE_SIZE, "%s", stored);
}

static long StoreAttribute(const CamAttribute* attribute, const char* text, size_t size) {
    /* The text must end at its size, since it is formatted as a string below. The length that
       formatting returns then tells the writer that everything was taken. */
    CHECK(text[size] == '\0');
    return size > kMaxText ? -CAM_ENOSPC : CamOsSnprintf(stored, sizeof(stored), "%s", text);
}

static const CamAttribute kAttribute = {"text", 0644, ShowAttribute, StoreAttribute};

void AMiscDeviceServesEveryOperation(void) {
    static const char kPath[] = "/dev/contract";
    CamMisc* misc = CamMiscRegister("contract", &kFileOps);
    REQUIRE(misc);
    /* An earlier run may have left text behind, which would make the device readable at once. */
    stored[0] = '\0';
    CHECK(!HarnessIsReadable(kPath));
    CheckEcho(kPath);
    CHECK(HarnessIsReadable(kPath));
    u32 value = 21;
    CHECK(HarnessIoctl(kPath, kDoubleCommand, &value) == 0 && value == 42);
    /* Each harness call above must have closed what it opened. */
    CHECK(openFiles == 0);

    CHECK(CamDeviceCreateFile(CamMiscDevice(misc), &kAttribute) == 0);
    CheckEcho("/sys/class/misc/contract/text");
    /* The attribute is not removed separately; it has to go with the device's directory. */
    CamMiscDeregister(misc);
    CHECK(!HarnessExists(kPath) && !HarnessExists("/sys/class/misc/contract"));
}

void ACharacterDeviceAppearsWithItsClassDevice(void) {
    static const char kPath[] = "/dev/contract0";
    /* All handlers are null. The platform then answers reads and writes with -CAM_EINVAL, but
       ioctls with -CAM_ENOTTY. */
    static const CamFileOps kNoOps;
    u32 number = 0;
    REQUIRE(CamChrdevRegionReserve(&number, 1, "contract") == 0 && number != 0);
    /* The first call replaced the 0 in number with the reserved one, so this call asks for a
       number that is taken. */
    CHECK(CamChrdevRegionReserve(&number, 1, "rival") == -CAM_EBUSY);
    CamCdev* cdev = CamCdevAdd(number, &kNoOps);
    /* Adding the character device only attaches the operations to the number. The path appears
       with the class device below. */
    CHECK(cdev && !HarnessExists(kPath));

    CamDevice* device = CamDeviceCreate(ksys_get_sysfs_class(), number, "contract0");
    CHECK(device && HarnessExists("/sys/class/velq/contract0"));
    char byte;
    u32 value = 0;
    CHECK(HarnessRead(kPath, &byte, 1) == -CAM_EINVAL && HarnessWrite(kPath, "x") == -CAM_EINVAL);
    CHECK(HarnessIoctl(kPath, kDoubleCommand, &value) == -CAM_ENOTTY);

    /* Deleted before its class device on purpose: the path still exists but leads nowhere, hence
       -CAM_ENXIO until the device is unregistered too. */
    CamCdevDel(cdev);
    CHECK(HarnessRead(kPath, &byte, 1) == -CAM_ENXIO);
    CamDeviceUnregister(device);
    CHECK(!HarnessExists(kPath));
    CamChrdevRegionRelease(number, 1);
}

void SysfsFilesAndLinksGoWithTheirDirectory(void) {
    CamClass* deviceClass = CamClassCreate("contract");
    REQUIRE(deviceClass);
    /* With number 0 a device gets a sysfs directory but no file in /dev, as checked below. */
    CamDevice* first = CamDeviceCreate(deviceClass, 0, "first");
    CamDevice* second = CamDeviceCreate(deviceClass, 0, "second");
    CamKobject* inner = CamKobjectCreateAndAdd("inner", first);
    CamKobject* top = CamKobjectCreateAndAdd("contract", NULL);
    REQUIRE(first && second && inner && top);
    CHECK(!HarnessExists("/dev/first"));

    /* The attribute belongs to first alone; second reaches it through the link "peer". */
    CHECK(CamDeviceCreateFile(first, &kAttribute) == 0 && CamSysfsCreateLink(second, first, "peer") == 0);
    CHECK(CamSysfsCreateFile(inner, &kAttribute) == 0 && CamSysfsCreateFile(top, &kAttribute) == 0);
    CheckEcho("/sys/class/contract/second/peer/text");
    CheckEcho("/sys/class/contract/first/inner/text");
    CheckEcho("/sys/contract/text");

    CamKobjectPut(top);
    /* Goes before first, its parent, and the class goes last, after both of its devices. */
    CamKobjectPut(inner);
    CHECK(!HarnessExists("/sys/contract") && !HarnessExists("/sys/class/contract/first/inner"));
    CamDeviceUnregister(second);
    CamDeviceUnregister(first);
    CHECK(!HarnessExists("/sys/class/contract/first/text"));
    CamClassDestroy(deviceClass);
}

/* The platform takes only a prepared argument list. The attribute lets the compiler check the
   format against the arguments. */
static CAM_PRINTF_LIKE(2, 3) void Print(CamSeqFile* output, const char* format, ...) {
    CamOsArguments arguments;
    __builtin_va_start(arguments, format);
    CamSeqVprintf(output, format, arguments);
    __builtin_va_end(arguments);
}

static int ShowText(const CamProcEntry* entry, CamSeqFile* output) {
    Print(output, "%s", stored);
    return 0;
}

static long WriteText(const CamProcEntry* entry, const CamUserMemory* buffer, size_t size) {
    return StoreFromUser(buffer, size);
}

enum { kLongLines = 1000, kLongLineLength = 10 };

static int ShowSeveralPages(const CamProcEntry* entry, CamSeqFile* output) {
    for (int line = 0; line < kLongLines; line++) {
        Print(output, "%*d\n", kLongLineLength - 1, line);
    }
    return 0;
}

void ProcFilesHaveNoSizeLimitAndGoWithTheirDirectory(void) {
    static const CamProcEntry kText = {"text", 0644, ShowText, WriteText};
    static const CamProcEntry kLong = {"long", 0644, ShowSeveralPages, NULL};
    /* Static, because 16384 bytes are too many for a kernel stack. */
    static char pages[kHarnessMaxTransfer];
    CamProcNode* directory = CamProcMkdir("contract", NULL);
    REQUIRE(directory);
    /* No handle to "inner" is kept, so it can only disappear along with its parent. */
    CHECK(CamProcCreate(&kText, CamProcMkdir("inner", directory)) && CamProcCreate(&kLong, directory));

    CheckEcho("/proc/contract/inner/text");
    CHECK(HarnessRead("/proc/contract/long", pages, sizeof(pages)) == kLongLines * kLongLineLength);
    /* Without a write handler a proc file answers -CAM_EIO, unlike the character device above. */
    CHECK(HarnessWrite("/proc/contract/long", "x") == -CAM_EIO);

    CamProcRemove(directory);
    CHECK(!HarnessExists("/proc/contract/inner/text") && !HarnessExists("/proc/contract"));
}
