/* What a node costs the kernel log, and what it shows, when user space uses it as it likes. One node a run, so that the
 * shell can count the log's lines around it.
 *
 *   node-probe read FILE     opens and reads FILE 50 times as uid 1000, and names each kernel or DRAM address that
 *                            it shows. After each read it logs "node-probe: end of a read", so that the shell can
 *                            tell which read printed what
 *   node-probe nul FILE      offers FILE a write of one NUL byte, and says what it answers
 *   node-probe bad FILE      offers FILE a badly formed text 10,000 times, for 2 s at most, opening it afresh for
 *                            every 20; a FILE that refuses to be opened for writing is only asked 500 times
 *   node-probe flood WRITTEN FILE...
 *                            reads the FILEs one after another as uid 1000, as fast as it can, for 3 s, while root
 *                            writes "root0" to "root9" to WRITTEN, one every 0.25 s; the log must then hold root's
 *                            ten refusals
 *   node-probe handed FILE   hands FILE, opened by uid 1000, to root over a unix socket: root must read no address
 *                            in it that uid 1000 does not read itself. Then hands FILE, opened by root, to uid 1000,
 *                            who must read in it the addresses that root's own read shows beyond those, and says so,
 *                            as /proc/iomem does
 *
 * A node that cannot be opened is skipped: it is not readable, or not writable, by that user. A call that would wait
 * for ever is ended by an alarm. The result is 0 when the node behaves, 1 when it does not, and 2 on a wrong call. */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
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
/* In a handover, what uid 1000 reads of a node that it opened itself. */
static char usersText[kMostReadBytes + 1];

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

/* Answers whether an 8-digit hexadecimal number of the text lies in one of the ranges, and names each one that does
 * as shown to `reader`, unless that is NULL. A number that `known` holds too, unless that is NULL, does not count:
 * a register's value may look like an address. */
static int FindAddresses(const char* node, long length, const char* reader, const char* known) {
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
            const int counts = known == NULL || strstr(known, number) == NULL;
            for (size_t range = 0; counts && range < sizeof kAddressRanges / sizeof kAddressRanges[0]; ++range) {
                if (value >= kAddressRanges[range].first && value <= kAddressRanges[range].last) {
                    if (reader != NULL) {
                        printf("%s shows the %s 0x%s to %s\n", node, kAddressRanges[range].kind, number, reader);
                    }
                    found = 1;
                }
            }
        }
        at += digits;
    }
    return found;
}

static int BecomeUnprivileged(void) {
    if (setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0) {
        perror("setuid");
        return 0;
    }
    return 1;
}

static int Read(const char* node) {
    /* At the debug level, which no console shows by default. */
    static const char kEndOfRead[] = "<7>node-probe: end of a read\n";
    /* Opened while the probe is still root, who alone may write the kernel log. */
    const int kernelLog = open("/dev/kmsg", O_WRONLY);
    if (kernelLog < 0) {
        perror("/dev/kmsg");
        return 2;
    }
    if (!BecomeUnprivileged()) {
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
        if (write(kernelLog, kEndOfRead, strlen(kEndOfRead)) < 0) {
            perror("/dev/kmsg");
            return 2;
        }
        if (length < 0) {
            break;
        }
        if (pass == 0) {
            found = FindAddresses(node, length, "uid 1000", NULL);
        }
    }
    close(kernelLog);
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

/* Sends an open file over a unix socket. What arrives at the other end is a descriptor of the same open file. */
static int SendFile(int socket, int file) {
    char byte = 0;
    struct iovec data = {&byte, 1};
    union {
        struct cmsghdr header;
        char room[CMSG_SPACE(sizeof(int))];
    } control;
    memset(&control, 0, sizeof control);
    struct msghdr message = {
        .msg_iov = &data, .msg_iovlen = 1, .msg_control = control.room, .msg_controllen = sizeof control.room};
    struct cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    memcpy(CMSG_DATA(header), &file, sizeof file);
    return sendmsg(socket, &message, 0) == 1;
}

/* Answers the descriptor that came, or -1. */
static int ReceiveFile(int socket) {
    char byte;
    struct iovec data = {&byte, 1};
    union {
        struct cmsghdr header;
        char room[CMSG_SPACE(sizeof(int))];
    } control;
    struct msghdr message = {
        .msg_iov = &data, .msg_iovlen = 1, .msg_control = control.room, .msg_controllen = sizeof control.room};
    int file = -1;
    if (recvmsg(socket, &message, 0) == 1) {
        const struct cmsghdr* header = CMSG_FIRSTHDR(&message);
        if (header != NULL && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
            memcpy(&file, CMSG_DATA(header), sizeof file);
        }
    }
    return file;
}

/* What the process of uid 1000 in a handover tells root, as its exit status. */
enum { kSawNoAddress, kSawAnAddress, kCannotOpen, kStepFailed };

/* Sends the count of the text's bytes, then the bytes. */
static int SendText(int socket, const char* from, long length) {
    if (write(socket, &length, sizeof length) != sizeof length) {
        return 0;
    }
    for (long sent = 0; sent < length;) {
        const ssize_t part = write(socket, from + sent, length - sent);
        if (part <= 0) {
            return 0;
        }
        sent += part;
    }
    return 1;
}

/* Answers the length of the text that came, or -1. */
static long ReceiveText(int socket, char* into) {
    long length;
    if (read(socket, &length, sizeof length) != sizeof length || length < 0 || length > kMostReadBytes) {
        return -1;
    }
    for (long got = 0; got < length;) {
        const ssize_t part = read(socket, into + got, length - got);
        if (part <= 0) {
            return -1;
        }
        got += part;
    }
    into[length] = '\0';
    return length;
}

/* Opens the node as uid 1000, reads it and hands root the file and what it read, then reads the descriptor that root
 * hands back. */
static int HandAsUser(const char* node, int socket) {
    if (!BecomeUnprivileged()) {
        return kStepFailed;
    }
    const int mine = open(node, O_RDONLY | O_NONBLOCK);
    if (mine < 0) {
        return kCannotOpen;
    }
    const long ownLength = ReadOnce(mine);
    memcpy(usersText, text, ownLength > 0 ? ownLength + 1 : 1);
    if (!SendFile(socket, mine) || !SendText(socket, usersText, ownLength > 0 ? ownLength : 0)) {
        return kStepFailed;
    }
    close(mine);
    const int theirs = ReceiveFile(socket);
    if (theirs < 0) {
        return kStepFailed;
    }
    const long length = ReadOnce(theirs);
    close(theirs);
    return length > 0 && FindAddresses(node, length, NULL, usersText) ? kSawAnAddress : kSawNoAddress;
}

static int Handed(const char* node) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        perror("socketpair");
        return 2;
    }
    const pid_t user = fork();
    if (user < 0) {
        perror("fork");
        return 2;
    }
    if (user == 0) {
        close(ends[0]);
        _exit(HandAsUser(node, ends[1]));
    }
    close(ends[1]);
    int misbehaves = 0;
    int rootSeesAddresses = 0;
    const int fromUser = ReceiveFile(ends[0]);
    if (fromUser >= 0) {
        const long length = ReadOnce(fromUser);
        close(fromUser);
        const long usersLength = ReceiveText(ends[0], usersText);
        /* Root reads no more than the opener read itself, */
        misbehaves = length > 0 && usersLength >= 0 &&
                     FindAddresses(node, length, "root from a file that uid 1000 opened", usersText);
        /* and uid 1000 reads, from a file that root opened, what root reads. */
        const int mine = open(node, O_RDONLY | O_NONBLOCK);
        const long ownLength = mine >= 0 ? ReadOnce(mine) : -1;
        rootSeesAddresses = ownLength > 0 && usersLength >= 0 && FindAddresses(node, ownLength, NULL, usersText);
        /* A read that fails shows no address either, but proves nothing. */
        if (rootSeesAddresses && length <= 0) {
            printf("%s cannot be read by root from a file that uid %d opened\n", node, kUnprivilegedId);
            misbehaves = 1;
        }
        if (mine >= 0) {
            SendFile(ends[0], mine);
            close(mine);
        }
    }
    close(ends[0]);
    int status = 0;
    waitpid(user, &status, 0);
    const int told = WIFEXITED(status) ? WEXITSTATUS(status) : kStepFailed;
    if (told == kCannotOpen) {
        return 0;
    }
    if (told == kStepFailed) {
        fprintf(stderr, "%s cannot be handed over between root and uid %d\n", node, kUnprivilegedId);
        return 2;
    }
    if (told == kSawAnAddress) {
        printf("%s shows uid %d the addresses of a file that root opened\n", node, kUnprivilegedId);
    } else if (rootSeesAddresses) {
        printf("%s shows uid %d none of root's addresses from a file that root opened\n", node, kUnprivilegedId);
        misbehaves = 1;
    }
    return misbehaves;
}

int main(int argc, char** argv) {
    if (argc >= 4 && strcmp(argv[1], "flood") == 0) {
        ArmAlarm();
        return Flood(argv[2], argv + 3, argc - 3);
    }
    if (argc != 3) {
        fprintf(stderr, "usage: %s read|nul|bad|handed FILE, or %s flood WRITTEN FILE...\n", argv[0], argv[0]);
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
    if (strcmp(argv[1], "handed") == 0) {
        return Handed(argv[2]);
    }
    fprintf(stderr, "%s: no such run\n", argv[1]);
    return 2;
}
