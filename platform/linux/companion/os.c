/* Text output, time and arithmetic. */
#include <linux/atomic.h>
#include <linux/delay.h>
#include <linux/irqflags.h>
#include <linux/jiffies.h>
#include <linux/ktime.h>
#include <linux/math64.h>
#include <linux/printk.h>
#include <linux/ratelimit.h>

#include <platform/os.h>

#include "companion.h"

enum { kHexdumpRowBytes = 16 };

void CamOsPrintf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vprintk(format, arguments);
    va_end(arguments);
}
EXPORT_SYMBOL_GPL(CamOsPrintf);

/* Unsigned: time_after() would take a gap of more than half a turn of jiffies for one that lies ahead. */
bool CamOsPrintIntervalOver(u32 begin, u32 now) {
    return now - begin >= DEFAULT_RATELIMIT_INTERVAL;
}
EXPORT_SYMBOL_GPL(CamOsPrintIntervalOver);

/* The kernel's own defaults, and its rule: the interval opens with its first message, and a processor that finds the
   limit busy drops its message uncounted rather than wait in what may be an interrupt. A call site that has printed
   nothing yet is told by its count rather than by its time, since jiffies read 0 five minutes after boot and at every
   turn. */
bool CamOsPrintfLimited(CamOsPrintLimit* limit, const char* format, ...) {
    va_list arguments;
    unsigned long flags;
    u32 missed = 0;
    bool print = false;

    local_irq_save(flags);
    if (cmpxchg(&limit->busy, 0, 1) == 0) {
        const u32 now = jiffies;
        if (limit->printed == 0 || CamOsPrintIntervalOver(limit->begin, now)) {
            missed = limit->missed;
            limit->missed = 0;
            limit->begin = now;
            limit->printed = 0;
        }
        if (limit->printed < DEFAULT_RATELIMIT_BURST) {
            ++limit->printed;
            print = true;
        } else {
            ++limit->missed;
        }
        smp_store_release(&limit->busy, 0);
    }
    local_irq_restore(flags);

    if (missed != 0) {
        printk(KERN_WARNING "%s: %u callbacks suppressed\n", limit->function, missed);
    }
    if (print) {
        va_start(arguments, format);
        vprintk(format, arguments);
        va_end(arguments);
    }
    return print;
}
EXPORT_SYMBOL_GPL(CamOsPrintfLimited);

int CamOsVsnprintf(char* buffer, size_t size, const char* format, CamOsArguments arguments) {
    return vsnprintf(buffer, size, format, arguments);
}
EXPORT_SYMBOL_GPL(CamOsVsnprintf);

int CamOsSnprintf(char* buffer, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}
EXPORT_SYMBOL_GPL(CamOsSnprintf);

void CamOsHexdump(const void* data, size_t size) {
    print_hex_dump(KERN_INFO, "", DUMP_PREFIX_OFFSET, kHexdumpRowBytes, 1, data, size, true);
}
EXPORT_SYMBOL_GPL(CamOsHexdump);

void CamOsDumpStack(void) {
    dump_stack();
}
EXPORT_SYMBOL_GPL(CamOsDumpStack);

void CamOsPanic(const char* message) {
    panic("%s", message);
}
EXPORT_SYMBOL_GPL(CamOsPanic);

static CamOsTimespec ToTimespec(ktime_t time) {
    const struct timespec64 split = ktime_to_timespec64(time);
    return (CamOsTimespec){.seconds = split.tv_sec, .nanoseconds = split.tv_nsec};
}

void CamOsGetMonotonicTime(CamOsTimespec* time) {
    *time = ToTimespec(ktime_get());
}
EXPORT_SYMBOL_GPL(CamOsGetMonotonicTime);

void CamOsGetTimeOfDay(CamOsTimespec* time) {
    *time = ToTimespec(ktime_get_real());
}
EXPORT_SYMBOL_GPL(CamOsGetTimeOfDay);

unsigned long AtLeastJiffies(u32 milliseconds) {
    return milliseconds ? msecs_to_jiffies(milliseconds) + 1 : 0;
}

void CamOsUsSleep(u32 microseconds) {
    /* The slack lets the kernel serve several sleepers with one interrupt. */
    usleep_range(microseconds, microseconds + microseconds / 8);
}
EXPORT_SYMBOL_GPL(CamOsUsSleep);

void CamOsMsSleep(u32 milliseconds) {
    /* msleep() rounds up to whole jiffies and adds one, which would stretch a 1 ms polling step to 20 ms. */
    if (milliseconds < jiffies_to_msecs(2)) {
        CamOsUsSleep(milliseconds * USEC_PER_MSEC);
    } else {
        msleep(milliseconds);
    }
}
EXPORT_SYMBOL_GPL(CamOsMsSleep);

void CamOsMsDelay(u32 milliseconds) {
    mdelay(milliseconds);
}
EXPORT_SYMBOL_GPL(CamOsMsDelay);

void CamOsUsDelay(u32 microseconds) {
    /* udelay() overflows beyond 2 ms. */
    mdelay(microseconds / USEC_PER_MSEC);
    udelay(microseconds % USEC_PER_MSEC);
}
EXPORT_SYMBOL_GPL(CamOsUsDelay);

u64 CamOsMathDivU64(u64 dividend, u64 divisor, u64* remainder) {
    u64 unwanted;
    return div64_u64_rem(dividend, divisor, remainder ? remainder : &unwanted);
}
EXPORT_SYMBOL_GPL(CamOsMathDivU64);

s64 CamOsMathDivS64(s64 dividend, s64 divisor, s64* remainder) {
    const s64 quotient = div64_s64(dividend, divisor);
    if (remainder) {
        *remainder = dividend - quotient * divisor;
    }
    return quotient;
}
EXPORT_SYMBOL_GPL(CamOsMathDivS64);
