/* What the host's platform gives a C program (a window for the toolkit, its thread's message pumping), standing in for the toolkit's host functions. */
#ifndef QUENDA_TEST_HOST_PLATFORM_H
#define QUENDA_TEST_HOST_PLATFORM_H

#ifdef __cplusplus
extern "C" {
#endif

/* A top-level window of the host's thread, created at the first call. */
void* testHostWindow(void);
/* Handles the thread's pending messages for about `milliseconds`. */
void testHostPump(unsigned milliseconds);
/* Destroys the window. */
void testHostClose(void);

#ifdef __cplusplus
}
#endif

#endif
