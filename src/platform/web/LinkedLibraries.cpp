// The browser build links its libraries into the program: "opening" one finds it in this table
// of what was linked, and its functions by name. A library left out of the build (fontconfig,
// SDL2_mixer, libcurl, libdbus, libsecret) cannot be opened, and its user takes its fallback.
#include <SDL2/SDL_ttf.h>

#include <cstring>

#include "platform/core/SharedLibrary.h"

namespace zentari {
namespace {

struct LinkedFunction {
    const char* name;
    void* address;
};

struct LinkedLibrary {
    const char* soname;
    const LinkedFunction* functions;
    size_t count;
};

template <class F> void* Address(F* function) { return reinterpret_cast<void*>(function); }

const LinkedFunction kTtf[] = {
    {"TTF_Init", Address(&TTF_Init)},
    {"TTF_WasInit", Address(&TTF_WasInit)},
    {"TTF_OpenFont", Address(&TTF_OpenFont)},
    {"TTF_CloseFont", Address(&TTF_CloseFont)},
    {"TTF_SetFontWrappedAlign", Address(&TTF_SetFontWrappedAlign)},
    {"TTF_RenderUTF8_Blended_Wrapped", Address(&TTF_RenderUTF8_Blended_Wrapped)},
    {"TTF_SizeUTF8", Address(&TTF_SizeUTF8)},
};

const LinkedLibrary kLinked[] = {
    {"libSDL2_ttf-2.0.so.0", kTtf, sizeof(kTtf) / sizeof(kTtf[0])},
};

}  // namespace

void* OpenSharedLibrary(const char* soname, std::string& why) {
    for (const LinkedLibrary& library : kLinked)
        if (std::strcmp(library.soname, soname) == 0) return const_cast<LinkedLibrary*>(&library);
    why = std::string(soname) + " is not part of the browser build";
    return nullptr;
}

void CloseSharedLibrary(void* /*library*/) {}

void* SharedLibrarySymbol(void* library, const char* name) {
    if (!library) return nullptr;
    const auto* linked = static_cast<const LinkedLibrary*>(library);
    for (size_t i = 0; i < linked->count; ++i)
        if (std::strcmp(linked->functions[i].name, name) == 0) return linked->functions[i].address;
    return nullptr;
}

}  // namespace zentari
