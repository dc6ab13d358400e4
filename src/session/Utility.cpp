/*
 * Checks typed form fields, formats money, turns match counters into a level and totals, copies
 * pictures, and builds order ids and number-coded text. The field rules work on 16-bit units
 * converted from UTF-8, so a character outside the Basic Multilingual Plane counts as two.
 * GetUserLevel weighs the counters through ModePoints and includes the OFFLINE row, while the win
 * and loss totals share SumOverCountedModes, which leaves that row out. Nothing is kept between
 * calls; only the shorter GetOrderId reads the session and the host's random engine.
 */
#include "session/Utility.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/Host.h"
#include "session/GlobalGameManager.h"
#include "session/UnicodeText.h"

namespace zentari {
namespace {

// Empty text passes, so callers check the length as well. Digits of other scripts count too, not
// just ASCII ones.
bool AllDigits(const std::u16string& units) {
    for (char16_t c : units) {
        if (!UnicodeText::IsDecimalDigit(c)) return false;
    }
    return true;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// True when the text holds `count` consecutive units that satisfy the test.
template <class Test>
bool HasRun(const std::u16string& units, size_t count, Test test) {
    // A unit that fails the test resets the run, so separate stretches do not add up: "AB1CDE"
    // holds five letters but no run of five.
    size_t run = 0;
    for (char16_t c : units) {
        run = test(c) ? run + 1 : 0;
        if (run >= count) return true;
    }
    return false;
}

size_t Units(std::string_view text) { return UnicodeText::Length(text); }

// Losses earn points too, at a lower weight than wins. ONLINE and PlAY_WITH_FRIENDS leave the
// switch for the shared formula at the end: 2 classic wins, 1 quick win and 1 loss give 10 + 4 + 3
// = 17.
int ModePoints(const WinMatches& w, GameMode mode) {
    const auto& row = w[static_cast<int>(mode)];
    const int c = row[static_cast<int>(MatchCounters::ClassicWin)];
    const int q = row[static_cast<int>(MatchCounters::QuickWin)];
    const int cl = row[static_cast<int>(MatchCounters::ClassicLose)];
    const int ql = row[static_cast<int>(MatchCounters::QuickLose)];
    // Widened so that absurd stored counters cannot overflow.
    const long long points = [&]() -> long long {
        switch (mode) {
            case GameMode::OFFLINE:
                // Each term is divided and truncated on its own, so 3 classic and 3 quick wins
                // give 1 + 1 = 2 points, not 3.
                return c / 2 + q / 2 + cl / 4 + ql / 4;
            case GameMode::TOURNAMENT:
                return 8LL * c + 7LL * q + 5LL * (static_cast<long long>(cl) + ql);
            case GameMode::ONLINE:
            case GameMode::PlAY_WITH_FRIENDS:
                break;
        }
        return 5LL * c + 4LL * q + 3LL * (static_cast<long long>(cl) + ql);
    }();
    return static_cast<int>(std::clamp<long long>(points, INT32_MIN, INT32_MAX));
}

template <MatchCounters A, MatchCounters B>
int SumOverCountedModes(const WinMatches& w) {
    // Summed in 64 bits and clamped only at the end, so large stored counters saturate instead of
    // wrapping.
    long long total = 0;
    for (GameMode mode : {GameMode::ONLINE, GameMode::PlAY_WITH_FRIENDS, GameMode::TOURNAMENT}) {
        const auto& row = w[static_cast<int>(mode)];
        total += row[static_cast<int>(A)];
        total += row[static_cast<int>(B)];
    }
    return static_cast<int>(std::clamp<long long>(total, INT32_MIN, INT32_MAX));
}

}  // namespace

bool Utility::IsValidMobileNo(std::string_view text) {
    const auto units = UnicodeText::ToUtf16(text);
    return units.size() == 10 && AllDigits(units);
}

bool Utility::IsValidPassword(std::string_view text) { return Units(text) >= 3; }

bool Utility::IsValidUserName(std::string_view text) {
    const auto units = UnicodeText::ToUtf16(text);
    if (units.empty()) return false;
    for (char16_t c : units) {
        if (!UnicodeText::IsLetter(c)) return false;
    }
    return true;
}

bool Utility::IsValidEmailId(std::string_view text) {
    const auto units = UnicodeText::ToUtf16(text);
    const size_t at = units.find(u'@');
    if (at == std::u16string::npos || units.find(u'@', at + 1) != std::u16string::npos) return false;
    const std::u16string_view local(units.data(), at);
    const std::u16string_view domain(units.data() + at + 1, units.size() - at - 1);
    if (local.empty() || !UnicodeText::IsLetter(local.front())) return false;
    if (domain.size() < 6 || domain.find(u'.') == std::u16string_view::npos) return false;
    for (char16_t c : units) {
        if (!UnicodeText::IsLetter(c) && !UnicodeText::IsNumber(c) && c != u'.' && c != u'_' && c != u'@') {
            return false;
        }
    }
    // The loop above lets dots through anywhere, so doubled dots, dots touching the @ and "._."
    // are refused here, and a closing dot by the return.
    for (std::u16string_view bad : {u"..", u".@", u"@.", u"._."}) {
        if (units.find(bad) != std::u16string::npos) return false;
    }
    return units.back() != u'.';
}

bool Utility::IsValidAdharNo(std::string_view text) {
    const auto units = UnicodeText::ToUtf16(text);
    return units.size() == 12 && AllDigits(units);
}

bool Utility::IsValidPanNo(std::string_view text) {
    const auto units = UnicodeText::ToUtf16(text);
    // A run may start anywhere in the ten units and letters may be of either case: "ABCDE1234F"
    // and "abcde1234f" both pass.
    return units.size() == 10 && HasRun(units, 5, IsAsciiLetter) && HasRun(units, 4, IsAsciiDigit) &&
           HasRun(units, 1, IsAsciiLetter);
}

bool Utility::IsValidAccountNo(std::string_view text) {
    const auto units = UnicodeText::ToUtf16(text);
    return units.size() >= 6 && AllDigits(units);
}

bool Utility::IsValidIFSC(std::string_view text) {
    const size_t n = Units(text);
    return n >= 6 && n <= 11;
}

bool Utility::IsValidAccountHolderName(std::string_view text) { return Units(text) >= 6; }

bool Utility::IsValidBannkName(std::string_view text) { return Units(text) >= 1; }

bool Utility::IsValidbankAddress(std::string_view text) { return Units(text) >= 5; }

bool Utility::IsValidUPI(std::string_view text) { return Units(text) >= 6; }

std::string Utility::ParseFloatIntoString(float value) {
    if (!std::isfinite(value)) return "0.00";
    // Round the float's own decimal value, so 7.456f (7.4559998...) still gives 7.46.
    const double cents = std::round(static_cast<double>(value) * 100.0);
    char buffer[64];
    // The value is already rounded to whole cents: 0.125 became 13 and prints "0.13", where printf
    // alone could take the tie to "0.12". The largest float has 39 digits before the point, which
    // fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.2f", cents / 100.0);
    std::string text = buffer;
    // A small negative amount such as -0.001 rounds to negative zero, which would print with its
    // sign.
    if (text == "-0.00") text = "0.00";
    return text;
}

std::array<float, 2> Utility::GetUserLevel(const PlayerProgressData& progress) {
    float points = 0;
    for (GameMode mode : {GameMode::ONLINE, GameMode::TOURNAMENT, GameMode::PlAY_WITH_FRIENDS, GameMode::OFFLINE}) {
        points += static_cast<float>(ModePoints(progress.winMatches, mode));
    }
    float level = 1;
    // Every 25 points make a level: 60 points give level 3 and 10 / 25 = 0.4. The step limit stops
    // the level at 101; points left over then stay in the second value, which can exceed 1.
    for (int step = 0; step < 100 && points >= 25; ++step) {
        points -= 25;
        level += 1;
    }
    return {level, points / 25};
}

int Utility::GetTotalWinMatches(const WinMatches& winMatches) {
    return SumOverCountedModes<MatchCounters::ClassicWin, MatchCounters::QuickWin>(winMatches);
}

int Utility::GetTotalLoseMatches(const WinMatches& winMatches) {
    return SumOverCountedModes<MatchCounters::ClassicLose, MatchCounters::QuickLose>(winMatches);
}

ImagePtr Utility::DuplicateTexture(const ImagePtr& source) {
    // Sizes are checked before the casts below, where a negative one would turn into a huge byte
    // count.
    if (!source || source->width <= 0 || source->height <= 0) return nullptr;
    auto copy = std::make_shared<Image>();
    copy->width = source->width;
    copy->height = source->height;
    const size_t bytes = static_cast<size_t>(source->width) * static_cast<size_t>(source->height) * 4;
    // A source whose pixel buffer is short is copied as far as it goes; the rest is transparent.
    copy->rgba.assign(bytes, 0);
    std::copy_n(source->rgba.begin(), std::min(bytes, source->rgba.size()), copy->rgba.begin());
    return copy;
}

char Utility::GetCharacterAtIndex(int index) {
    if (index >= 0 && index <= 21) return static_cast<char>('a' + index);
    if (index == 22) return 'x';
    if (index == 23) return 'y';
    return 'z';
}

std::string Utility::GetOrderId(const std::string& prefixName, const std::string& userId, int charLimit,
                                const RandomBelow& randomBelow) {
    std::u16string s = UnicodeText::ToUtf16(prefixName + userId);
    long long n = static_cast<long long>(charLimit) - static_cast<long long>(s.size());
    // An excess of one unit is tolerated and left uncut. With "ORD1234567890" and a limit of 10, n
    // is -3: end is 12, start is 6, "456789" is kept, and n becomes 4 units of padding.
    if (n <= -2) {
        // Keep the six units that end just before the last one.
        const size_t end = s.size() - 1;
        const size_t start = end >= 6 ? end - 6 : 0;
        s = s.substr(start, end - start);
        n = static_cast<long long>(charLimit) - 6;
    }
    std::string out = UnicodeText::ToUtf8(s);
    // The clamp keeps a result outside the range from yielding a wrong character; an empty
    // randomBelow draws 0 each time.
    const auto draw = [&](int bound) {
        const int value = randomBelow ? randomBelow(bound) : 0;
        return std::clamp(value, 0, bound - 1);
    };
    // Padding of three or more starts with two digits, so n = 4 adds two digits and two letters;
    // one or two units are letters only.
    if (n >= 3) {
        for (int i = 0; i < 2; ++i) out += static_cast<char>('0' + draw(10));
        for (long long i = 0; i < n - 2; ++i) out += GetCharacterAtIndex(draw(26));
    } else if (n >= 1) {
        for (long long i = 0; i < n; ++i) out += GetCharacterAtIndex(draw(26));
    }
    return out;
}

std::string Utility::GetOrderId(const std::string& prefixName, int charLimit) {
    const std::string userId =
        GlobalGameManager::instance ? GlobalGameManager::instance->GetPlayerPersonalDetails().userId : std::string();
    // The host's engine; without a host (tools) a freshly seeded one per id is enough for an order id.
    Random unhosted(Host::instance ? 0 : Random::SystemSeed());
    // The lambda below holds this engine by reference, which is fine because it is used only
    // during the call.
    Random& random = Host::instance ? Host::instance->GetRandom() : unhosted;
    return GetOrderId(prefixName, userId, charLimit, [&random](int n) { return random.Range(0, n); });
}

std::string Utility::EncodeData(std::string_view text, int key) {
    std::string out;
    for (char16_t c : UnicodeText::ToUtf16(text)) {
        // With key 3, "AB" becomes "68_69_". A negative key can give negative numbers, which
        // DecodeData also parses.
        out += std::to_string(static_cast<long long>(c) + key);
        out += '_';
    }
    return out;
}

std::string Utility::DecodeData(std::string_view text, int key) {
    std::u16string units;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('_', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        long long value = 0;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The whole piece must be a number, so "6x" is skipped, as is the empty piece after the
        // closing "_".
        if (!piece.empty() && ec == std::errc() && ptr == piece.data() + piece.size()) {
            const long long unit = value - key;
            if (unit >= 0 && unit <= 0xFFFF) units += static_cast<char16_t>(unit);
        }
        start = end + 1;
    }
    // Converted once at the end, because the two halves of a surrogate pair arrive as separate
    // pieces and must be joined first.
    return UnicodeText::ToUtf8(units);
}

}  // namespace zentari
