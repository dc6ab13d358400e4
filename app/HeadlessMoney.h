#pragma once
// `--deposit AMOUNT` and `--withdraw paytm|bank AMOUNT` after `--login`: the wallet and redeem
// screens driven as a player would (type, press, answer the question, pay on the page), printing
// the balances before and after and every answer, one line each.
#include <iosfwd>
#include <string>

namespace zentari {

class HeadlessHost;
class BrowsingWebView;

struct MoneyCommand {
    std::string deposit;         // amount as typed; empty: no deposit
    std::string withdrawMethod;  // "paytm" or "bank"; empty: no withdrawal
    std::string withdrawAmount;
};

// Runs the command on a signed-in session whose hub is up; 0 when the server took the money
// request, 1 when it was refused or its outcome is not known.
int RunMoneyCommand(HeadlessHost& host, BrowsingWebView* browser, const MoneyCommand& command, std::ostream& out);

}  // namespace zentari
