// Fails (exit 1) when a catalogue of assets/lang lacks a key of the English one (en.pot) or
// leaves one untranslated, naming each; run by the build, so no catalogue ships with a gap.
//
//   check_catalogues LANG_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/TextCatalogue.h"

namespace {

std::optional<zentari::TextCatalogue> ReadCatalogue(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<zentari::TextCatalogue> catalogue = zentari::TextCatalogue::Read(text.str(), &error);
    if (!in || !catalogue) std::fprintf(stderr, "%s: %s\n", path.string().c_str(), in ? error.c_str() : "cannot be read");
    return catalogue;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_catalogues LANG_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::optional<zentari::TextCatalogue> english = ReadCatalogue(folder / "en.pot");
    if (!english) return 1;
    int status = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".po") continue;
        const std::optional<zentari::TextCatalogue> other = ReadCatalogue(entry.path());
        if (!other) {
            status = 1;
            continue;
        }
        for (const std::string& gap : zentari::TextCatalogue::Gaps(*english, *other)) {
            std::fprintf(stderr, "%s: %s\n", entry.path().filename().string().c_str(), gap.c_str());
            status = 1;
        }
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    return status;
}
