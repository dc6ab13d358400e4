#pragma once
// How an account signs in; the value is stored.
namespace zentari {

enum class LoginType : int { custom = 0, facebook = 1, google = 2 };

}  // namespace zentari
