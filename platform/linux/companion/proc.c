/* /proc directories and files. A CamProcNode and a CamSeqFile are the kernel's own. */
#include <platform/nodes.h>

#include "companion.h"

void CamSeqVprintf(CamSeqFile* output, const char* format, CamOsArguments arguments) {
    seq_vprintf((struct seq_file*)output, format, arguments);
}
EXPORT_SYMBOL_GPL(CamSeqVprintf);

/* An open /proc file: its entry, and what whoever opened it may see. */
struct OpenProcFile {
    const CamProcEntry* entry;
    struct CamReaderRights opener;
};

/* The show is judged by the rights of whoever opened the file, whoever reads the descriptor (reader.c). */
static int Show(struct seq_file* output, void* unused) {
    const struct OpenProcFile* open = output->private;
    struct CamShowingTask showing;
    int result;
    if (!open->entry->show) {
        return 0;
    }
    CamReaderShowBegin(&showing, &open->opener);
    result = open->entry->show(open->entry, (CamSeqFile*)output);
    CamReaderShowEnd(&showing);
    return result;
}

/* Runs in the task that opens the file, on the credentials that become the file's, so its rights are the opener's,
   taken once as /proc/kallsyms takes them. */
static int Open(struct inode* inode, struct file* file) {
    struct OpenProcFile* open = kmalloc(sizeof *open, GFP_KERNEL);
    int result;
    if (!open) {
        return -ENOMEM;
    }
    open->entry = pde_data(inode);
    open->opener = CamReaderRightsOfCaller();
    result = single_open(file, Show, open);
    if (result != 0) {
        kfree(open);
    }
    return result;
}

static int Release(struct inode* inode, struct file* file) {
    struct OpenProcFile* open = ((struct seq_file*)file->private_data)->private;
    const int result = single_release(inode, file);
    kfree(open);
    return result;
}

static ssize_t Write(struct file* file, const char __user* buffer, size_t size, loff_t* position) {
    const CamProcEntry* entry = pde_data(file_inode(file));
    return entry->write ? entry->write(entry, (const CamUserMemory __force*)buffer, size) : -EIO;
}

DEFINE_SEQ_PROC_OPS(kProcOperations, Open, Write, Release);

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
