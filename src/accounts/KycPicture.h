#pragma once
// A document picture as it travels to the payment and KYC server: a readable copy, scaled down
// when it is large, encoded as PNG and then as standard Base64 (no line breaks, no prefix).
//
// Size limit: the longer side is at most MAX_SIDE pixels and the PNG at most MAX_PNG_BYTES. The
// largest body, the KYC screen's three copies of one picture, then stays near 4.2 MB of Base64:
// below the 8 MB a PHP front controller takes by default, and a 256 kbit/s uplink sends it in
// about 130 s, inside the 200 s an attempt may take. A document stays readable at that size.
// The picture lives in memory only and is never logged.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/Image.h"

namespace zentari {

struct KycPicture {
    static constexpr int MAX_SIDE = 1600;
    static constexpr size_t MAX_PNG_BYTES = 1024u * 1024u;
    static constexpr int MIN_SIDE = 64;  // never scaled below this

    // The Base64 text of the picture's PNG; nullopt when there is no picture or it cannot be encoded.
    static std::optional<std::string> Encode(const ImagePtr& picture);
    // An area-averaged copy whose longer side is at most maxSide (the picture itself when it fits).
    static ImagePtr ScaleToFit(const ImagePtr& picture, int maxSide);
};

}  // namespace zentari
