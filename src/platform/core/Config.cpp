/*
 * Keeps the settings in one process-wide map of texts, filled from a JSON file and then overridden
 * from the environment. Load chooses the file and passes its text to LoadFromText, which replaces
 * the whole map, so values given to Set must come after loading. The data folder is worked out
 * separately, from an override or the environment.
 */
#include "platform/Config.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.h"
#include "platform/core/PrivatePaths.h"

namespace zentari {
namespace {

std::string& DataDirOverride() {
    static std::string dir;
    return dir;
}

// Puts an underscore before each capital except a leading one, then upper-cases: "serverUrl" gives
// ZENTARI_SERVER_URL. Runs of capitals are split letter by letter, so "apiURL" gives
// ZENTARI_API_U_R_L.
std::string EnvName(const std::string& key) {
    std::string name = "ZENTARI_";
    for (size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (std::isupper(static_cast<unsigned char>(c)) && i > 0) name += '_';
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::map<std::string, std::string>& Config::Values() {
    static std::map<std::string, std::string> values;
    return values;
}

std::optional<std::string> Config::Load() {
    std::vector<std::filesystem::path> candidates;
    if (const char* named = std::getenv("ZENTARI_CONFIG")) {
        // A file named by the environment is the sole candidate, so when it cannot be read Load
        // returns an error instead of falling back to the default places.
        candidates.emplace_back(named);
    } else {
        candidates.emplace_back("config/zentari.json");
        candidates.emplace_back(std::filesystem::path(ZENTARI_SOURCE_DIR) / "config/zentari.json");
    }
    for (const auto& path : candidates) {
        if (auto text = ReadFile(path)) {
            // The first readable file decides: if it is malformed, the next candidate is not
            // tried.
            if (auto error = LoadFromText(*text)) return path.string() + ": " + *error;
            LogInfo("config", "settings from ", path.string());
            return std::nullopt;
        }
    }
    if (std::getenv("ZENTARI_CONFIG")) return candidates.front().string() + ": cannot be read";
    LogWarning("config", "no config file found; using environment settings only");
    return LoadFromText("{}");
}

std::optional<std::string> Config::LoadFromText(const std::string& jsonText) {
    // The false argument turns parse exceptions off; bad input comes back as a discarded value.
    auto parsed = nlohmann::json::parse(jsonText, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::string("not a JSON object");
    auto& values = Values();
    values.clear();
    for (const auto& [key, value] : parsed.items()) {
        if (key.starts_with("_")) continue;  // comments
        if (!value.is_string()) return "setting \"" + key + "\" is not a text";
        values[key] = value.get<std::string>();
    }
    // Covers only keys present in the file; Get looks up the environment for the others. A
    // variable set to an empty text still overrides.
    for (auto& [key, value] : values) {
        if (const char* env = std::getenv(EnvName(key).c_str())) value = env;
    }
    return std::nullopt;
}

std::string Config::Get(const std::string& key, const std::string& fallback) {
    const auto& values = Values();
    if (auto it = values.find(key); it != values.end()) return it->second;
    if (const char* env = std::getenv(EnvName(key).c_str())) return env;
    return fallback;
}

void Config::Set(const std::string& key, const std::string& value) { Values()[key] = value; }

std::string Config::DataDir() {
    std::string dir = DataDirOverride();
    if (dir.empty()) {
        // Here an empty variable counts as unset and the next source is tried.
        if (const char* env = std::getenv("ZENTARI_DATA_DIR"); env && *env) {
            dir = env;
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            dir = std::string(xdg) + "/zentari";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            dir = std::string(home) + "/.local/share/zentari";
        } else {
            dir = "zentari-data";
        }
    }
    private_paths::MakeFolder(dir);
    return dir;
}

void Config::SetDataDir(const std::string& dir) { DataDirOverride() = dir; }

}  // namespace zentari
