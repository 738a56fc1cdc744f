/* What a node costs the kernel log, and what it shows, when user space uses it as it likes. One node a run, so that the
 * shell can count the log's lines around it.
 *
 *   node-probe read FILE     opens and reads FILE 50 times as uid 1000, and names each kernel or DRAM address that
 *                            it shows
 *   node-probe nul FILE      offers FILE a write of one NUL byte, and says what it answers
 *   node-probe bad FILE      offers FILE a badly formed text 10,000 times, for 2 s at most, opening it afresh for
 *                            every 20; a FILE that refuses to be opened for writing is only asked 500 times
 *   node-probe flood WRITTEN FILE...
 *                            reads the FILEs one after another as uid 1000, as fast as it can, for 3 s, while root
 *                            writes "root0" to "root9" to WRITTEN, one every 0.25 s; the log must then hold root's
 *                            ten refusals
 *
 * A node that cannot be opened is skipped: it is not readable, or not writable, by that user. A call that would wait
 * for ever is ended by an alarm. The result is 0 when the node behaves, 1 when it does not, and 2 on a wrong call. */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum {
    kReads = 50,
    kBadWrites = 10000,
    kWritesPerOpen = 20,
    kRefusedOpens = kBadWrites / kWritesPerOpen,
    kMostWritingSeconds = 2,
    kMostReadBytes = 256 << 10,
    kUnprivilegedId = 1000,
    kFloodSeconds = 3,
    kRootWrites = 10,
    kRootWriteGapMicroseconds = 250000,
};

/* The guest's kernel virtual addresses (lowmem, vmalloc and modules), its DRAM (physical 0x40000000 on, 512 MiB) and
 * the same DRAM as the chip's bus numbers it (0x20000000 lower). */
static const struct {
    unsigned long first;
    unsigned long last;
    const char* kind;
} kAddressRanges[] = {
    {0xBF000000ul, 0xFCFFFFFFul, "kernel address"},
    {0x40000000ul, 0x5FFFFFFFul, "physical address"},
    {0x20000000ul, 0x3FFFFFFFul, "bus address"},
};

static char text[kMostReadBytes + 1];

static void Interrupted(int signal) {
    (void)signal;
}

/* So that a read or write that would wait for ever answers EINTR. */
static void ArmAlarm(void) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = Interrupted;
    sigaction(SIGALRM, &action, NULL);
}

/* Answers the length read, or -1 when the node is still waiting for data after a second. */
static long ReadOnce(int file) {
    long length = 0;
    lseek(file, 0, SEEK_SET);
    while (length < kMostReadBytes) {
        alarm(1);
        const ssize_t got = read(file, text + length, kMostReadBytes - length);
        const int error = errno;
        alarm(0);
        if (got < 0 && error == EINTR) {
            return -1;
        }
        if (got <= 0) {
            break;
        }
        length += got;
    }
    text[length] = '\0';
    return length;
}

/* Names each 8-digit hexadecimal number of the text that lies in one of the ranges. */
static int FindAddresses(const char* node, long length) {
    int found = 0;
    for (long at = 0; at + 8 <= length; ++at) {
        static const char kDigits[] = "0123456789abcdefABCDEF";
        long digits = 0;
        while (at + digits < length && text[at + digits] != '\0' && strchr(kDigits, text[at + digits]) != NULL) {
            ++digits;
        }
        if (digits == 8 && (at == 0 || strchr(kDigits, text[at - 1]) == NULL)) {
            char number[9];
            memcpy(number, text + at, 8);
            number[8] = '\0';
            const unsigned long value = strtoul(number, NULL, 16);
            for (size_t range = 0; range < sizeof kAddressRanges / sizeof kAddressRanges[0]; ++range) {
                if (value >= kAddressRanges[range].first && value <= kAddressRanges[range].last) {
                    printf("%s shows the %s 0x%s to uid %d\n", node, kAddressRanges[range].kind, number,
                           kUnprivilegedId);
                    found = 1;
                }
            }
        }
        at += digits;
    }
    return found;
}

static int Read(const char* node) {
    if (setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0) {
        perror("setuid");
        return 2;
    }
    int found = 0;
    for (int pass = 0; pass < kReads; ++pass) {
        const int file = open(node, O_RDONLY | O_NONBLOCK);
        if (file < 0) {
            break;
        }
        const long length = ReadOnce(file);
        close(file);
        if (length < 0) {
            break;
        }
        if (pass == 0) {
            found = FindAddresses(node, length);
        }
    }
    return found;
}

static int WriteNul(const char* node) {
    const int file = open(node, O_WRONLY | O_NONBLOCK);
    if (file < 0) {
        return 0;
    }
    alarm(1);
    const ssize_t taken = write(file, "", 1);
    const int error = errno;
    alarm(0);
    close(file);
    if (taken == 0 || taken > 1) {
        printf("%s answers %zd to a write of one NUL byte\n", node, taken);
        return 1;
    }
    if (taken < 0 && error == EINTR) {
        printf("%s is still waiting after a second for a write of one NUL byte\n", node);
        return 1;
    }
    return 0;
}

static int WriteBadTexts(const char* node) {
    static const char* const kBadTexts[] = {
        "zz\n", "!\n", "- \n", "\x01\x02\n", "csc\n", "a b c d e f g h\n", "?? ?? ??\n", ",,,\n", "\n", "x",
    };
    const time_t end = time(NULL) + kMostWritingSeconds;
    int file = -1;
    for (int write_ = 0; write_ < kBadWrites && time(NULL) < end; ++write_) {
        const char* bad = kBadTexts[write_ % (sizeof kBadTexts / sizeof kBadTexts[0])];
        if (write_ % kWritesPerOpen == 0) {
            if (file >= 0) {
                close(file);
            }
            file = open(node, O_WRONLY | O_NONBLOCK);
            if (file < 0 && write_ == 0) {
                /* What a refusal costs the log counts too. */
                for (int open_ = 1; open_ < kRefusedOpens; ++open_) {
                    file = open(node, O_WRONLY | O_NONBLOCK);
                    if (file >= 0) {
                        close(file);
                    }
                }
                return 0;
            }
            if (file < 0) {
                return 0;
            }
        }
        lseek(file, 0, SEEK_SET);
        alarm(1);
        const ssize_t taken = write(file, bad, strlen(bad));
        const int error = errno;
        alarm(0);
        if (taken < 0 && error == EINTR) {
            printf("%s is still waiting after a second for a write\n", node);
            close(file);
            return 1;
        }
    }
    if (file >= 0) {
        close(file);
    }
    return 0;
}

/* Reads each node once, and goes round again, until the time is up. A node that waits for data is left out. */
static void ReadAsFastAsPossible(char** nodes, int count) {
    const time_t end = time(NULL) + kFloodSeconds;
    while (time(NULL) < end) {
        for (int node = 0; node < count; ++node) {
            const int file = nodes[node] != NULL ? open(nodes[node], O_RDONLY | O_NONBLOCK) : -1;
            if (file >= 0) {
                if (ReadOnce(file) < 0) {
                    nodes[node] = NULL;
                }
                close(file);
            }
        }
    }
}

static int Flood(const char* written, char** nodes, int count) {
    const pid_t reader = fork();
    if (reader < 0) {
        perror("fork");
        return 2;
    }
    if (reader == 0) {
        if (setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0) {
            perror("setuid");
            _exit(2);
        }
        ReadAsFastAsPossible(nodes, count);
        _exit(0);
    }
    int failed = 0;
    for (int number = 0; number < kRootWrites; ++number) {
        usleep(kRootWriteGapMicroseconds);
        char text[8];
        snprintf(text, sizeof text, "root%d", number);
        const int file = open(written, O_WRONLY);
        if (file < 0 || write(file, text, strlen(text)) < 0) {
            printf("root cannot write %s to %s: %s\n", text, written, strerror(errno));
            failed = 1;
        }
        if (file >= 0) {
            close(file);
        }
    }
    int status = 0;
    waitpid(reader, &status, 0);
    return failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

int main(int argc, char** argv) {
    if (argc >= 4 && strcmp(argv[1], "flood") == 0) {
        ArmAlarm();
        return Flood(argv[2], argv + 3, argc - 3);
    }
    if (argc != 3) {
        fprintf(stderr, "usage: %s read|nul|bad FILE, or %s flood WRITTEN FILE...\n", argv[0], argv[0]);
        return 2;
    }
    ArmAlarm();
    if (strcmp(argv[1], "read") == 0) {
        return Read(argv[2]);
    }
    if (strcmp(argv[1], "nul") == 0) {
        return WriteNul(argv[2]);
    }
    if (strcmp(argv[1], "bad") == 0) {
        return WriteBadTexts(argv[2]);
    }
    fprintf(stderr, "%s: no such run\n", argv[1]);
    return 2;
}
