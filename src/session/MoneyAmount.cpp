/*
 * Turns decimal money text into whole hundredths and back, in integer arithmetic throughout. Typed
 * entries are read strictly and refused on any irregularity, while balances go through
 * ReadBalance, which accepts leading blanks, a sign and surplus decimals. BalanceCents turns a
 * nullopt from it into 0, whereas Shown falls back to the text it was given.
 */
#include "session/MoneyAmount.h"

#include <cstdio>

#include "session/GlobalGameManager.h"

namespace zentari {

std::optional<long long> MoneyAmount::ReadTyped(std::string_view typed, int decimals) {
    const size_t point = typed.find('.');
    const std::string_view whole = typed.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : typed.substr(point + 1);
    if (whole.empty() || whole.size() > MAX_WHOLE_DIGITS) return std::nullopt;
    // "12." is refused for its empty fraction, and with decimals 0 a point is refused whatever
    // follows it.
    if (point != std::string_view::npos && (fraction.empty() || fraction.size() > static_cast<size_t>(decimals)))
        return std::nullopt;
    long long cents = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        cents = cents * 10 + (c - '0');
    }
    cents *= 100;
    // The first decimal counts tens of hundredths and the second counts units: "12.5" gives 1200 +
    // 50 = 1250, "12.05" gives 1200 + 0 + 5 = 1205.
    long long scale = 10;
    for (char c : fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        cents += (c - '0') * scale;
        scale /= 10;
    }
    return cents;
}

long long MoneyAmount::BalanceCents(std::string_view balance) { return ReadBalance(balance).value_or(0); }

std::string MoneyAmount::Shown(std::string_view balance) {
    if (balance.empty()) return Text(0);
    const std::optional<long long> cents = ReadBalance(balance);
    return cents ? Text(*cents) : std::string(balance);
}

std::optional<long long> MoneyAmount::ReadBalance(std::string_view balance) {
    // The servers write plain decimals; read the same shape, with a sign, and more decimals cut.
    size_t i = 0;
    while (i < balance.size() && balance[i] == ' ') ++i;
    bool negative = false;
    if (i < balance.size() && (balance[i] == '-' || balance[i] == '+')) negative = balance[i++] == '-';
    long long cents = 0;
    size_t digits = 0;
    for (; i < balance.size() && balance[i] >= '0' && balance[i] <= '9'; ++i, ++digits) {
        // Thirteen digits, leading zeros included, still fit a long long after the multiplication
        // by 100 below.
        if (digits >= 13) return std::nullopt;  // not a balance
        cents = cents * 10 + (balance[i] - '0');
    }
    cents *= 100;
    if (i < balance.size() && balance[i] == '.') {
        ++i;
        long long scale = 10;
        for (; i < balance.size() && balance[i] >= '0' && balance[i] <= '9'; ++i) {
            cents += (balance[i] - '0') * scale;
            // From the third decimal on the scale is 0, so "250.759" stays 25075.
            scale /= 10;
            ++digits;
        }
    }
    // A lone sign or point ends here, but ".5" has a digit and reads as 50.
    if (digits == 0) return std::nullopt;
    return negative ? -cents : cents;
}

std::string MoneyAmount::Text(long long cents) {
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic is defined even for the lowest long long, where a plain
    // minus would overflow.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                                  : static_cast<unsigned long long>(cents);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", negative ? "-" : "", magnitude / 100, magnitude % 100);
    return buffer;
}

long long MoneyAmount::WithdrawableCents(const PlayerPersonalDetails& account) {
    const long long cents = BalanceCents(account.winWallet);
    return cents > 0 ? cents : 0;
}

}  // namespace zentari
