// The command line: the host's random seed.
#include "AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentari {
namespace {

AppOptions Parsed(std::vector<std::string> args) {
    args.insert(args.begin(), "zentari");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    AppOptions options;
    EXPECT_EQ(options.Parse(static_cast<int>(argv.size()), argv.data()), std::nullopt);
    return options;
}

TEST(AppOptionsTest, HostSeedIsTheGivenSeedElseANewOneEachLaunch) {
    EXPECT_EQ(Parsed({"--seed", "7"}).HostSeed(), 7u);
    EXPECT_EQ(Parsed({"--simulate", "3", "--seed", "0"}).HostSeed(), 0u);
    // Two launches without --seed: the same constant on every launch was the fault.
    const AppOptions plain = Parsed({"--practice"});
    const unsigned long long first = plain.HostSeed();
    const unsigned long long second = Parsed({"--practice"}).HostSeed();
    EXPECT_NE(first, second);
    EXPECT_NE(first, 5489u);
}

}  // namespace
}  // namespace zentari
