#pragma once
// Bodies of the progress requests.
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

// The body of GetplayerProgressData.
struct UserIdData {
    std::string userId;

    template <class V> void visit(V& v) { v("userId", userId); }
};

}  // namespace zentari
