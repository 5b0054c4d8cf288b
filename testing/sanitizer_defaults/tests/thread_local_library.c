/* A loadable library with one thread-local slot: its block is allocated on a thread's first call. */
#include <stddef.h>

static _Thread_local void* held[2];

#define EXPORTED __attribute__((visibility("default")))

EXPORTED size_t thread_local_block_size(void);
EXPORTED void** hold_on_this_thread(void* block);

size_t thread_local_block_size(void)
{
    return sizeof held;
}

/* Keeps `block` in this thread's slot and gives the slot's address. */
void** hold_on_this_thread(void* block)
{
    held[0] = block;
    return &held[0];
}
