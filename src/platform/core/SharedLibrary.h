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

// Opens the library and looks up every function that bindAll(bind) names with
// bind(function, "name"). The library, or null with the reason in `why` (the loader's, or the
// first function missing); a library lacking one is closed again.
template <class BindAll>
void* OpenLibraryFunctions(const char* soname, std::string& why, BindAll bindAll) {
    void* library = OpenSharedLibrary(soname, why);
    if (!library) return nullptr;
    bool complete = true;
    bindAll([&](auto& function, const char* name) {
        if (BindFunction(library, function, name)) return;
        if (complete) why = std::string(soname) + " has no " + name;
        complete = false;
    });
    if (complete) return library;
    CloseSharedLibrary(library);
    return nullptr;
}

// A table of a library's functions (a struct with `bool usable` and the pointers that
// bindAll(table, bind) binds); not usable when the library or a function is missing, which
// unusable(why) is told. Meant for a static set up by its first caller, so the library opens once.
template <class Functions, class BindAll, class Unusable>
Functions OpenFunctionTable(const char* soname, BindAll bindAll, Unusable unusable) {
    Functions functions;
    std::string why;
    functions.usable = OpenLibraryFunctions(soname, why, [&](auto bind) { bindAll(functions, bind); }) != nullptr;
    if (!functions.usable) unusable(why);
    return functions;
}

}  // namespace zentari
