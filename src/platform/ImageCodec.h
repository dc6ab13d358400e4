#pragma once
// PNG and JPEG decoding to RGBA and PNG and JPEG encoding, with libpng and libjpeg. Works without a window.
// Bytes that are not a picture, or a picture larger than IMAGE_MAX_SIDE on a side, give null.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace zentari {

inline constexpr int IMAGE_MAX_SIDE = 8192;

// The decoded picture (PNG or JPEG), or null.
ImagePtr DecodeImage(std::span<const uint8_t> bytes);
// The picture in the file at path, or null when the file is missing, unreadable or no picture.
ImagePtr DecodeImageFile(const std::string& path);
// PNG bytes of the picture at a zlib level 0..9 (1 is fast, 9 small); empty when the picture is
// empty or inconsistent.
std::vector<uint8_t> EncodePng(const Image& image, int level = 6);
// JPEG bytes (quality 1..100); empty on failure. Used for test pictures and smaller uploads.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 90);

}  // namespace zentari
