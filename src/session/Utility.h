#pragma once
// Stateless helpers: the rules of every typed field, money format, the player level, the match
// totals, payment order identifiers and a readable copy of a picture.
// Lengths count 16-bit units; "digit" and "letter" follow UnicodeText's categories.
// Nothing is trimmed before a rule is applied.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Image.h"
#include "session/PlayerProgressData.h"

namespace zentari {

class Utility {
public:
    static bool IsValidMobileNo(std::string_view text);          // 10 decimal digits
    static bool IsValidPassword(std::string_view text);          // at least 3 characters
    static bool IsValidUserName(std::string_view text);          // at least 1, letters only
    static bool IsValidEmailId(std::string_view text);
    static bool IsValidAdharNo(std::string_view text);           // 12 decimal digits
    static bool IsValidPanNo(std::string_view text);             // 10, with 5 ASCII letters and 4 ASCII digits in runs
    static bool IsValidAccountNo(std::string_view text);         // at least 6 decimal digits
    static bool IsValidIFSC(std::string_view text);              // 6 to 11 characters
    static bool IsValidAccountHolderName(std::string_view text); // at least 6 characters
    static bool IsValidBannkName(std::string_view text);         // at least 1 character
    static bool IsValidbankAddress(std::string_view text);       // at least 5 characters
    static bool IsValidUPI(std::string_view text);               // at least 6 characters

    // Two decimals, halves away from zero: 12.5 -> "12.50". A value that is not finite gives "0.00".
    static std::string ParseFloatIntoString(float value);

    // [level 1..101, progress toward the next level].
    static std::array<float, 2> GetUserLevel(const PlayerProgressData& progress);
    // Wins and losses over the online, private-room and tournament rows (practice is not counted).
    static int GetTotalWinMatches(const WinMatches& winMatches);
    static int GetTotalLoseMatches(const WinMatches& winMatches);

    // A readable RGBA copy of the picture; empty when there is none.
    static ImagePtr DuplicateTexture(const ImagePtr& source);

    // Payment order id: prefix + the signed-in user's id, padded with random digits and letters
    // up to charLimit (or cut when it is far too long).
    static std::string GetOrderId(const std::string& prefixName, int charLimit);
    // randomBelow(n) returns a uniform integer in [0, n).
    using RandomBelow = std::function<int(int)>;
    static std::string GetOrderId(const std::string& prefixName, const std::string& userId, int charLimit,
                                  const RandomBelow& randomBelow);
    // 0..21 -> 'a'..'v', 22 -> 'x', 23 -> 'y', anything else -> 'z' (no 'w').
    static char GetCharacterAtIndex(int index);

    // Each 16-bit unit as decimal (unit + key) followed by "_"; DecodeData reverses it and skips
    // pieces that are not a number of a 16-bit unit.
    static std::string EncodeData(std::string_view text, int key);
    static std::string DecodeData(std::string_view text, int key);
};

}  // namespace zentari
