#pragma once
// The desktop's gallery: GTK's file chooser for PNG and JPEG pictures, shown by the helper
// program zentari-webview over the game window. The chosen file is read and checked with our
// picture decoder; a cancelled choice, an unreadable file or a helper that cannot start gives
// no picture. The desktop needs no permission for it.
#include <memory>
#include <string>

#include "platform/AnyThreadLife.h"
#include "platform/GalleryPicker.h"
#include "platform/device/DesktopWebView.h"
#include "platform/device/HelperProcess.h"

namespace zentari {

class DesktopGalleryPicker : public GalleryPicker {
public:
    DesktopGalleryPicker(std::string helperPath, std::string parentId);
    ~DesktopGalleryPicker() override;

    bool HasAccess() override { return true; }
    void RequestAccess(std::function<void(bool granted)> result) override;
    // One chooser at a time; a second pick while one is open gets no picture.
    void PickImage(bool allowEditing, Picked picked) override;

    static constexpr const char* CHOOSER_FAILED = "The file chooser could not be opened.";

    // The bytes of a PNG or JPEG file whose header is sound (the pixels are decoded once, by the
    // caller), or nullopt with the reason to tell the player (NOT_A_PICTURE, TOO_LARGE) and, in
    // detail, the reason to log.
    static std::optional<std::vector<uint8_t>> ReadPicture(const std::string& path, std::string& error,
                                                           std::string& detail);

private:
    void Answer(std::optional<std::vector<uint8_t>> bytes, const std::string& error);
    void Later(std::function<void()> task);

    std::string helperPath_;
    std::string parentId_;
    HelperProcess helper_;
    Picked picked_;
    AnyThreadLife life_;
};

}  // namespace zentari
