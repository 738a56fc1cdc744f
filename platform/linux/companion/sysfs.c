/* Classes, class devices, plain directories, and the files in them. A CamClass is the kernel's own. */
#include <linux/kobject.h>
#include <linux/mutex.h>
#include <linux/platform_device.h>
#include <linux/slab.h>
#include <linux/sysfs.h>

#include <platform/link.h>
#include <platform/nodes.h>

#include "companion.h"

ASSERT_SAME(CAM_PAGE_SIZE, PAGE_SIZE);

static CamClass* sharedClass;

CamClass* CamClassCreate(const char* name) {
    struct class* created = class_create(THIS_MODULE, name);
    return IS_ERR(created) ? NULL : (CamClass*)created;
}
EXPORT_SYMBOL_GPL(CamClassCreate);

void CamClassDestroy(CamClass* deviceClass) {
    class_destroy((struct class*)deviceClass);
}
EXPORT_SYMBOL_GPL(CamClassDestroy);

int CreateSharedClass(void) {
    sharedClass = CamClassCreate("velq");
    return sharedClass ? 0 : -ENOMEM;
}

void DestroySharedClass(void) {
    CamClassDestroy(sharedClass);
}

CamClass* ksys_get_sysfs_class(void) {
    return sharedClass;
}
EXPORT_SYMBOL_GPL(ksys_get_sysfs_class);

/* Devices and plain directories call their files through records that differ in type only. */
typedef struct SysfsFile {
    struct list_head link;
    const CamAttribute* client;
    union {
        struct attribute attribute;
        struct device_attribute ofDevice;
        struct kobj_attribute ofDirectory;
    };
} SysfsFile;

static DEFINE_MUTEX(filesLock);

static ssize_t Show(struct attribute* attribute, char* page) {
    const CamAttribute* client = container_of(attribute, SysfsFile, attribute)->client;
    return client->show ? client->show(client, page) : -EIO;
}

static ssize_t Store(struct attribute* attribute, const char* text, size_t size) {
    const CamAttribute* client = container_of(attribute, SysfsFile, attribute)->client;
    return client->store ? client->store(client, text, size) : -EIO;
}

static ssize_t ShowOfDevice(struct device* device, struct device_attribute* file, char* page) {
    return Show(&file->attr, page);
}

static ssize_t StoreOfDevice(struct device* device, struct device_attribute* file, const char* text, size_t size) {
    return Store(&file->attr, text, size);
}

static ssize_t ShowOfDirectory(struct kobject* directory, struct kobj_attribute* file, char* page) {
    return Show(&file->attr, page);
}

static ssize_t StoreOfDirectory(struct kobject* directory, struct kobj_attribute* file, const char* text, size_t size) {
    return Store(&file->attr, text, size);
}

static int AddFile(struct kobject* directory, struct list_head* files, const SysfsFile* pattern) {
    SysfsFile* file = kmemdup(pattern, sizeof(*file), GFP_KERNEL);
    if (!file) {
        return -ENOMEM;
    }
    sysfs_attr_init(&file->attribute);
    file->attribute.name = file->client->name;
    file->attribute.mode = file->client->mode;

    const int error = sysfs_create_file(directory, &file->attribute);
    if (error) {
        kfree(file);
        return error;
    }
    mutex_lock(&filesLock);
    list_add(&file->link, files);
    mutex_unlock(&filesLock);
    return 0;
}

void FreeSysfsFiles(struct list_head* files) {
    SysfsFile* file;
    SysfsFile* next;
    list_for_each_entry_safe(file, next, files, link) {
        kfree(file);
    }
}

CamDevice* CamDeviceCreate(CamClass* deviceClass, u32 number, const char* name) {
    CamDevice* device = kzalloc(sizeof(*device), GFP_KERNEL);
    if (!device) {
        return NULL;
    }
    INIT_LIST_HEAD(&device->files);
    device->device = device_create((struct class*)deviceClass, NULL, number, NULL, "%s", name);
    if (IS_ERR(device->device)) {
        kfree(device);
        return NULL;
    }
    return device;
}
EXPORT_SYMBOL_GPL(CamDeviceCreate);

void CamDeviceUnregister(CamDevice* device) {
    if (!device) {
        return;
    }
    device_unregister(device->device);
    FreeSysfsFiles(&device->files);
    kfree(device);
}
EXPORT_SYMBOL_GPL(CamDeviceUnregister);

int CamDeviceCreateFile(CamDevice* device, const CamAttribute* attribute) {
    const SysfsFile file = {.client = attribute, .ofDevice = {.show = ShowOfDevice, .store = StoreOfDevice}};
    return device ? AddFile(&device->device->kobj, &device->files, &file) : -EINVAL;
}
EXPORT_SYMBOL_GPL(CamDeviceCreateFile);

int CamSysfsCreateLink(CamDevice* device, CamDevice* target, const char* name) {
    return device && target ? sysfs_create_link(&device->device->kobj, &target->device->kobj, name) : -EINVAL;
}
EXPORT_SYMBOL_GPL(CamSysfsCreateLink);

struct CamLink {
    struct kobject* directory;
    const char* name;
};

CamLink* CamPlatformDeviceLink(CamPlatformDevice* device, CamDevice* target, const char* name) {
    CamLink* link = device && target ? kmalloc(sizeof *link, GFP_KERNEL) : NULL;
    if (!link) {
        return NULL;
    }
    *link = (CamLink){.directory = &((struct platform_device*)device)->dev.kobj, .name = name};
    if (sysfs_create_link(link->directory, &target->device->kobj, name)) {
        kfree(link);
        return NULL;
    }
    return link;
}
EXPORT_SYMBOL_GPL(CamPlatformDeviceLink);

void CamLinkRemove(CamLink* link) {
    if (link) {
        sysfs_remove_link(link->directory, link->name);
        kfree(link);
    }
}
EXPORT_SYMBOL_GPL(CamLinkRemove);

struct CamKobject {
    struct kobject* kobject;
    struct list_head files;
};

CamKobject* CamKobjectCreateAndAdd(const char* name, CamDevice* parent) {
    CamKobject* directory = kzalloc(sizeof(*directory), GFP_KERNEL);
    if (!directory) {
        return NULL;
    }
    INIT_LIST_HEAD(&directory->files);
    directory->kobject = kobject_create_and_add(name, parent ? &parent->device->kobj : NULL);
    if (!directory->kobject) {
        kfree(directory);
        return NULL;
    }
    return directory;
}
EXPORT_SYMBOL_GPL(CamKobjectCreateAndAdd);

void CamKobjectPut(CamKobject* directory) {
    if (!directory) {
        return;
    }
    kobject_del(directory->kobject);
    kobject_put(directory->kobject);
    FreeSysfsFiles(&directory->files);
    kfree(directory);
}
EXPORT_SYMBOL_GPL(CamKobjectPut);

int CamSysfsCreateFile(CamKobject* directory, const CamAttribute* attribute) {
    const SysfsFile file = {.client = attribute, .ofDirectory = {.show = ShowOfDirectory, .store = StoreOfDirectory}};
    return directory ? AddFile(directory->kobject, &directory->files, &file) : -EINVAL;
}
EXPORT_SYMBOL_GPL(CamSysfsCreateFile);
