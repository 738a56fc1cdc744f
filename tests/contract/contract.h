/*
 * The platform contract: one set of cases that runs against the host platform (host_harness.cpp) and, in the emulated
 * kernel, against the companion module (tests/kernel). What the other tests show on the host holds in a kernel only as
 * far as the two agree. The cases are plain C and use nothing but the platform interface and the harness below.
 */
#pragma once

#include <platform/board.h>
#include <platform/bus.h>
#include <platform/device.h>
#include <platform/file.h>
#include <platform/memory.h>
#include <platform/nodes.h>
#include <platform/os.h>
#include <platform/sync.h>
#include <platform/thread.h>

VEMO_BEGIN_DECLS

#define CONTRACT_CASE(name) void name(void);
#include "cases.def"
#undef CONTRACT_CASE

/* The world around the platform, which each side plays in its own way. */

void HarnessFail(const char* file, int line, const char* condition);

/* A handler lowers the line that it was called for. */
void HarnessSetIrqLine(u32 irq, bool raised);

void HarnessDriveGpio(u32 gpio, bool level);
bool HarnessGpioLevel(u32 gpio);

/* An EEPROM: a write sets its position and stores the rest of its bytes there; a read goes on from that position. */
enum { kHarnessI2cBus = 1, kHarnessEepromAddress = 0x50 };

/* A process that opens the path, makes one system call, closes it and answers that call's result. */
enum { kHarnessMaxTransfer = 16384 };
bool HarnessExists(const char* path);
long HarnessRead(const char* path, char* buffer, size_t size);
long HarnessWrite(const char* path, const char* text);
long HarnessIoctl(const char* path, u32 command, u32* argument);
bool HarnessIsReadable(const char* path);
CamUserMemory* HarnessUnmappedUserMemory(void);

VEMO_END_DECLS

/* For the cases. */

#define CHECK(condition) ((condition) ? (void)0 : HarnessFail(__FILE__, __LINE__, #condition))

#define REQUIRE(condition)                               \
    do {                                                 \
        if (!(condition)) {                              \
            HarnessFail(__FILE__, __LINE__, #condition); \
            return;                                      \
        }                                                \
    } while (0)

/*
 * An emulated kernel on a busy machine can be late by any amount, so no case relies on an upper limit of time: what
 * must happen gets kPatienceMs, and what must not happen gets kQuietMs to show itself.
 */
enum { kPatienceMs = 30000, kQuietMs = 30 };

static inline bool Arrives(CamOsTsem* signal) {
    return CamOsTsemTimedDown(signal, kPatienceMs) == CAM_OS_OK;
}

static inline bool StaysQuiet(CamOsTsem* signal) {
    return CamOsTsemTimedDown(signal, kQuietMs) == CAM_OS_TIMEOUT;
}

static inline bool SameText(const char* text, const char* expected) {
    return text && __builtin_strcmp(text, expected) == 0;
}

static inline CamDeviceNode* ContractNode(void) {
    return CamOfFindCompatibleNode("velq,contract");
}
