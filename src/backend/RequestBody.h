#pragma once
// The bytes sent as a request body.
#include <string>
#include <string_view>

namespace zentari {

// The JSON text as 7-bit ASCII: every non-ASCII character of the UTF-8 text becomes a \uXXXX
// escape (a surrogate pair beyond U+FFFF), which any JSON reader turns back into the same
// character; ASCII passes unchanged. A byte that is not part of valid UTF-8 becomes \ufffd.
std::string EncodeRequestBody(std::string_view jsonText);

}  // namespace zentari
