/*
 * Lets the player choose a picture through a helper process and hands the file's bytes to a single
 * stored callback. PickImage stores the callback and starts the helper; the lines the helper
 * writes come back to a lambda there, which reads a chosen file with ReadPicture and finishes in
 * Answer. Answer stops the helper and frees the picker for the next choice. Replies already known
 * during a call are posted through life_ instead, so the caller is not called back from inside its
 * own call.
 */
#include "platform/device/DesktopGalleryPicker.h"

#include <filesystem>
#include <fstream>

#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Toast.h"
#include "platform/device/HelperLine.h"

namespace zentari {
namespace {
constexpr const char* TAG = "gallery";
}  // namespace

DesktopGalleryPicker::DesktopGalleryPicker(std::string helperPath, std::string parentId)
    : helperPath_(std::move(helperPath)), parentId_(std::move(parentId)) {}

// Posted tasks and the helper's callbacks capture this, so both are ended before the members go.
DesktopGalleryPicker::~DesktopGalleryPicker() {
    life_.End();
    helper_.Stop();
}

void DesktopGalleryPicker::Later(std::function<void()> task) {
    life_.Post(std::move(task));
}

void DesktopGalleryPicker::RequestAccess(std::function<void(bool)> result) {
    if (result) Later([result = std::move(result)] { result(true); });
}

std::optional<std::vector<uint8_t>> DesktopGalleryPicker::ReadPicture(const std::string& path, std::string& error,
                                                                      std::string& detail) {
    // The size is checked before the buffer is allocated, so an oversized file costs no memory. A
    // file of exactly MAX_FILE_BYTES still passes.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        error = NOT_A_PICTURE;
        detail = "cannot read " + path;
        return std::nullopt;
    }
    if (size > MAX_FILE_BYTES) {
        error = TOO_LARGE;
        detail = path + " is too large for a picture (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Fails when the file cannot be opened or has become shorter since its size was taken.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = NOT_A_PICTURE;
        detail = "cannot read " + path;
        return std::nullopt;
    }
    switch (ProbeImage(bytes)) {
        case ImageRefusal::Accepted:
        case ImageRefusal::Damaged:  // found when it is decoded
            return bytes;
        case ImageRefusal::TooLarge:
            error = TOO_LARGE;
            detail = path + " has too many pixels for a picture";
            return std::nullopt;
        case ImageRefusal::NotAPicture:
            break;
    }
    error = NOT_A_PICTURE;
    detail = path + " is not a PNG or JPEG picture";
    return std::nullopt;
}

void DesktopGalleryPicker::PickImage(bool, Picked picked) {
    // A stored callback marks a choice in progress. The second caller is refused and the open
    // chooser is left alone.
    if (picked_) {
        LogWarning(TAG, "a picture is already being chosen");
        if (picked) Later([picked = std::move(picked)] { picked(std::nullopt, "a picture is already being chosen"); });
        return;
    }
    picked_ = std::move(picked);
    std::vector<std::string> args{"--pick"};
    if (!parentId_.empty()) args.insert(args.end(), {"--parent", parentId_});
    auto error = helper_.Start(
        helperPath_, args,
        [this](const std::string& text) {
            auto [word, argument] = helperline::Split(text);
            if (word == "picked") {
                std::string reason;
                std::string detail;
                // On failure, reason is the text for the player and the caller, while detail,
                // which names the path, goes only to the log. On success reason stays empty.
                auto bytes = ReadPicture(argument, reason, detail);
                if (!bytes) {
                    LogWarning(TAG, detail);
                    if (Toasts::instance) Toasts::instance->Show(reason);
                } else {
                    LogInfo(TAG, "a picture was chosen (", bytes->size(), " bytes)");
                }
                Answer(std::move(bytes), reason);
            } else if (word == "cancelled") {
                LogInfo(TAG, "the choice was cancelled");
                // No picture with an empty error means the player cancelled; failures carry a
                // text.
                Answer(std::nullopt, "");
            } else if (word == "closed" && !argument.empty()) {
                LogWarning(TAG, "the file chooser could not open: ", argument);
                if (Toasts::instance) Toasts::instance->Show(CHOOSER_FAILED, ToastLength::Long);
                Answer(std::nullopt, CHOOSER_FAILED);
            }
        },
        [this](const std::string& how) {
            LogWarning(TAG, "the file chooser ended (", how, ")");
            if (Toasts::instance) Toasts::instance->Show(CHOOSER_FAILED, ToastLength::Long);
            Answer(std::nullopt, CHOOSER_FAILED);
        });
    if (error) {
        LogWarning(TAG, "cannot start the file chooser: ", *error);
        if (Toasts::instance) Toasts::instance->Show(CHOOSER_FAILED, ToastLength::Long);
        // picked_ stays set until this task runs, so another pick made in between is still
        // refused.
        Later([this] { Answer(std::nullopt, CHOOSER_FAILED); });
        return;
    }
    helper_.Send(helperline::Make("pick", "Choose a picture"));
}

// Ends a choice. Once picked_ has been cleared, a further report from the helper only reaches Stop
// and tells nobody.
void DesktopGalleryPicker::Answer(std::optional<std::vector<uint8_t>> bytes, const std::string& error) {
    helper_.Stop();
    if (!picked_) return;
    // The callback is taken out and picked_ cleared before the call, so that the callback may
    // start a new pick at once. A moved-from std::function is not guaranteed to be empty, hence
    // the explicit nullptr.
    auto picked = std::move(picked_);
    picked_ = nullptr;
    picked(std::move(bytes), error);
}

}  // namespace zentari
