/*
 * Carries the four texts of a password change and passes each by reference, with its key, to the
 * caller's visitor.
 */
#pragma once
// Body of ChangePassword.
#include <string>

namespace zentari {

struct ChangePasswordData {
    std::string userId;
    std::string oldPassword;
    std::string newPassword;
    std::string confirmPassword;

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("oldPassword", oldPassword);
        v("newPassword", newPassword);
        v("confirmPassword", confirmPassword);
    }
};

}  // namespace zentari
