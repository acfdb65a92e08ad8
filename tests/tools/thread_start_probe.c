/* Loaded into a test process (LD_PRELOAD) by tsan_serial_test.py: says on
 * standard error when the process is loaded, whenever it starts a thread and
 * whenever it names one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <string.h>
#include <unistd.h>

static void say(const char* text, size_t length)
{
    while (length > 0) {
        ssize_t n = write(2, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= (size_t)n;
    }
}

__attribute__((constructor)) static void probeLoaded(void)
{
    static const char text[] = "\nthread_start_probe: loaded\n";
    say(text, sizeof text - 1);
}

typedef int (*TCreate)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg)
{
    static const char text[] = "\nthread_start_probe: a thread started\n";
    TCreate next = (TCreate)dlsym(RTLD_NEXT, "pthread_create");
    say(text, sizeof text - 1);
    return next(thread, attr, start, arg);
}

typedef int (*TSetName)(pthread_t, const char*);

int pthread_setname_np(pthread_t thread, const char* name)
{
    static const char text[] = "\nthread_start_probe: a thread named ";
    TSetName next = (TSetName)dlsym(RTLD_NEXT, "pthread_setname_np");
    say(text, sizeof text - 1);
    say(name, strlen(name));
    say("\n", 1);
    return next(thread, name);
}
