/* The device tree and platform drivers. A CamDeviceNode and a CamPlatformDevice are the kernel's own. */
#include <linux/mutex.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/of_irq.h>
#include <linux/of_platform.h>
#include <linux/platform_device.h>

#include <platform/device.h>

#include "companion.h"

/* The tree is fixed at boot, so no reference to a node or to its device needs to be kept. */
CamDeviceNode* CamOfFindCompatibleNode(const char* compatible) {
    struct device_node* node = of_find_compatible_node(NULL, NULL, compatible);
    of_node_put(node);
    return (CamDeviceNode*)node;
}
EXPORT_SYMBOL_GPL(CamOfFindCompatibleNode);

CamPlatformDevice* CamOfFindDeviceByNode(CamDeviceNode* node) {
    struct platform_device* device = node ? of_find_device_by_node(KernelNode(node)) : NULL;
    if (device) {
        put_device(&device->dev);
    }
    return (CamPlatformDevice*)device;
}
EXPORT_SYMBOL_GPL(CamOfFindDeviceByNode);

bool CamOfDeviceIsAvailable(const CamDeviceNode* node) {
    return of_device_is_available(KernelNode(node));
}
EXPORT_SYMBOL_GPL(CamOfDeviceIsAvailable);

int CamOfPropertyReadU32Array(const CamDeviceNode* node, const char* name, u32* values, size_t count) {
    return of_property_read_u32_array(KernelNode(node), name, values, count);
}
EXPORT_SYMBOL_GPL(CamOfPropertyReadU32Array);

int CamOfPropertyReadString(const CamDeviceNode* node, const char* name, const char** text) {
    return of_property_read_string(KernelNode(node), name, text);
}
EXPORT_SYMBOL_GPL(CamOfPropertyReadString);

/* Writes `resource` only on success; after an error the caller's structure holds what it held
   before. */
int CamOfAddressToResource(CamDeviceNode* node, u32 index, CamResource* resource) {
    struct resource found;
    const int error = node ? of_address_to_resource(KernelNode(node), index, &found) : -EINVAL;
    if (!error) {
        *resource = (CamResource){.start = found.start, .size = resource_size(&found)};
    }
    return error;
}
EXPORT_SYMBOL_GPL(CamOfAddressToResource);

/* 0 stands for "no interrupt", whether the node is missing or the kernel could not map the line. */
u32 CamIrqOfParseAndMap(CamDeviceNode* node, u32 index) {
    return node ? irq_of_parse_and_map(KernelNode(node), index) : 0;
}
EXPORT_SYMBOL_GPL(CamIrqOfParseAndMap);

u32 CamOfIrqGetByName(CamDeviceNode* node, const char* name) {
    /* The place of the name in "interrupt-names" is the index of the interrupt: in a list of "tx",
       "rx", the name "rx" gives 1. A missing name or property gives a negative number, which
       becomes 0. */
    const int index = of_property_match_string(KernelNode(node), "interrupt-names", name);
    return index < 0 ? 0 : CamIrqOfParseAndMap(node, index);
}
EXPORT_SYMBOL_GPL(CamOfIrqGetByName);

CamDeviceNode* CamPlatformDeviceNode(const CamPlatformDevice* device) {
    return device ? (CamDeviceNode*)((const struct platform_device*)device)->dev.of_node : NULL;
}
EXPORT_SYMBOL_GPL(CamPlatformDeviceNode);

const char* CamPlatformDeviceName(const CamPlatformDevice* device) {
    return ((const struct platform_device*)device)->name;
}
EXPORT_SYMBOL_GPL(CamPlatformDeviceName);

/* Joins the driver's description to the kernel's platform_driver made from it, with the match
   table in the same block. The kernel keeps pointers into this block, so it must stay until
   platform_driver_unregister has returned. The description and its name are pointed to, not
   copied, and must live as long. */
typedef struct Registration {
    struct list_head link;
    const CamPlatformDriver* client;
    struct platform_driver driver;
    struct of_device_id matches[]; /* ends with an empty one */
} Registration;

/* Holds the registrations that the kernel has accepted, under registrationsLock. It serves to find
   the record again when the driver is unregistered. */
static LIST_HEAD(registrations);
static DEFINE_MUTEX(registrationsLock);

/* Steps back from the device_driver embedded in the record to the record itself. This needs
   neither the list nor its lock, and so works in a probe that runs before
   CamPlatformDriverRegister has listed the record. */
static const CamPlatformDriver* ClientOf(const struct platform_device* device) {
    return container_of(device->dev.driver, Registration, driver.driver)->client;
}

/* An operation that the driver left NULL counts as success, so a driver without a probe still
   binds to its device. */
static int CallIfSet(int (*operation)(CamPlatformDevice*), struct platform_device* device) {
    return operation ? operation((CamPlatformDevice*)device) : 0;
}

static int Probe(struct platform_device* device) {
    return CallIfSet(ClientOf(device)->probe, device);
}

static int Remove(struct platform_device* device) {
    return CallIfSet(ClientOf(device)->remove, device);
}

/* The kind of suspend in `state` is dropped, since the driver's operation takes the device alone. */
static int Suspend(struct platform_device* device, pm_message_t state) {
    return CallIfSet(ClientOf(device)->suspend, device);
}

static int Resume(struct platform_device* device) {
    return CallIfSet(ClientOf(device)->resume, device);
}

static Registration* NewRegistration(const CamPlatformDriver* client) {
    size_t count = 0;
    while (client->compatibles[count]) {
        count++;
    }
    /* The extra entry stays zeroed and ends the table, because the kernel stops matching at an
       empty entry: two names take three entries. */
    Registration* registration = kzalloc(sizeof(Registration) + (count + 1) * sizeof(struct of_device_id), GFP_KERNEL);
    if (!registration) {
        return NULL;
    }
    for (size_t i = 0; i < count; i++) {
        struct of_device_id* match = &registration->matches[i];
        snprintf(match->compatible, sizeof(match->compatible), "%s", client->compatibles[i]);
    }
    registration->client = client;

    struct platform_driver* driver = &registration->driver;
    driver->probe = Probe;
    driver->remove = Remove;
    driver->suspend = Suspend;
    driver->resume = Resume;
    driver->driver.name = client->name;
    driver->driver.of_match_table = registration->matches;
    /* The interface has probe run inside the registration and remove inside its end, and at no other time. */
    driver->driver.probe_type = PROBE_FORCE_SYNCHRONOUS;
    /* Leaves out the bind and unbind files in sysfs, through which user space could start a probe
       or a remove at a time of its own choosing. */
    driver->driver.suppress_bind_attrs = true;
    /* A probe that answers -EPROBE_DEFER then fails for good and is not queued for a later try. */
    driver->prevent_deferred_probe = true;
    return registration;
}

int CamPlatformDriverRegister(const CamPlatformDriver* driver) {
    Registration* registration = NewRegistration(driver);
    if (!registration) {
        return -ENOMEM;
    }
    /* The plain platform_driver_register would name this module as the owner; this form names the
       driver's. An answer of 0 means that the driver is registered, not that a device was found or
       that its probe succeeded. */
    const int error = __platform_driver_register(&registration->driver, clientModule);
    if (error) {
        kfree(registration);
        return error;
    }
    mutex_lock(&registrationsLock);
    list_add(&registration->link, &registrations);
    mutex_unlock(&registrationsLock);
    return 0;
}
EXPORT_SYMBOL_GPL(CamPlatformDriverRegister);

/* Finds and unlinks in one hold of the lock, so of two calls for the same driver only one gets the
   record and the other gets NULL. */
static Registration* TakeRegistration(const CamPlatformDriver* client) {
    Registration* found = NULL;
    Registration* registration;
    mutex_lock(&registrationsLock);
    list_for_each_entry(registration, &registrations, link) {
        if (registration->client == client) {
            list_del(&registration->link);
            found = registration;
            break;
        }
    }
    mutex_unlock(&registrationsLock);
    return found;
}

/* Ends the registration with the lock released, because the driver's remove runs inside
   platform_driver_unregister and may itself register or unregister a driver. The record is freed
   last, since ClientOf still reads it during that remove. A driver that is not in the list is
   passed over. */
void CamPlatformDriverUnregister(const CamPlatformDriver* driver) {
    Registration* registration = TakeRegistration(driver);
    if (registration) {
        platform_driver_unregister(&registration->driver);
        kfree(registration);
    }
}
EXPORT_SYMBOL_GPL(CamPlatformDriverUnregister);
