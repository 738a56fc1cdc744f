/* Offers a file one write, and says how much of it the file took. A writer that goes on with the rest, as dd and the
 * shell do, would test the writer's loop instead of the file. The write opens with up to 64 MiB of blanks; the rest of
 * it is pages never touched, which read as zeros and cost the writer no memory, so that the write may be larger than
 * the machine's memory. A file that copied it whole would then run out of memory: that fails. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s FILE BYTES\n", argv[0]);
        return 2;
    }
    const size_t kMostBlanks = 64 << 20;
    const size_t bytes = strtoul(argv[2], NULL, 0);
    char* text = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    const int file = open(argv[1], O_WRONLY);
    if (text == MAP_FAILED || file < 0) {
        fprintf(stderr, "%s: %s\n", argv[1], strerror(errno));
        return 2;
    }
    memset(text, ' ', bytes < kMostBlanks ? bytes : kMostBlanks);
    const ssize_t taken = write(file, text, bytes);
    const int error = errno;
    close(file);
    munmap(text, bytes);
    if (taken < 0) {
        printf("%s refuses %zu bytes: %s\n", argv[1], bytes, strerror(error));
        return error == ENOMEM ? 1 : 0;
    }
    printf("%s takes %zd of %zu bytes in one write\n", argv[1], taken, bytes);
    return 0;
}
