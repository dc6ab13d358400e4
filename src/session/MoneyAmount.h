#pragma once
// Money as the wallet screens read and show it, in hundredths (paise) so that no float rounding
// decides whether an amount is allowed; and the one rule of what can be withdrawn.
#include <optional>
#include <string>
#include <string_view>

namespace zentari {

struct PlayerPersonalDetails;

class MoneyAmount {
public:
    // Longest whole part accepted: the servers keep balances below ten million.
    static constexpr size_t MAX_WHOLE_DIGITS = 7;

    // A typed amount in hundredths: digits, then (with decimals 1 or 2) a point and at most that
    // many digits. Anything else (a sign, a letter, a blank, an exponent, a second point, too many
    // digits) is nullopt: an entry is refused, never trimmed into another number.
    static std::optional<long long> ReadTyped(std::string_view typed, int decimals);

    // A balance text as the servers send it ("250.75", "000", "80") in hundredths, rounded down;
    // 0 when it is not a number.
    static long long BalanceCents(std::string_view balance);

    // Hundredths as the money text every screen shows: 15000 -> "150.00".
    static std::string Text(long long cents);
    // A balance text in the same form ("80" -> "80.00", "000" -> "0.00", "" -> "0.00"); a text that
    // is no balance this can read (not a number, too many digits) is shown as it came.
    static std::string Shown(std::string_view balance);

    // What the account can withdraw, on every screen and in every check: the winnings balance.
    // Deposits and bonus are for playing; the servers pay out winnings only.
    static long long WithdrawableCents(const PlayerPersonalDetails& account);

    // A balance text in hundredths; nullopt when it is not a number or too long to be a balance.
    static std::optional<long long> ReadBalance(std::string_view balance);
};

}  // namespace zentari
