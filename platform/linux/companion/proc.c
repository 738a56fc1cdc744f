/* /proc directories and files. A CamProcNode and a CamSeqFile are the kernel's own. */
#include <linux/cred.h>

#include <platform/nodes.h>

#include "companion.h"

void CamSeqVprintf(CamSeqFile* output, const char* format, CamOsArguments arguments) {
    seq_vprintf((struct seq_file*)output, format, arguments);
}
EXPORT_SYMBOL_GPL(CamSeqVprintf);

/* The show runs with the credentials of whoever opened the file, so that what it shows is judged by them (reader.c),
   whoever reads the descriptor. */
static int Show(struct seq_file* output, void* unused) {
    const CamProcEntry* entry = output->private;
    if (!entry->show) {
        return 0;
    }
    const struct cred* reader = override_creds(output->file->f_cred);
    const int result = entry->show(entry, (CamSeqFile*)output);
    revert_creds(reader);
    return result;
}

static int Open(struct inode* inode, struct file* file) {
    return single_open(file, Show, pde_data(inode));
}

static ssize_t Write(struct file* file, const char __user* buffer, size_t size, loff_t* position) {
    const CamProcEntry* entry = pde_data(file_inode(file));
    return entry->write ? entry->write(entry, (const CamUserMemory __force*)buffer, size) : -EIO;
}

DEFINE_SEQ_PROC_OPS(kProcOperations, Open, Write);

CamProcNode* CamProcMkdir(const char* name, CamProcNode* parent) {
    return (CamProcNode*)proc_mkdir(name, (struct proc_dir_entry*)parent);
}
EXPORT_SYMBOL_GPL(CamProcMkdir);

CamProcNode* CamProcCreate(const CamProcEntry* entry, CamProcNode* parent) {
    struct proc_dir_entry* directory = (struct proc_dir_entry*)parent;
    return (CamProcNode*)proc_create_data(entry->name, entry->mode, directory, &kProcOperations, (void*)entry);
}
EXPORT_SYMBOL_GPL(CamProcCreate);

void CamProcRemove(CamProcNode* node) {
    proc_remove((struct proc_dir_entry*)node);
}
EXPORT_SYMBOL_GPL(CamProcRemove);
