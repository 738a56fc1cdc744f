/*
 * Files, read and written from the kernel. Thread context.
 *
 * On a board these are the kernel's files. On the host, under the chip model, files live in the program's memory:
 * CamFsOpen finds only those that the program itself has made there (with CAM_FS_O_CREAT), and answers NULL for any
 * other path, relative or absolute. No file of the host's can be reached.
 */
#ifndef PLATFORM_FILE_H
#define PLATFORM_FILE_H

#include <platform/result.h>

VEMO_BEGIN_DECLS

/* The kernel's own open flags. */
enum {
    CAM_FS_O_RDONLY = 0,
    CAM_FS_O_WRONLY = 01,
    CAM_FS_O_RDWR = 02,
    CAM_FS_O_CREAT = 0100,
    CAM_FS_O_TRUNC = 01000,
    CAM_FS_O_APPEND = 02000,
};
enum { CAM_FS_SEEK_SET = 0, CAM_FS_SEEK_CUR = 1, CAM_FS_SEEK_END = 2 };

typedef struct CamFsFile CamFsFile;

CamFsFile* CamFsOpen(const char* path, u32 flags, u32 mode);
void CamFsClose(CamFsFile* file);
/* At the file's position, which moves on. They answer the bytes moved, or a negated error number. */
long CamFsRead(CamFsFile* file, void* buffer, size_t size);
long CamFsWrite(CamFsFile* file, const void* buffer, size_t size);
/* Answers the new position, or a negated error number. */
s64 CamFsSeek(CamFsFile* file, s64 offset, int origin);

VEMO_END_DECLS

#endif
