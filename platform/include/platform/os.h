/* Text output, time and arithmetic. Any context, unless a function sleeps. */
#ifndef PLATFORM_OS_H
#define PLATFORM_OS_H

#include <platform/result.h>

#define CAM_PRINTF_LIKE(format_at, arguments_at) __attribute__((__format__(__printf__, format_at, arguments_at)))

VEMO_BEGIN_DECLS

typedef __builtin_va_list CamOsArguments;

/* Writes to the kernel log. The text may open with a level: the byte 0x01 and a digit. */
void CamOsPrintf(const char* format, ...) CAM_PRINTF_LIKE(1, 2);
/* A rate limit for messages that a caller can repeat at will: at most 10 messages in 5 s, counted from the first of
   them. Those past it are dropped. Their count is logged, with `function`, as the first message after the 5 s is
   printed, just before it, and that message opens the next 5 s: a quiet limit shows no count until it prints again.
   The driver defines one for each call site with CAM_OS_PRINT_LIMIT, or, where several nodes share the code that
   prints, one in each node's function, which hands it to that code; `function` names whoever holds it in the count
   line. So the messages that one user repeats on a node use up no other node's limit. Only the platform reads or
   writes the fields after CAM_OS_PRINT_LIMIT has set them. */
typedef struct CamOsPrintLimit {
    const char* function;
    u32 begin;   /* the print clock at the interval's first message */
    u32 printed; /* 0 before the call site's first message */
    u32 missed;
    u32 busy; /* set while a processor counts */
} CamOsPrintLimit;

#define CAM_OS_PRINT_LIMIT(function) \
    { (function), 0, 0, 0, 0 }

/* CamOsPrintf through a call site's limit. Answers whether the message was printed. */
bool CamOsPrintfLimited(CamOsPrintLimit* limit, const char* format, ...) CAM_PRINTF_LIKE(2, 3);
/* Whether the interval that opened at `begin` is over at `now`, both read from the print clock: a count of 32 bits
   that wraps, jiffies in a kernel (their low 32 bits where they are wider) and milliseconds on the host. The time
   between them is taken modulo 2^32, so a limit that has been quiet for anything short of a whole turn of the clock
   (2^32 ticks: 497 days at 100 Hz, 49 days at 1000 Hz) finds its interval over. A quiet longer than that can read as a
   short one, and then holds messages back for the rest of one interval at most. */
bool CamOsPrintIntervalOver(u32 begin, u32 now);

/* Always terminates the buffer, and answers the length that the whole text would have had. */
int CamOsSnprintf(char* buffer, size_t size, const char* format, ...) CAM_PRINTF_LIKE(3, 4);
int CamOsVsnprintf(char* buffer, size_t size, const char* format, CamOsArguments arguments) CAM_PRINTF_LIKE(3, 0);

void CamOsHexdump(const void* data, size_t size);
/* Writes the caller's call stack to the kernel log. */
void CamOsDumpStack(void);
void CamOsPanic(const char* message) __attribute__((__noreturn__));

typedef struct CamOsTimespec {
    u32 seconds;
    u32 nanoseconds;
} CamOsTimespec;

void CamOsGetMonotonicTime(CamOsTimespec* time);
void CamOsGetTimeOfDay(CamOsTimespec* time);

/* The sleeps give up the processor and need thread context; the delays spin. */
void CamOsMsSleep(u32 milliseconds);
void CamOsUsSleep(u32 microseconds);
void CamOsMsDelay(u32 milliseconds);
void CamOsUsDelay(u32 microseconds);

/* The kernel offers modules no 64-bit division operator. `remainder` may be NULL; `divisor` must not be 0. */
u64 CamOsMathDivU64(u64 dividend, u64 divisor, u64* remainder);
s64 CamOsMathDivS64(s64 dividend, s64 divisor, s64* remainder);

VEMO_END_DECLS

#endif
