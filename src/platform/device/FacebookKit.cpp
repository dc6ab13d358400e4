#include "platform/Facebook.h"

#include "platform/PercentEncode.h"

namespace zentari {

std::string FacebookKit::ProfilePictureUrl(const std::string& graphBaseUrl, const std::string& userId) {
    // '.' too is encoded: no ".." path step.
    const std::string id = PercentEncode(userId, "-_~");
    return graphBaseUrl + "/" + id + "/picture?type=large";
}

}  // namespace zentari
