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

TEST(EngineFlags, TheEnvironmentsSceneGraphChoiceStands) {
    struct Case {
        std::string quick_backend;
        std::string rhi_backend;
        bool chosen;
    };
    for (const auto& [quick_backend, rhi_backend, chosen] : {
             Case{"", "", false},
             Case{"software", "", true},
             Case{"rhi", "", true},
             Case{"", "opengl", true},
             Case{"rhi", "vulkan", true},
         }) {
        EXPECT_EQ(scene_graph_chosen_by_environment(quick_backend, rhi_backend), chosen)
            << quick_backend << " / " << rhi_backend;
    }
}

}  // namespace
}  // namespace vorna::qt
