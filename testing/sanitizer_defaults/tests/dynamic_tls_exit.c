/* Exits with a loaded library's thread-local block 16 bytes into a page, holding the only pointer to a heap block. */
/* Usage: dynamic_tls_exit LIBRARY [--leak]. Needs the allocator's quarantine off (quarantine_size_mb=0), so that
 * a freed block is the next one handed out. Exit 0 (and the leak checker's verdict) once the layout is reached;
 * 3 when it could not be reached, which tests nothing. With --leak, 123 bytes are lost on purpose. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kPage = 4096, kMaxTries = 1 << 16 };

static void* g_kept[kMaxTries];

__attribute__((noinline)) static void loseABlock(void)
{
    char* volatile lost = malloc(123);
    memset(lost, 1, 123);
    lost = NULL;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s LIBRARY [--leak]\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    size_t (*blockSize)(void) = (size_t(*)(void))dlsym(library, "thread_local_block_size");
    void** (*hold)(void*) = (void** (*)(void*))dlsym(library, "hold_on_this_thread");
    if (!blockSize || !hold) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    void* held = malloc(200);
    memset(held, 2, 200);
    /* Blocks of the thread-local block's size until one starts 16 bytes into a page; freed, it is
     * the block the dynamic linker gets for this thread's slot. */
    const size_t size = blockSize();
    size_t kept = 0;
    uintptr_t spot = 0;
    while (kept < kMaxTries) {
        void* block = malloc(size);
        if (((uintptr_t)block % kPage) == 16) {
            spot = (uintptr_t)block;
            free(block);
            break;
        }
        g_kept[kept++] = block;
    }
    void** slot = hold(held);
    held = NULL;
    for (size_t i = 0; i < kept; ++i)
        free(g_kept[i]);
    if (!spot || (uintptr_t)slot != spot) {
        fprintf(stderr, "the thread-local block is at %p, not at %#lx: the layout was not reached\n", (void*)slot,
                (unsigned long)spot);
        return 3;
    }
    if (argc > 2 && strcmp(argv[2], "--leak") == 0)
        loseABlock();
    printf("thread-local block at %p, 16 bytes into its page\n", (void*)slot);
    return 0;
}
