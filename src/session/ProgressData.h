#pragma once
// Body of the progress update request.
#include <string>

namespace zentari {

struct ProgressData {
    std::string userId;
    std::string playerProgress;  // the complete JSON text of PlayerProgressData

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("playerProgress", playerProgress);
    }
};

}  // namespace zentari
