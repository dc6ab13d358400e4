#pragma once
// The photo gallery picker: the player picks a picture; its file bytes (PNG or JPEG) come back
// on the frame thread, or nothing when the player cancels or the picker fails.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentari {

class GalleryPicker {
public:
    // The host's picker; set by the constructor, cleared by the destructor.
    static inline GalleryPicker* instance = nullptr;

    // bytes: the picture file, or nullopt with error ("" when the player cancelled).
    using Picked = std::function<void(std::optional<std::vector<uint8_t>> bytes, const std::string& error)>;

    GalleryPicker() { instance = this; }
    virtual ~GalleryPicker() {
        if (instance == this) instance = nullptr;
    }
    GalleryPicker(const GalleryPicker&) = delete;
    GalleryPicker& operator=(const GalleryPicker&) = delete;

    // Whether the app may read the gallery now.
    virtual bool HasAccess() = 0;
    // Asks for gallery access (read and write); result(granted) on the frame thread.
    virtual void RequestAccess(std::function<void(bool granted)> result) = 0;
    // Opens the picker; picked runs exactly once.
    virtual void PickImage(bool allowEditing, Picked picked) = 0;

    // Files larger than this are refused before they are read; LIMIT_TEXT says it to the player.
    static constexpr uintmax_t MAX_FILE_BYTES = 32u << 20;
    static constexpr const char* LIMIT_TEXT = "32 MB";
    static_assert(MAX_FILE_BYTES == 32u << 20, "LIMIT_TEXT and TOO_LARGE say 32 MB");
    // What the player is told when a picked file is refused, one text per reason.
    static constexpr const char* NOT_A_PICTURE = "The chosen file is not a PNG or JPEG picture.";
    static constexpr const char* TOO_LARGE = "The chosen picture is too large: at most 32 MB and 16 megapixels.";
    static constexpr const char* DAMAGED = "The chosen picture is damaged or incomplete.";
};

}  // namespace zentari
