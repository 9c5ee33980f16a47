// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the screenshot producers by scripts/screenshots.sh: the system's randomness
// replaced by one fixed stream, so that the temporary folders a producer makes (whose names
// show in its pictures) come out the same on every run.
// Build: gcc -shared -fPIC -O2 -o screenshots-entropy.so screenshots-entropy.c

#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

// Qt draws its random numbers from the processor's RDRAND when it has one, which no preload
// can reach; with the feature's bit cleared in Qt's table it falls back to getentropy below.
// Bit 11 is the one Qt 6.4 tests on x86-64 before it uses RDRAND. Qt fills the table while it
// loads, before this library's constructor runs.
__attribute__((constructor)) static void HideRdrand(void) {
    uint64_t* features = dlsym(RTLD_DEFAULT, "qt_cpu_features");
    if (features)
        __atomic_and_fetch(features, ~(UINT64_C(1) << 11), __ATOMIC_RELAXED);
}

static uint64_t g_state = 0x5469647942656E63ull;

// splitmix64: a full 64-bit stream from a counter, good enough for names and seeds.
static uint64_t Next(void) {
    uint64_t z = __atomic_add_fetch(&g_state, 0x9E3779B97F4A7C15ull, __ATOMIC_RELAXED);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static void Fill(void* buffer, size_t length) {
    unsigned char* p = buffer;
    while (length > 0) {
        uint64_t word = Next();
        for (int i = 0; i < 8 && length > 0; ++i, --length) {
            *p++ = (unsigned char)word;
            word >>= 8;
        }
    }
}

int getentropy(void* buffer, size_t length) {
    Fill(buffer, length);
    return 0;
}

ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    (void)flags;
    Fill(buffer, length);
    return (ssize_t)length;
}
