// How the whole-line kernels are compiled twice, for x86-64 as such and for processors with AVX2.
#pragma once

// The kernels' bodies are plain loops that the compiler vectorises; each is inlined into a function for
// the baseline target and one for AVX2, and the line picks one at run time. Only element-wise IEEE
// operations are vectorised (no reassociation, no fused multiply-add), so both give the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
#define QUENDA_KERNEL_AVX2 __attribute__((target("avx2")))
#define QUENDA_HAS_AVX2_KERNELS 1
#else
#define QUENDA_KERNEL_AVX2
#define QUENDA_HAS_AVX2_KERNELS 0
#endif
#define QUENDA_KERNEL_BODY __attribute__((always_inline)) inline

// Set to run the baseline forms even where the processor has AVX2 (tests compare both).
inline bool& BaselineKernelsOnly()
{
    static bool only = false;
    return only;
}

// True when the AVX2 forms run (the processor is asked once).
inline bool UseAvx2Kernels()
{
#if QUENDA_HAS_AVX2_KERNELS
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && !BaselineKernelsOnly();
#else
    return false;
#endif
}

// Defines `name(...)` calling `body(...)` compiled for AVX2 where the processor has it, else for the baseline.
#define QUENDA_DISPATCHED_KERNEL(name, body, params, args)                                                      \
    QUENDA_KERNEL_AVX2 void name##Avx2 params { body args; }                                                   \
    void name##Baseline params { body args; }                                                                  \
    void name params                                                                                           \
    {                                                                                                          \
        if (UseAvx2Kernels())                                                                                  \
            name##Avx2 args;                                                                                   \
        else                                                                                                   \
            name##Baseline args;                                                                               \
    }
