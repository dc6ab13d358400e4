#include "platform/Facebook.h"

namespace zentari {

std::string FacebookKit::ProfilePictureUrl(const std::string& graphBaseUrl, const std::string& userId) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string id;
    for (unsigned char c : userId) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '~';  // '.' too is encoded: no ".." path step
        if (unreserved) {
            id += static_cast<char>(c);
        } else {
            id += '%';
            id += hex[c >> 4];
            id += hex[c & 0xF];
        }
    }
    return graphBaseUrl + "/" + id + "/picture?type=large";
}

}  // namespace zentari
