#pragma once
// Body of UpdateProfile: the profile's editable details (also sent for a change of number).
#include <string>

namespace zentari {

struct UpdateProfileData {
    std::string userId;
    std::string name;
    std::string email;
    std::string mobile;
    std::string country_name = "India";

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("name", name);
        v("email", email);
        v("mobile", mobile);
        v("country_name", country_name);
    }
};

}  // namespace zentari
