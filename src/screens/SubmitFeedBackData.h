#pragma once
// Body of Report: a support message. The title is left out (null) where no form asks for one.
#include <optional>
#include <string>

namespace zentari {

struct SubmitFeedBackData {
    std::string userId;
    std::optional<std::string> title;
    std::string message;

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("title", title);
        v("message", message);
    }
};

}  // namespace zentari
