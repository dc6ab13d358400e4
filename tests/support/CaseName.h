#pragma once
// The name generator for tables of parameterised cases: each case has a `name`, written as words
// ("six opens one step"); gtest wants letters, digits and '_' ("six_opens_one_step").
//
//   INSTANTIATE_TEST_SUITE_P(Rules, LandingTest, ::testing::ValuesIn(kLandingCases), CaseName());
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace zentari {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name(info.param.name);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    }
};

}  // namespace zentari
