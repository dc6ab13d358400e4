#pragma once
// System libraries that most runs never need, opened on first use instead of linked: a run that
// does not use one never maps it (nor the libraries under it).
#include <string>

namespace zentari {

// Opens the library for the rest of the process; null, with the loader's reason in `why`, when
// it cannot be opened.
void* OpenSharedLibrary(const char* soname, std::string& why);
void CloseSharedLibrary(void* library);
void* SharedLibrarySymbol(void* library, const char* name);

// Looks `name` up into `function`; false when the library lacks it.
template <class F>
bool BindFunction(void* library, F& function, const char* name) {
    function = reinterpret_cast<F>(SharedLibrarySymbol(library, name));
    return function != nullptr;
}

}  // namespace zentari
