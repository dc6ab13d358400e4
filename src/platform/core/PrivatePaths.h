#pragma once
// The data folder and its files hold mobile numbers, e-mail addresses and balances: only this
// user may read them, whatever the umask, and also when an older version made them readable.
#include <string>

namespace zentari::private_paths {

// Creates the folder and any missing parents; the folder itself gets mode 0700.
void MakeFolder(const std::string& folder);
// Creates the file empty with mode 0600 when it is missing (what opens it later keeps that
// mode), and gives an existing one mode 0600.
void MakeFile(const std::string& path);
// Gives the file mode 0600 when it exists.
void Restrict(const std::string& path);

}  // namespace zentari::private_paths
