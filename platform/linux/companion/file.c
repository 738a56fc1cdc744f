/* Files. A CamFsFile is the kernel's open file. */
#include <platform/file.h>

#include "companion.h"

/* Opens, reads, writes and seeks files from inside the kernel. Flags and seek origins are passed
   on unchanged, which is why these checks compare their values at build time. Reads and writes
   start at the file's own position and advance it, and CamFsSeek moves it. */
ASSERT_SAME(CAM_FS_O_WRONLY, O_WRONLY);
ASSERT_SAME(CAM_FS_O_RDWR, O_RDWR);
ASSERT_SAME(CAM_FS_O_CREAT, O_CREAT);
ASSERT_SAME(CAM_FS_O_TRUNC, O_TRUNC);
ASSERT_SAME(CAM_FS_O_APPEND, O_APPEND);
ASSERT_SAME(CAM_FS_SEEK_CUR, SEEK_CUR);
ASSERT_SAME(CAM_FS_SEEK_END, SEEK_END);

CamFsFile* CamFsOpen(const char* path, u32 flags, u32 mode) {
    struct file* file = filp_open(path, flags | O_LARGEFILE, mode);
    return IS_ERR(file) ? NULL : (CamFsFile*)file;
}
EXPORT_SYMBOL_GPL(CamFsOpen);

void CamFsClose(CamFsFile* file) {
    if (file) {
        filp_close((struct file*)file, NULL);
    }
}
EXPORT_SYMBOL_GPL(CamFsClose);

long CamFsRead(CamFsFile* opaque, void* buffer, size_t size) {
    struct file* file = (struct file*)opaque;
    /* A file opened with CAM_FS_O_WRONLY lacks FMODE_READ and gets -EBADF before kernel_read is
       called. */
    return file->f_mode & FMODE_READ ? kernel_read(file, buffer, size, &file->f_pos) : -EBADF;
}
EXPORT_SYMBOL_GPL(CamFsRead);

long CamFsWrite(CamFsFile* opaque, const void* buffer, size_t size) {
    struct file* file = (struct file*)opaque;
    return file->f_mode & FMODE_WRITE ? kernel_write(file, buffer, size, &file->f_pos) : -EBADF;
}
EXPORT_SYMBOL_GPL(CamFsWrite);

s64 CamFsSeek(CamFsFile* file, s64 offset, int origin) {
    return vfs_llseek((struct file*)file, offset, origin);
}
EXPORT_SYMBOL_GPL(CamFsSeek);
