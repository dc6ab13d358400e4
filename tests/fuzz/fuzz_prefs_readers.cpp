// The stored-record readers on untrusted text (a damaged or hand-edited preferences file): never a
// crash, enumerations always in range, and an accepted record stored again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "session/GameMode.h"
#include "session/PlayerPrefsData.h"

namespace {

using zentari::PlayerPrefsData;

template <class T, class Read> void Reread(const T& record, Read read) {
    const std::string written = PlayerPrefsData::ToJsonText(record);
    const auto again = read(written);
    if (!again) std::abort();  // our own text refused
    if (PlayerPrefsData::ToJsonText(*again) != written) std::abort();
}

bool InRange(auto value, int count) {
    const int v = static_cast<int>(value);
    return v >= 0 && v < count;
}

}  // namespace

// Every rejected input is logged as a warning; at fuzzing rates that would be most of the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zentari::Log::SetLevel(zentari::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto r = PlayerPrefsData::ReadPlayerPersonalDetails(text)) {
        if (!InRange(r->loginType, 3)) std::abort();
        Reread(*r, [](std::string_view t) { return PlayerPrefsData::ReadPlayerPersonalDetails(t); });
    }
    if (auto r = PlayerPrefsData::ReadMatchDetails(text)) {
        if (!InRange(r->gameMode, zentari::GAME_MODE_COUNT) || !InRange(r->userChoosenColor, 4)) std::abort();
        Reread(*r, [](std::string_view t) { return PlayerPrefsData::ReadMatchDetails(t); });
    }
    if (auto r = PlayerPrefsData::ReadPlayerProgressData(text)) {
        Reread(*r, [](std::string_view t) { return PlayerPrefsData::ReadPlayerProgressData(t); });
    }
    if (auto r = PlayerPrefsData::ReadSettingsData(text)) {
        Reread(*r, [](std::string_view t) { return PlayerPrefsData::ReadSettingsData(t); });
    }
    return 0;
}
