/*
 * Tests for the helpers that prepare the web engine's start. They cover adding
 * CompressParkableStrings to the disabled-features switch in flags from the environment, telling
 * whether the environment picked a scene-graph backend, refusing a root start that the engine
 * would end, and changing the environment around the application's construction.
 * apply_engine_flags returns an EngineStartEnvironment, and restore_start_environment takes it
 * back to undo those changes. The last two tests set and unset real process environment variables.
 */
#include "framework/qt/engine_flags.h"

#include <QQuickWindow>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <optional>

namespace vorna::qt {
namespace {

// An existing --disable-features list gets CompressParkableStrings put first, followed by a comma,
// and any other switches are left where they are; with no such switch, a new one is added at the
// end after a space.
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

// A non-empty value in either variable counts as a choice.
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

// As root the engine ends the process with its own line unless its sandbox is off; a start that
// would meet that is stopped first, and one that the engine would let run is not.
TEST(EngineFlags, RootNeedsTheSandboxOff) {
    // A start that is not root is never blocked. As root it is blocked unless the sandbox is
    // disabled or the flags hold --no-sandbox, with one or two dashes and with or without a value,
    // or --single-process. Lookalike switches, and the name without a dash, still block.
    struct Case {
        bool root;
        bool sandbox_disabled;
        std::string flags;
        bool blocked;
    };
    for (const auto& [root, sandbox_disabled, flags, blocked] : {
             Case{false, false, "", false},
             Case{true, false, "", true},
             Case{true, true, "", false},
             Case{true, false, "--no-sandbox", false},
             Case{true, false, "--enable-logging -no-sandbox", false},
             Case{true, false, "--no-sandbox=1 --v=1", false},
             Case{true, false, "--single-process", false},
             Case{true, false, "--disable-setuid-sandbox", true},
             Case{true, false, "--no-sandboxing", true},
             Case{true, false, "no-sandbox", true},
             Case{true, false, "--no-zygote", true},
         }) {
        const auto blocker = engine_start_blocker(root, sandbox_disabled, flags);
        EXPECT_EQ(blocker.has_value(), blocked) << root << sandbox_disabled << " " << flags;
        if (blocker) {
            // Every blocker message names the variable that turns the sandbox off.
            EXPECT_NE(blocker->find("QTWEBENGINE_DISABLE_SANDBOX"), std::string::npos);
        }
    }
}

// nullopt stands for an unset variable, which is told apart from one set to an empty value.
std::optional<QByteArray> env(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qgetenv(name);
}

// nullopt unsets the variable, so each case starts from exactly the state it names.
void set_env(const char* name, const std::optional<QByteArray>& value) {
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// GL is off only while the application object is built, and only where the program chose the
// software scene; whatever the environment named is what its later children see.
TEST(EngineFlags, GlIsOffOnlyForTheApplicationsBuilding) {
    struct Case {
        std::optional<QByteArray> quick_backend;
        std::optional<QByteArray> gl_integration;
        std::optional<QByteArray> while_built;
    };
    // GL integration is set to "none" only when QT_QUICK_BACKEND is unset, and a value the
    // environment gave is kept as it is. After the restore, the variable is back to the case's
    // value, including unset.
    for (const auto& [quick_backend, gl_integration, while_built] : {
             Case{std::nullopt, std::nullopt, "none"},
             Case{"rhi", std::nullopt, std::nullopt},
             Case{"rhi", "xcb_egl", "xcb_egl"},
             Case{std::nullopt, "xcb_egl", "xcb_egl"},
         }) {
        set_env("QT_QUICK_BACKEND", quick_backend);
        set_env("QT_XCB_GL_INTEGRATION", gl_integration);
        const EngineStartEnvironment set = apply_engine_flags();
        EXPECT_EQ(env("QT_XCB_GL_INTEGRATION"), while_built) << quick_backend.value_or("(none)").constData();
        restore_start_environment(set);
        EXPECT_EQ(env("QT_XCB_GL_INTEGRATION"), gl_integration) << quick_backend.value_or("(none)").constData();
    }
}

// With neither backend variable set, apply followed by restore leaves Qt Quick drawing in
// software.
TEST(EngineFlags, TheSceneIsDrawnInSoftwareByDefault) {
    qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("QSG_RHI_BACKEND");
    restore_start_environment(apply_engine_flags());
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
}

}  // namespace
}  // namespace vorna::qt
