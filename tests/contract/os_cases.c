/* Text, arithmetic, memory, registers and files. */
#include "contract.h"

/* Checks the services that need no device: formatting, rate-limited printing, division,
   allocation, copies from and to user memory, register access and files. Most cases compare exact
   results, including those for input that must be refused. The allocation cases share IsZero,
   which walks back from the end and stops at the first byte that is not zero. */
static bool IsZero(const void* memory, size_t size) {
    const u8* bytes = memory;
    while (size > 0 && bytes[size - 1] == 0) {
        size--;
    }
    return size == 0;
}

void FormattingTruncatesAndTerminates(void) {
    char text[8];
    /* The result is the length of the full text: "frame-00be" has 10 characters, of which 7 and
       the terminator fit. */
    CHECK(CamOsSnprintf(text, sizeof(text), "%s-%04x", "frame", 0xbeu) == 10);
    CHECK(SameText(text, "frame-0"));
}

/* Ten messages of a call site pass in an interval and the rest are dropped, while another call site still prints. */
void EachCallSiteHasARateLimitOfItsOwn(void) {
    static CamOsPrintLimit repeated = CAM_OS_PRINT_LIMIT("repeated");
    static CamOsPrintLimit other = CAM_OS_PRINT_LIMIT("other");
    int printed = 0;
    for (int line = 0; line < 12; line++) {
        /* Adds 1 for each message that was let through, so 12 calls give 10. */
        printed += CamOsPrintfLimited(&repeated, "contract: line %d of a repeated message\n", line);
    }
    CHECK(printed == 10);
    /* Comes after the first limit is used up, so a limit shared between call sites would drop this
       message. */
    CHECK(CamOsPrintfLimited(&other, "contract: another message\n"));
}

/* From anywhere on the clock, and across its wrap: no time or one tick is inside the interval, and a quarter, a half,
   three quarters or all but one tick of a turn is past it. A signed comparison takes the last two for time ahead.
   Both platforms' intervals lie between 2 ticks and a quarter turn. */
void ARateLimitIntervalEndsAfterAnyQuietShortOfAWholeTurn(void) {
    static const u32 kBegins[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF0, 0xFFFFFFFF};
    static const struct {
        u32 elapsed;
        bool over;
    } kQuiets[] = {{0, false},         {1, false},         {0x40000000, true},
                   {0x80000000, true}, {0xC0000000, true}, {0xFFFFFFFF, true}};
    for (size_t b = 0; b < sizeof(kBegins) / sizeof(kBegins[0]); b++) {
        for (size_t q = 0; q < sizeof(kQuiets) / sizeof(kQuiets[0]); q++) {
            /* The sum may wrap: 0xFFFFFFF0 plus 0x40000000 is 0x3FFFFFF0, which is less than the
               beginning although a quarter turn has passed. */
            const u32 now = kBegins[b] + kQuiets[q].elapsed;
            CHECK(CamOsPrintIntervalOver(kBegins[b], now) == kQuiets[q].over);
        }
    }
}

void DivisionIs64BitAndRoundsTowardsZero(void) {
    u64 remainder;
    /* The divisor needs more than 32 bits; cut to 32 it would be 3. The quotient times the divisor
       is 2^64 - 9, which leaves 8. */
    CHECK(CamOsMathDivU64(0xFFFFFFFFFFFFFFFFull, 0x100000003ull, &remainder) == 0xFFFFFFFDu && remainder == 8);
    /* The remainder may be left out by passing NULL. */
    CHECK(CamOsMathDivU64(10000000000ull, 3, NULL) == 3333333333u);
    s64 signedRemainder;
    /* The remainder takes the sign of the dividend. Rounding down would give -2000000001 and 4
       instead. */
    CHECK(CamOsMathDivS64(-10000000001ll, 5, &signedRemainder) == -2000000000 && signedRemainder == -1);
}

void MemoryIsZeroedAtAnySize(void) {
    static const size_t kSizes[] = {1, 100, 4096, 400 * 1024, 5 * 1024 * 1024};
    for (size_t i = 0; i < sizeof(kSizes) / sizeof(kSizes[0]); i++) {
        u8* block = CamOsMemAlloc(kSizes[i]);
        REQUIRE(block);
        CHECK((uintptr_t)block % 8 == 0 && IsZero(block, kSizes[i]));
        CamOsMemFlush(block, kSizes[i]);
        CamOsMemRelease(block);
    }
    /* The product wraps around to 2, so a multiplication without an overflow check would hand out
       a tiny block as a huge one. */
    CHECK(!CamOsMemCalloc((size_t)-1 / 2 + 2, 2));
    CamOsMemRelease(NULL);
}

void CachedObjectsComeBackZeroed(void) {
    enum { kObjectSize = 40 };
    CamOsMemCache* cache = CamOsMemCacheCreate("contract", kObjectSize);
    REQUIRE(cache);
    for (int round = 0; round < 2; round++) {
        void* object = CamOsMemCacheAlloc(cache);
        REQUIRE(object);
        CHECK(IsZero(object, kObjectSize));
        /* The next round may get this same object back, so the zeros must come from the allocation
           and not from fresh memory. */
        __builtin_memset(object, 0xA5, kObjectSize);
        CamOsMemCacheFree(cache, object);
    }
    CamOsMemCacheDestroy(cache);
}

void DirectMemoryHasThreeAddresses(void) {
    /* Lies in the second page and off its start, so address conversions have to work inside a
       block and not just at its beginning. */
    enum { kSize = 3 * CAM_PAGE_SIZE, kOffset = CAM_PAGE_SIZE + 6 };
    void* virt;
    u32 physical;
    BusAddr bus;
    REQUIRE(CamOsDirectMemAlloc("contract", kSize, &virt, &physical, &bus) == CAM_OS_OK);
    u8* bytes = virt;
    CHECK(physical == bus + CAM_OS_DRAM_BASE && physical % CAM_PAGE_SIZE == 0 && IsZero(bytes, kSize));
    CHECK(CamOsDirectMemPhysToVirt(physical + kOffset) == bytes + kOffset);

    bytes[kOffset] = 0x5A;
    /* The byte may still be in the cache only, so it is flushed before being read through a second
       mapping. */
    CamOsMemFlush(bytes, kSize);
    u8* view = CamOsPhyMemMap(physical + kOffset, CAM_PAGE_SIZE, false);
    CHECK(view && view[0] == 0x5A);
    CamOsPhyMemUnMap(view, CAM_PAGE_SIZE);

    CHECK(CamOsDirectMemRelease(virt, kSize) == CAM_OS_OK);
    /* A released block must also be forgotten by the address lookup. */
    CHECK(!CamOsDirectMemPhysToVirt(physical));
}

void BadUserMemoryIsReportedNotFollowed(void) {
    u32 word = 0xFFFFFFFF;
    /* The result is the number of bytes not copied. The destination is zeroed on failure, so a
       handler cannot go on with stale contents. */
    CHECK(CamOsCopyFromUser(&word, HarnessUnmappedUserMemory(), sizeof(word)) == sizeof(word) && word == 0);
    CHECK(CamOsCopyToUser(HarnessUnmappedUserMemory(), &word, sizeof(word)) == sizeof(word));
}

void AllWidthsAndMappingsReachTheSameRegisters(void) {
    enum { kOffset = 0x7FF000 };
    const u32 address = CAM_BUS_BASE + kOffset;
    CamBusWrite32(address, 0x11223344);
    /* Bytes are in little-endian order, so offset 1 holds 0x33 and the word becomes 0x1122AA44. */
    CamBusWrite8(address + 1, 0xAA);
    CHECK(CamBusRead16(address) == 0xAA44 && CamBusRead8(address + 2) == 0x22);

    u8* mapping = CamIoMap(CAM_BUS_PHYSICAL + kOffset, 8);
    REQUIRE(mapping);
    /* Replaces the upper half, 0x1122, through the physical mapping; the bus address must show the
       change. */
    CamIoWrite16(mapping + 2, 0xBEEF);
    CHECK(CamBusRead32(address) == 0xBEEFAA44 && CamIoRead32(mapping) == 0xBEEFAA44);
    CamIoUnmap(mapping);
}

void FilesKeepAPositionAndTheirAccessMode(void) {
    static const char kPath[] = "/tmp/contract";
    char text[16] = "";
    CHECK(!CamFsOpen("/tmp/absent", CAM_FS_O_RDONLY, 0));

    CamFsFile* file = CamFsOpen(kPath, CAM_FS_O_WRONLY | CAM_FS_O_CREAT | CAM_FS_O_TRUNC, 0644);
    REQUIRE(file);
    CHECK(CamFsWrite(file, "one ", 4) == 4 && CamFsWrite(file, "two", 3) == 3);
    CHECK(CamFsRead(file, text, 1) == -CAM_EBADF);
    CamFsClose(file);

    /* Opened without truncation, so the mark lands behind the seven bytes already there and gives
       "one two!". */
    file = CamFsOpen(kPath, CAM_FS_O_WRONLY | CAM_FS_O_APPEND, 0);
    REQUIRE(file);
    CHECK(CamFsWrite(file, "!", 1) == 1);
    CamFsClose(file);

    file = CamFsOpen(kPath, CAM_FS_O_RDONLY, 0);
    REQUIRE(file);
    /* The end is at 8, and four back from it is where "two!" begins. */
    CHECK(CamFsSeek(file, 0, CAM_FS_SEEK_END) == 8 && CamFsSeek(file, -4, CAM_FS_SEEK_CUR) == 4);
    /* Asks for 16 bytes and gets the 4 that are left; the zeroed buffer supplies the terminator.
       The next read returns 0 for the end of the file. */
    CHECK(CamFsRead(file, text, sizeof(text)) == 4 && SameText(text, "two!"));
    CHECK(CamFsRead(file, text, sizeof(text)) == 0);
    CHECK(CamFsSeek(file, -1, CAM_FS_SEEK_SET) == -CAM_EINVAL && CamFsWrite(file, "x", 1) == -CAM_EBADF);
    CamFsClose(file);
}
