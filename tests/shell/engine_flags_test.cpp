#include "framework/qt/engine_flags.h"

#include <gtest/gtest.h>

namespace vorna::qt {
namespace {

TEST(EngineFlags, JoinTheDisabledFeaturesTheEnvironmentGives) {
    struct Case {
        std::string flags;
        std::string merged;
    };
    for (const auto& [flags, merged] : {
             Case{"", "--disable-features=CompressParkableStrings"},
             Case{"--enable-logging", "--enable-logging --disable-features=CompressParkableStrings"},
             Case{"--disable-features=Foo --v=1", "--disable-features=CompressParkableStrings,Foo --v=1"},
             Case{"--x --disable-features=Foo,Bar", "--x --disable-features=CompressParkableStrings,Foo,Bar"},
             // a switch that only ends in the name is another switch
             Case{"--no--disable-features=Foo",
                  "--no--disable-features=Foo --disable-features=CompressParkableStrings"},
         }) {
        EXPECT_EQ(with_engine_flags(flags), merged) << flags;
    }
}

}  // namespace
}  // namespace vorna::qt
