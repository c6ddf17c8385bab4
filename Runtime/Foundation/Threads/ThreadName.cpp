#include "Runtime/Foundation/Threads/ThreadName.h"
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local const char* t_ThreadName = nullptr;

typedef int (*SetThreadNameFunction)(pthread_t, const char*);

// Looked up at run time so that a platform without the call still runs, unnamed.
SetThreadNameFunction LookUpSetThreadName()
{
    static SetThreadNameFunction s_Function = reinterpret_cast<SetThreadNameFunction>(dlsym(RTLD_DEFAULT, "pthread_setname_np"));
    return s_Function;
}
}

size_t CutThreadNameForPlatform(const char* name, char (&out)[kPlatformThreadNameMaxLength + 1])
{
    size_t length = name ? strnlen(name, kPlatformThreadNameMaxLength + 1) : 0;
    if (length > kPlatformThreadNameMaxLength)
    {
        length = kPlatformThreadNameMaxLength;
        // Step back over continuation bytes so the OS never sees half a character.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    if (length > 0)
        memcpy(out, name, length);
    out[length] = '\0';
    return length;
}

void SetCurrentThreadName(const char* name)
{
    t_ThreadName = name;
    if (name == nullptr)
        return;
    if (SetThreadNameFunction setName = LookUpSetThreadName())
    {
        char cut[kPlatformThreadNameMaxLength + 1];
        CutThreadNameForPlatform(name, cut);
        setName(pthread_self(), cut);
    }
}

const char* GetCurrentThreadName()
{
    return t_ThreadName;
}
