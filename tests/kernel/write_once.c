/* Offers a file one write of blanks, and says how much of it the file took. A writer that goes on with the rest, as
 * dd and the shell do, would test the writer's loop instead of the file. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s FILE BYTES\n", argv[0]);
        return 2;
    }
    const size_t bytes = strtoul(argv[2], NULL, 0);
    char* blanks = malloc(bytes);
    const int file = open(argv[1], O_WRONLY);
    if (blanks == NULL || file < 0) {
        fprintf(stderr, "%s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    memset(blanks, ' ', bytes);
    const ssize_t taken = write(file, blanks, bytes);
    if (taken < 0) {
        printf("%s refuses %zu bytes: %s\n", argv[1], bytes, strerror(errno));
    } else {
        printf("%s takes %zd of %zu bytes in one write\n", argv[1], taken, bytes);
    }
    close(file);
    free(blanks);
    return 0;
}
