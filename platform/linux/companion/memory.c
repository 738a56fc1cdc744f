/* Kernel memory, contiguous memory, cache maintenance and user copies. */
#include <asm/cacheflush.h>
#include <linux/dma-mapping.h>
#include <linux/io.h>

#include <platform/memory.h>

#include "companion.h"

/* Provides zeroed kernel memory, object caches, contiguous DMA blocks, mappings of physical
   ranges, cache maintenance and user copies. General allocations may come from vmalloc space, so
   they go back through CamOsMemRelease rather than kfree(). Contiguous blocks are recorded in a
   list under a spinlock, which serves their release, the lookup of a virtual address by a physical
   one, and the final sweep at unload. Sizes above INT_MAX are refused with null. */
void* CamOsMemAlloc(size_t size) {
    return size <= INT_MAX ? kvzalloc(size, GFP_KERNEL | __GFP_NOWARN) : NULL;
}
EXPORT_SYMBOL_GPL(CamOsMemAlloc);

void* CamOsMemCalloc(size_t count, size_t size) {
    size_t total;
    /* A product that overflows size_t gives null instead of a block that is too small: with 32
       bits, 0x10000 * 0x10000 would wrap to 0. */
    return __builtin_mul_overflow(count, size, &total) ? NULL : CamOsMemAlloc(total);
}
EXPORT_SYMBOL_GPL(CamOsMemCalloc);

void CamOsMemRelease(void* block) {
    kvfree(block);
}
EXPORT_SYMBOL_GPL(CamOsMemRelease);

CamOsMemCache* CamOsMemCacheCreate(const char* name, size_t objectSize) {
    /* Objects are aligned to 8 bytes, so they may hold u64 members. The opaque type is the
       kernel's cache under another name, hence the casts here and below. */
    return (CamOsMemCache*)kmem_cache_create(name, objectSize, sizeof(u64), 0, NULL);
}
EXPORT_SYMBOL_GPL(CamOsMemCacheCreate);

void CamOsMemCacheDestroy(CamOsMemCache* cache) {
    /* Every object must have been freed to the cache before this. */
    kmem_cache_destroy((struct kmem_cache*)cache);
}
EXPORT_SYMBOL_GPL(CamOsMemCacheDestroy);

void* CamOsMemCacheAlloc(CamOsMemCache* cache) {
    return kmem_cache_zalloc((struct kmem_cache*)cache, GFP_KERNEL);
}
EXPORT_SYMBOL_GPL(CamOsMemCacheAlloc);

void CamOsMemCacheFree(CamOsMemCache* cache, void* object) {
    /* kmem_cache_free(), unlike kfree(), expects a real object. */
    if (object) {
        kmem_cache_free((struct kmem_cache*)cache, object);
    }
}
EXPORT_SYMBOL_GPL(CamOsMemCacheFree);

typedef struct DirectBlock {
    struct list_head link;
    u8* virt;
    dma_addr_t physical; /* the chip has no IOMMU */
    u32 size;
} DirectBlock;

static LIST_HEAD(directBlocks);
static DEFINE_SPINLOCK(directBlocksLock);

int CamOsDirectMemAlloc(const char* name, u32 size, void** virt, u32* physical, BusAddr* bus) {
    /* A size of zero takes the same way out as a failed allocation. */
    DirectBlock* block = size ? kzalloc(sizeof(*block), GFP_KERNEL) : NULL;
    if (!block) {
        return CAM_OS_FAIL;
    }
    block->size = size;
    block->virt = dma_alloc_coherent(dmaDevice, size, &block->physical, GFP_KERNEL | __GFP_ZERO | __GFP_NOWARN);
    if (!block->virt) {
        /* Stands in for the kernel's own report, which __GFP_NOWARN silences. The name is used for
           nothing else. */
        dev_warn(dmaDevice, "no %u contiguous bytes for %s\n", size, name);
        kfree(block);
        return CAM_OS_FAIL;
    }

    unsigned long flags;
    /* Interrupts are off while the list is held, so a handler may call CamOsDirectMemPhysToVirt
       without deadlocking against the code it interrupted. */
    spin_lock_irqsave(&directBlocksLock, flags);
    list_add(&block->link, &directBlocks);
    spin_unlock_irqrestore(&directBlocksLock, flags);

    *virt = block->virt;
    /* Both addresses are optional, but `virt` is not. The bus address counts from the start of
       DRAM: a block 0x100000 above CAM_OS_DRAM_BASE gets 0x100000. */
    if (physical) {
        *physical = block->physical;
    }
    if (bus) {
        *bus = block->physical - CAM_OS_DRAM_BASE;
    }
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsDirectMemAlloc);

/* Matches the start of a block only, not an address inside it. Unlinking under the lock makes a
   second release of the same block find nothing and fail. */
static DirectBlock* TakeDirectBlock(const void* virt) {
    DirectBlock* found = NULL;
    DirectBlock* block;
    unsigned long flags;
    spin_lock_irqsave(&directBlocksLock, flags);
    list_for_each_entry(block, &directBlocks, link) {
        if (block->virt == virt) {
            list_del(&block->link);
            found = block;
            break;
        }
    }
    spin_unlock_irqrestore(&directBlocksLock, flags);
    return found;
}

int CamOsDirectMemRelease(void* virt, u32 size) {
    DirectBlock* block = TakeDirectBlock(virt);
    if (!block) {
        return CAM_OS_FAIL;
    }
    /* Runs after the lock is dropped, since dma_free_coherent() must not be called with interrupts
       off. The recorded size counts here, not the caller's. */
    dma_free_coherent(dmaDevice, block->size, block->virt, block->physical);
    kfree(block);
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsDirectMemRelease);

/* Takes no lock, for the same reason that a release frees outside it, so nobody else may be using
   the list by now. */
void ReleaseDirectBlocks(void) {
    DirectBlock* block;
    DirectBlock* next;
    u32 bytes = 0;
    list_for_each_entry_safe(block, next, &directBlocks, link) {
        bytes += block->size;
        list_del(&block->link);
        dma_free_coherent(dmaDevice, block->size, block->virt, block->physical);
        kfree(block);
    }
    WARN(bytes, "%u bytes of contiguous memory were never released\n", bytes);
}

void* CamOsDirectMemPhysToVirt(u32 physical) {
    void* virt = NULL;
    DirectBlock* block;
    unsigned long flags;
    spin_lock_irqsave(&directBlocksLock, flags);
    list_for_each_entry(block, &directBlocks, link) {
        /* One unsigned comparison checks both ends. For a block of 0x1000 bytes at 0x20001000,
           address 0x20001800 gives 0x800 and matches, while 0x20000FFF wraps to 0xFFFFFFFF and
           does not. */
        const u32 offset = physical - block->physical;
        if (offset < block->size) {
            virt = block->virt + offset;
            break;
        }
    }
    spin_unlock_irqrestore(&directBlocksLock, flags);
    return virt;
}
EXPORT_SYMBOL_GPL(CamOsDirectMemPhysToVirt);

/* ioremap() refuses memory that the kernel manages, so that is mapped page by page. */
static void* MapKernelPages(u32 physical, u32 size, pgprot_t protection) {
    const unsigned long first = PHYS_PFN(physical);
    /* Counts the pages touched, not the bytes: with 4 KiB pages, 0x20 bytes at 0x1FF0 reach from
       page 1 into page 2, so the count is 2. */
    const unsigned long count = PHYS_PFN(physical + size - 1) - first + 1;
    struct page** pages = CamOsMemCalloc(count, sizeof(*pages));
    if (!pages) {
        return NULL;
    }
    unsigned long known = 0;
    for (; known < count && pfn_valid(first + known); known++) {
        pages[known] = pfn_to_page(first + known);
    }
    /* A single page unknown to the kernel leaves `known` short, and nothing is mapped. vmap()
       needs the array only during the call. */
    u8* mapping = known == count ? vmap(pages, count, VM_MAP, protection) : NULL;
    CamOsMemRelease(pages);
    /* vmap() maps whole pages, so the offset within the first is added back, but not to a null,
       which would then look like a success. */
    return mapping ? mapping + offset_in_page(physical) : NULL;
}

void* CamOsPhyMemMap(u32 physical, u32 size, bool cached) {
    /* Checks the end without overflowing: at 0xFFFFF000, a size of 0x1000 still fits (0xFFF
       against 0xFFF) and 0x1001 does not. */
    if (size == 0 || size - 1 > U32_MAX - physical) {
        return NULL;
    }
    /* The first page decides the route for the whole range. */
    if (pfn_valid(PHYS_PFN(physical))) {
        return MapKernelPages(physical, size, cached ? PAGE_KERNEL : pgprot_writecombine(PAGE_KERNEL));
    }
    return (void __force*)(cached ? ioremap_cache(physical, size) : ioremap_wc(physical, size));
}
EXPORT_SYMBOL_GPL(CamOsPhyMemMap);

void CamOsPhyMemUnMap(void* virt, u32 size) {
    /* On ARM this undoes vmap() too. */
    if (virt) {
        /* iounmap() rounds down to the page, so the offset added when mapping need not be taken
           off. */
        iounmap((void __iomem __force*)virt);
    }
}
EXPORT_SYMBOL_GPL(CamOsPhyMemUnMap);

void CamOsMemFlush(const void* virt, u32 size) {
    /* Cleans and invalidates to the point of coherency. The chip's cores have no outer cache beyond that. */
    if (size) {
        __cpuc_flush_dcache_area((void*)virt, size);
    }
}
EXPORT_SYMBOL_GPL(CamOsMemFlush);

void CamOsMemInvalidate(const void* virt, u32 size) {
    /* Modules get no plain invalidation. The lines of a buffer that the hardware owns are clean, so this is one. */
    CamOsMemFlush(virt, size);
}
EXPORT_SYMBOL_GPL(CamOsMemInvalidate);

size_t CamOsCopyFromUser(void* to, const CamUserMemory* from, size_t size) {
    /* Returns the number of bytes that were not copied, so 0 means success. May sleep on a page
       fault, as may the copy in the other direction. */
    return copy_from_user(to, (const void __user __force*)from, size);
}
EXPORT_SYMBOL_GPL(CamOsCopyFromUser);

size_t CamOsCopyToUser(CamUserMemory* to, const void* from, size_t size) {
    return copy_to_user((void __user __force*)to, from, size);
}
EXPORT_SYMBOL_GPL(CamOsCopyToUser);
