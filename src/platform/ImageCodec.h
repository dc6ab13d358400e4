#pragma once
// PNG and JPEG decoding to RGBA and PNG and JPEG encoding, with libpng and libjpeg. Works without a window.
// Bytes that are not a picture, a picture larger than IMAGE_MAX_SIDE on a side or IMAGE_MAX_PIXELS in
// all (judged from the header, before any pixel is allocated), and a picture the decoder reports
// as damaged (cut short, corrupt data) give null.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace zentari {

inline constexpr int IMAGE_MAX_SIDE = 8192;
// 16 Mi pixels, 64 MiB as RGBA: more than a 12-megapixel photo needs.
inline constexpr int64_t IMAGE_MAX_PIXELS = int64_t{16} << 20;

// Why bytes give no picture.
enum class ImageRefusal {
    Accepted,     // nothing to refuse
    NotAPicture,  // not PNG or JPEG, or a header that cannot be read
    TooLarge,     // past IMAGE_MAX_SIDE or IMAGE_MAX_PIXELS
    Damaged,      // the header is sound, the picture data is not
};

// What DecodeImage would refuse that the header alone shows (NotAPicture, TooLarge); Accepted when
// the header is sound. Decodes nothing.
ImageRefusal ProbeImage(std::span<const uint8_t> bytes);
// The decoded picture (PNG or JPEG), or null; refusal, when given, says why.
ImagePtr DecodeImage(std::span<const uint8_t> bytes, ImageRefusal* refusal = nullptr);
// The picture in the file at path, or null when the file is missing, unreadable or no picture.
ImagePtr DecodeImageFile(const std::string& path);
// PNG bytes of the picture at a zlib level 0..9 (1 is fast, 9 small); empty when the picture is
// empty or inconsistent.
std::vector<uint8_t> EncodePng(const Image& image, int level = 6);
// JPEG bytes (quality 1..100); empty on failure. Used for test pictures and smaller uploads.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 90);

}  // namespace zentari
