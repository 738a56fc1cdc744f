/*
 * What the scaler exports beside its picture interface: its clock, its debug texts, and the operating-system helpers
 * that the upper layer shares with it. None needs VemoVpeSclInit. They may sleep unless said otherwise.
 */
#ifndef VEMO_SCALER_SUPPORT_H
#define VEMO_SCALER_SUPPORT_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* Selects the clock source with exactly this rate in Hz, if there is one and the scaler is initialised. */
void DrvSclModuleSetClk(u32 rate);

/* In Hz: the default rate, unless a module parameter or the "clk" file has preset another. Any context. */
u32 DrvSclModuleGetClk(void);

/* Fill a page of 4,096 bytes as the files "proc" and "ints" do, and give the text's length. */
s32 DrvSclDebugProcShow(char* page);
s32 DrvSclDebugStatisticShow(char* page);

/* Sets one of the switches that the file "dbgmg" lists. */
void DrvSclDebugSetMsgDbgLevel(const char* name, u32 value);

/* Selects the instance that the debug files are about: 0 to 49, or 255 for all. */
void DrvSclDebugSetDbgInst(u32 instance);

/* Runs one of the commands that the file "ptgen" lists. It takes effect with an instance's next frame. */
void DrvSclDebugSetPatgenEx(const char* command);

/* As the kernel's handlers: 1 when the interrupt was its own. The cookie is null. */
typedef int (*SclIrqHandler)(u32 irq, void* cookie);

/* Gives 0, or the low byte of a negated error number. `flags` is ignored; `name` must outlive the request. */
u8 DrvSclOsAttachInterrupt(u32 irq, SclIrqHandler handler, u32 flags, const char* name);

/* These three give 1. Disabling nests. */
u8 DrvSclOsDetachInterrupt(u32 irq);
u8 DrvSclOsEnableInterrupt(u32 irq);
u8 DrvSclOsDisableInterrupt(u32 irq);

/* Sleeps. */
void DrvSclOsDelayTask(u32 milliseconds);

/* Monotonic microseconds. Any context. */
u64 DrvSclOsGetSystemTimeStamp(void);

/* Zeroed kernel memory, or null. `flags` is ignored. */
void* DrvSclOsMemalloc(size_t size, u32 flags);
void DrvSclOsMemFree(void* memory);

/* As in the C library. These and the next two work in any context. */
void* DrvSclOsMemset(void* memory, int byte, size_t size);
char* DrvSclOsStrcat(char* to, const char* text);
int DrvSclOsStrcmp(const char* a, const char* b);

/* Stores the number that the text opens with, or 0, and gives 1. The base is 2 to 16, or 0 to go by the prefix. */
u8 DrvSclOsStrToL(const char* text, u32 base, u32* value);

enum { kSclMostStringParts = 320 };

typedef struct SclStringParts {
    u32 count;
    char** parts; /* the caller's, kSclMostStringParts long */
} SclStringParts;

/*
 * Splits the text in place at every blank, and cuts a line feed from the last part. Gives that part's length before
 * the cut. Parts past kSclMostStringParts are dropped.
 */
u32 DrvSclOsSplitString(char* text, SclStringParts* parts);

/* The upper layer's contiguous memory, in the form in which the scaler calls it. Addresses are bus addresses. */
typedef struct SclMemAllocatorCallbacks {
    s32 (*alloc)(const char* heap, u32 size, u64* address); /* 0 for success; `heap` is null */
    s32 (*free)(u64 address);
    void* (*map)(u64 address, u32 size);
    void (*unmap)(void* memory, u32 size);
    s32 (*flush)(void* memory, u32 size); /* never called */
} SclMemAllocatorCallbacks;
VEMO_ASSERT_SIZE32(SclMemAllocatorCallbacks, 20);

/* Contiguous memory, or null: from the callbacks that VemoVpeSclInit was given, or else from the platform. */
void* DrvSclOsDirectMemAlloc(const char* name, u32 size, BusAddr* address);
void DrvSclOsDirectMemFree(const char* name, u32 size, void* memory, BusAddr address);

typedef struct CamFsFile SclFile;

/* Takes the kernel's open flags, and gives null on failure. */
SclFile* DrvSclFsOpenFile(const char* path, u32 flags, u32 mode);

/* Both start at the beginning of the file, and give the bytes moved or a negated error number. */
s32 DrvSclFsReadFile(SclFile* file, void* buffer, u32 size);
s32 DrvSclFsWriteFile(SclFile* file, const void* buffer, u32 size);

/* Gives 0. */
s32 DrvSclFsCloseFile(SclFile* file);

/* The file's bytes; 0 when they cannot be told. */
u32 DrvSclFsGetSize(SclFile* file);

VEMO_END_DECLS

#endif
