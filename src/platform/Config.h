#pragma once
// Deployment settings (server addresses, links, package id) and the app's data folder.
// Read once from a JSON config file of string values; an environment variable
// ZENTARI_<KEY_IN_UPPER_SNAKE> overrides any key (baseUrl -> ZENTARI_BASE_URL).
#include <map>
#include <optional>
#include <string>

namespace zentari {

class Config {
public:
    // Loads the file named by ZENTARI_CONFIG, else config/zentari.json beside the working
    // folder or the source tree. Returns an error text when the file is present but malformed.
    static std::optional<std::string> Load();
    // Loads from the given text (tests); environment overrides still apply.
    static std::optional<std::string> LoadFromText(const std::string& jsonText);

    // The value of a key, or fallback when the key is unknown.
    static std::string Get(const std::string& key, const std::string& fallback = "");
    static void Set(const std::string& key, const std::string& value);  // tests and command-line options

    // The app's data folder: ZENTARI_DATA_DIR, else $XDG_DATA_HOME/zentari, else ~/.local/share/zentari.
    // Created on first use.
    static std::string DataDir();
    static void SetDataDir(const std::string& dir);

private:
    static std::map<std::string, std::string>& Values();
};

}  // namespace zentari
