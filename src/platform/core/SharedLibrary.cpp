/*
 * Wraps the dynamic loader: a failed open gives its reason as text, and closing or searching a
 * null library does nothing.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace zentari {

void* OpenSharedLibrary(const char* soname, std::string& why) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        why = error ? error : "not found";
    }
    return library;
}

void CloseSharedLibrary(void* library) {
    if (library) dlclose(library);
}

void* SharedLibrarySymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

}  // namespace zentari
