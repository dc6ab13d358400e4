#include "platform/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/Log.h"

namespace zentari {
namespace {

constexpr const char* TAG = "image";

// SDL_image needs its PNG and JPEG loaders started once; no window or video system is needed.
void InitCodecs() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((IMG_Init(wanted) & wanted) != wanted) LogWarning(TAG, "image loaders missing: ", IMG_GetError());
    });
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic) {
    if (bytes.size() < magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Reads the size from the header without decoding, so huge pictures are refused before their
// pixels are allocated. Returns false when the header cannot be understood.
bool PeekPngSize(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height) {
    if (bytes.size() < 24) return false;
    const auto be32 = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    };
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    width = be32(16);
    height = be32(20);
    return true;
}

bool PeekJpegSize(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height) {
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return false;
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const size_t length = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length < 2) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > bytes.size()) return false;
            height = (uint32_t{bytes[at + 5]} << 8) | bytes[at + 6];
            width = (uint32_t{bytes[at + 7]} << 8) | bytes[at + 8];
            return true;
        }
        at += 2 + length;
    }
    return false;
}

Surface ToSurface(const Image& image) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return nullptr;
    if (SDL_LockSurface(surface.get()) != 0) return nullptr;
    const size_t row = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch),
                    image.rgba.data() + static_cast<size_t>(y) * row, row);
    }
    SDL_UnlockSurface(surface.get());
    return surface;
}

bool Consistent(const Image& image) {
    return image.width > 0 && image.height > 0 && image.width <= IMAGE_MAX_SIDE && image.height <= IMAGE_MAX_SIDE &&
           image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

// Collects what SDL writes into a memory buffer.
struct Collector {
    std::vector<uint8_t> bytes;
    SDL_RWops* Open() {
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return nullptr;
        rw->hidden.unknown.data1 = this;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->size = [](SDL_RWops* ops) -> Sint64 { return static_cast<Sint64>(Self(ops)->bytes.size()); };
        rw->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
            auto* self = Self(ops);
            Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? self->position : static_cast<Sint64>(self->bytes.size());
            const Sint64 target = base + offset;
            if (target < 0) return -1;
            self->position = target;
            return target;
        };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
            auto* self = Self(ops);
            const size_t n = size * count;
            const auto at = static_cast<size_t>(self->position);
            if (self->bytes.size() < at + n) self->bytes.resize(at + n);
            std::memcpy(self->bytes.data() + at, data, n);
            self->position += static_cast<Sint64>(n);
            return count;
        };
        rw->close = [](SDL_RWops* ops) -> int {
            SDL_FreeRW(ops);
            return 0;
        };
        return rw;
    }
    Sint64 position = 0;

private:
    static Collector* Self(SDL_RWops* ops) { return static_cast<Collector*>(ops->hidden.unknown.data1); }
};

}  // namespace

ImagePtr DecodeImage(std::span<const uint8_t> bytes) {
    const bool png = StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    const bool jpeg = StartsWith(bytes, {0xFF, 0xD8, 0xFF});
    if (!png && !jpeg) return nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    const bool sized = png ? PeekPngSize(bytes, width, height) : PeekJpegSize(bytes, width, height);
    if (!sized || width == 0 || height == 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) return nullptr;
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;

    InitCodecs();
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return nullptr;
    Surface loaded(png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source));
    SDL_RWclose(source);
    if (!loaded) return nullptr;
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > IMAGE_MAX_SIDE || loaded->h > IMAGE_MAX_SIDE) return nullptr;
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || SDL_LockSurface(rgba.get()) != 0) return nullptr;

    auto image = std::make_shared<Image>();
    image->width = rgba->w;
    image->height = rgba->h;
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    image->rgba.resize(row * static_cast<size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image->rgba.data() + static_cast<size_t>(y) * row,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch), row);
    }
    SDL_UnlockSurface(rgba.get());
    return image;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    if (!Consistent(image)) return {};
    InitCodecs();
    Surface surface = ToSurface(image);
    if (!surface) return {};
    Collector out;
    SDL_RWops* target = out.Open();
    if (!target) return {};
    if (IMG_SavePNG_RW(surface.get(), target, 1) != 0) {
        LogWarning(TAG, "PNG encoding failed: ", IMG_GetError());
        return {};
    }
    return std::move(out.bytes);
}

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
    if (!Consistent(image)) return {};
    InitCodecs();
    Surface surface = ToSurface(image);
    if (!surface) return {};
    Collector out;
    SDL_RWops* target = out.Open();
    if (!target) return {};
    if (IMG_SaveJPG_RW(surface.get(), target, 1, std::clamp(quality, 1, 100)) != 0) {
        LogWarning(TAG, "JPEG encoding failed: ", IMG_GetError());
        return {};
    }
    return std::move(out.bytes);
}

}  // namespace zentari
