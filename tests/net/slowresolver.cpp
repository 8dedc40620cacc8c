// A resolver that takes its time over names ending in ".slow.invalid", as one waiting for a
// name server that never answers does; every other name goes to the system's resolver.
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <thread>

extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* hints,
                           addrinfo** results)
{
    using Resolver = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto systemResolver = reinterpret_cast<Resolver>(dlsym(RTLD_NEXT, "getaddrinfo"));
    static const char slowEnding[] = ".slow.invalid";
    const size_t length = name ? std::strlen(name) : 0;
    if (length >= sizeof slowEnding - 1
        && std::strcmp(name + length - (sizeof slowEnding - 1), slowEnding) == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        return EAI_NONAME;
    }
    return systemResolver(name, service, hints, results);
}
