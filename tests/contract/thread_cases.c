/* Time, threads, locks, timers and interrupts. No object here is initialised: zeroed ones must be ready. */
#include "contract.h"

/* Shared by every thread that StartThread makes and by the one that is created directly, so all of
   them run at one priority. */
static const CamOsThreadAttributes kOrdinary = {.name = "contract", .priority = 50};

static u64 NowNs(void) {
    CamOsTimespec now;
    CamOsGetMonotonicTime(&now);
    return now.seconds * 1000000000ull + now.nanoseconds;
}

/* The ull factor keeps the product in 64 bits: 5000 ms is 5,000,000,000 ns, which 32 bits cannot
   hold. */
static bool HasLastedMs(u64 startNs, u32 milliseconds) {
    return NowNs() - startNs >= milliseconds * 1000000ull;
}

/* Creating a thread leaves it asleep; the wake-up is what lets the entry run. The callers pass
   arguments from their own stacks, so each must call CamOsThreadStop before its locals go away. */
static CamOsThread* StartThread(void* (*entry)(void*), void* argument) {
    CamOsThread* thread = NULL;
    CHECK(CamOsThreadCreate(&thread, &kOrdinary, entry, argument) == CAM_OS_OK);
    CHECK(CamOsThreadWakeUp(thread) == CAM_OS_OK);
    return thread;
}

void SleepsLastAtLeastTheirTime(void) {
    const u64 start = NowNs();
    CamOsMsSleep(1);
    CamOsUsSleep(2000);
    /* 1 ms and 2000 us make the 3 ms. There is no upper bound, since a sleep may last longer than
       asked. */
    CHECK(HasLastedMs(start, 3));
}

void SemaphoresCountAndTimeOut(void) {
    CamOsTsem semaphore = {};
    /* A zeroed semaphore counts 0, so there is nothing to take and a wait of no time gives up at
       once. */
    CHECK(CamOsTsemTryDown(&semaphore) == CAM_OS_RESOURCE_BUSY);
    CHECK(CamOsTsemTimedDown(&semaphore, 0) == CAM_OS_TIMEOUT);

    /* Two from the start and one from the up make three. The down, the try and the endless wait
       take one each, so the fourth attempt finds none and has to run out of time. */
    CHECK(CamOsTsemInit(&semaphore, 2) == CAM_OS_OK);
    CamOsTsemUp(&semaphore);
    CamOsTsemDown(&semaphore);
    CHECK(CamOsTsemTryDown(&semaphore) == CAM_OS_OK);
    CHECK(CamOsTsemTimedDown(&semaphore, CAM_OS_WAIT_FOREVER) == CAM_OS_OK);
    CHECK(CamOsTsemTimedDown(&semaphore, 10) == CAM_OS_TIMEOUT);
    CHECK(CamOsTsemDeinit(&semaphore) == CAM_OS_OK);
}

static void* Signal(void* semaphore) {
    CamOsTsemUp(semaphore);
    return NULL;
}

void AThreadRunsOnlyOnceWoken(void) {
    CamOsTsem ran = {};
    CamOsThread* thread;
    REQUIRE(CamOsThreadCreate(&thread, &kOrdinary, Signal, &ran) == CAM_OS_OK);
    CHECK(StaysQuiet(&ran));
    /* A thread that was never woken must go without its entry being run, hence the second quiet
       spell. */
    CHECK(CamOsThreadStop(thread) == CAM_OS_OK);
    CHECK(StaysQuiet(&ran));

    /* The stop follows the wake-up at once, yet the entry must have run by the time it returns:
       the semaphore is tried without any waiting. */
    CamOsThreadStop(StartThread(Signal, &ran));
    CHECK(CamOsTsemTryDown(&ran) == CAM_OS_OK);
}

void StoppingAThreadThatHasReturnedIsSafe(void) {
    CamOsTsem ran = {};
    CamOsThread* thread = StartThread(Signal, &ran);
    CHECK(Arrives(&ran));
    /* The up only shows that Signal has begun. The pause lets it return as well, so that the stop
       meets a finished thread. */
    CamOsMsSleep(kQuietMs);
    CHECK(CamOsThreadStop(thread) == CAM_OS_OK);
}

/* Another thread may set the flag during a wait, so volatile forces a fresh read at each call. */
static bool IsSet(void* flag) {
    return *(volatile bool*)flag;
}

/* Nobody wakes the queue and the flag stays false, so a wait can end only by its time. Were a stop
   request to cut one short, the check in the loop would fail. */
static void* WaitUntilStopped(void* running) {
    CamOsWaitQueue queue = {};
    bool never = false;
    /* This comes before the first up, because the test asks for the stop only after that has
       arrived. */
    CHECK(CamOsThreadShouldStop() == CAM_OS_FAIL && CamOsInInterrupt() == CAM_OS_FAIL);
    CamOsTsemUp(running);
    while (CamOsThreadShouldStop() != CAM_OS_OK) {
        CHECK(CamOsWaitEvent(&queue, IsSet, &never, kQuietMs, true) == CAM_OS_TIMEOUT);
    }
    CamOsTsemUp(running);
    return NULL;
}

void AStopRequestIsSeenButEndsNoWait(void) {
    CamOsTsem running = {};
    CamOsThread* thread = StartThread(WaitUntilStopped, &running);
    CHECK(Arrives(&running));
    CamOsThreadStop(thread);
    CHECK(CamOsTsemTryDown(&running) == CAM_OS_OK);
}

/* Each count is a plain int guarded by its own lock. Two threads add 200 each, so a lost update
   leaves a total below 400. */
typedef struct Counters {
    CamOsMutex mutex;
    CamOsSpinlock spinlock;
    int underMutex;
    int underSpinlock;
} Counters;

enum { kIncrements = 200 };

static void* Increment(void* context) {
    Counters* counters = context;
    for (int i = 0; i < kIncrements; i++) {
        CamOsMutexLock(&counters->mutex);
        int value = counters->underMutex;
        /* Sleeping between the read and the write gives the other thread time to read the same
           value, and so to lose an increment, should the mutex not exclude it. */
        CamOsUsSleep(10);
        counters->underMutex = value + 1;
        CamOsMutexUnlock(&counters->mutex);

        CamOsSpinLockIrqSave(&counters->spinlock);
        value = counters->underSpinlock;
        /* A spinlock's holder must not sleep, so the gap is a busy wait here. */
        CamOsUsDelay(10);
        counters->underSpinlock = value + 1;
        CamOsSpinUnlockIrqRestore(&counters->spinlock);
    }
    return NULL;
}

static void* FindMutexBusy(void* mutex) {
    CHECK(CamOsMutexTryLock(mutex) == CAM_OS_RESOURCE_BUSY);
    return NULL;
}

void LocksExclude(void) {
    Counters counters = {};
    CamOsThread* other = StartThread(Increment, &counters);
    Increment(&counters);
    /* The stop waits for the other thread to finish, so the totals can be read without the locks. */
    CamOsThreadStop(other);
    CHECK(counters.underMutex == 2 * kIncrements && counters.underSpinlock == 2 * kIncrements);

    CHECK(CamOsMutexDestroy(&counters.mutex) == CAM_OS_OK && CamOsMutexInit(&counters.mutex) == CAM_OS_OK);
    REQUIRE(CamOsMutexTryLock(&counters.mutex) == CAM_OS_OK);
    /* The attempt is made by a second thread while this one holds the mutex, and has ended before
       the unlock. */
    CamOsThreadStop(StartThread(FindMutexBusy, &counters.mutex));
    CamOsMutexUnlock(&counters.mutex);
}

typedef struct Event {
    CamOsWaitQueue queue;
    bool happened;
} Event;

static void* WakeTwiceButHappenOnce(void* context) {
    Event* event = context;
    /* The condition is still false at this wake-up, so the waiter must look at it again and go on
       waiting. */
    CamOsWakeUpAll(&event->queue);
    CamOsMsSleep(5);
    /* The flag has to be set before the second wake-up; otherwise the waiter could find it false
       and, having no time limit, sleep for good. */
    event->happened = true;
    CamOsWakeUpAll(&event->queue);
    return NULL;
}

void AWaitEndsOnlyWithItsConditionOrItsTime(void) {
    Event event = {};
    CHECK(CamOsWaitEvent(&event.queue, IsSet, &event.happened, 10, false) == CAM_OS_TIMEOUT);

    CamOsThread* thread = StartThread(WakeTwiceButHappenOnce, &event);
    CHECK(CamOsWaitEvent(&event.queue, IsSet, &event.happened, CAM_OS_WAIT_FOREVER, false) == CAM_OS_OK);
    CHECK(event.happened);
    /* The wait may return while the thread is still inside its last wake-up, which uses the queue
       on this stack. */
    CamOsThreadStop(thread);
    /* A condition that already holds counts for more than a time of zero. */
    CHECK(CamOsWaitEvent(&event.queue, IsSet, &event.happened, 0, true) == CAM_OS_OK);
}

typedef struct Ticker {
    CamOsTimer timer;
    CamOsTsem done;
    int ticks;
} Ticker;

static void Tick(void* context) {
    Ticker* ticker = context;
    CHECK(CamOsInInterrupt() == CAM_OS_OK);
    /* Rearming comes before the count, so the third tick has a pending timer to delete. Ticks one
       and two leave it armed. */
    CamOsTimerAdd(&ticker->timer, 1, Tick, ticker);
    if (++ticker->ticks == 3) {
        CamOsTimerDelete(&ticker->timer);
        CamOsTsemUp(&ticker->done);
    }
}

void ATimerCanRearmAndDeleteItself(void) {
    Ticker ticker = {};
    CHECK(CamOsTimerDelete(&ticker.timer) == CAM_OS_OK);
    /* The second call moves the timer. */
    CamOsTimerAdd(&ticker.timer, 2 * kPatienceMs, Tick, &ticker);
    CamOsTimerAdd(&ticker.timer, 1, Tick, &ticker);
    CHECK(Arrives(&ticker.done));
    /* Leaves room for a fourth tick, which would show that the deletion failed. */
    CamOsMsSleep(kQuietMs);
    CHECK(ticker.ticks == 3);
    CamOsTimerDelete(&ticker.timer);
}

/* The handler lowers the line itself, as nothing else in these tests does. Its semaphore is also
   the context by which CamOsIrqFree finds it. */
static int CountInterrupt(u32 irq, void* semaphore) {
    CHECK(CamOsInInterrupt() == CAM_OS_OK);
    HarnessSetIrqLine(irq, false);
    CamOsTsemUp(semaphore);
    return CAM_IRQ_HANDLED;
}

void ALineIsSharedOnlyByConsent(void) {
    const u32 irq = CamIrqOfParseAndMap(ContractNode(), 0);
    CamOsTsem first = {};
    CamOsTsem second = {};
    CHECK(CamOsIrqRequest(0, CountInterrupt, 0, "contract", &first) == -CAM_EINVAL);
    /* On a shared line the context tells the handlers apart, so a null one is refused. */
    CHECK(CamOsIrqRequest(irq, CountInterrupt, CAM_IRQF_SHARED, "contract", NULL) == -CAM_EINVAL);
    REQUIRE(CamOsIrqRequest(irq, CountInterrupt, CAM_IRQF_SHARED, "contract", &first) == 0);
    /* Sharing needs the flag from both sides: the first handler gave it, this request does not. */
    CHECK(CamOsIrqRequest(irq, CountInterrupt, 0, "contract", &second) == -CAM_EBUSY);
    CHECK(CamOsIrqRequest(irq, CountInterrupt, CAM_IRQF_SHARED, "contract", &second) == 0);

    HarnessSetIrqLine(irq, true);
    CHECK(Arrives(&first) && Arrives(&second));

    CamOsIrqSetAffinityHint(irq, CAM_OS_ALL_CPUS);
    /* Removes only the handler registered with this context; the other still gets the next
       interrupt. */
    CamOsIrqFree(irq, &first);
    HarnessSetIrqLine(irq, true);
    CHECK(Arrives(&second) && StaysQuiet(&first));
    CamOsIrqFree(irq, &second);
}

void DisablingNestsAndLosesNoInterrupt(void) {
    const u32 irq = CamIrqOfParseAndMap(ContractNode(), 1);
    CamOsTsem handled = {};
    REQUIRE(CamOsIrqRequest(irq, CountInterrupt, 0, "contract", &handled) == 0);
    CamOsIrqDisable(irq);
    CamOsIrqDisable(irq);
    HarnessSetIrqLine(irq, true);
    /* Two disables take two enables. After this one the line is still off, and the interrupt
       raised meanwhile has to wait for the next. */
    CamOsIrqEnable(irq);
    CHECK(StaysQuiet(&handled));
    CamOsIrqEnable(irq);
    CHECK(Arrives(&handled));
    CamOsIrqFree(irq, &handled);
}
