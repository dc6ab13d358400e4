// The generic record reader on untrusted text, for each session record: it must never crash, and
// whatever it accepted must be written so that it reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Json.h"
#include "platform/Log.h"
#include "session/MatchDetails.h"
#include "session/PlayerPersonalDetails.h"
#include "session/PlayerProgressData.h"
#include "session/SettingsData.h"

namespace {

template <class T> void ReadWriteReread(std::string_view text) {
    T record;
    (void)zentari::FromJson(text, record);
    const std::string written = zentari::ToJson(record);
    T again;
    if (zentari::FromJson(std::string_view(written), again)) std::abort();  // our own text refused
    if (zentari::ToJson(again) != written) std::abort();                   // not read back as written
}

}  // namespace

// Every rejected input is logged as a warning; at fuzzing rates that would be most of the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zentari::Log::SetLevel(zentari::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadWriteReread<zentari::PlayerPersonalDetails>(text);
    ReadWriteReread<zentari::PlayerProgressData>(text);
    ReadWriteReread<zentari::SettingsData>(text);
    ReadWriteReread<zentari::MatchDetails>(text);
    return 0;
}
