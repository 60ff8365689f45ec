/*
 * Checks what RunClientStartup leaves in the static token fields of the HTTP layer, and which
 * scene a request without a token leads to. The fixture points the default preferences at a file
 * in a temporary folder and clears those statics before and after each test, because they outlive
 * a single test. A test therefore stores its values first, or stores none, and then runs the
 * startup.
 */
#include "session/ClientStartup.h"

#include <gtest/gtest.h>

#include "engine/FrameLoop.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "net/HttpManager.h"
#include "net/LocalKey.h"
#include "net/MajApi.h"
#include "net/MajHttp.h"
#include "session/SceneType.h"
#include "support/TempFolder.h"

namespace scmj {
namespace {

// The HTTP layer's statics as a fresh process has them, and again afterwards.
struct ClientStartupTest : ::testing::Test {
    engine::FrameLoop loop;
    testing::TempFolder folder;

    ClientStartupTest() {
        engine::Preferences::Default().SetLocation(folder / "preferences.json");
        Reset();
    }
    ~ClientStartupTest() override { Reset(); }

    static void Reset() {
        HttpManager::Token.reset();
        MajHttp::localToken.reset();
        MajHttp::localExpire.reset();
        MajHttp::hadReadedDisk = false;
        MajHttp::LoadLoginScene = nullptr;
    }
};

TEST_F(ClientStartupTest, LoadsTheStoredTokenBeforeTheFirstCheck) {
    engine::Preferences& store = engine::Preferences::Default();
    store.SetString(LocalKey::TOKEN, "stored-token");
    store.SetString(LocalKey::TOKENEXPIRE, "2099-01-01T00:00:00Z");
    store.Save();
    RunClientStartup();
    EXPECT_EQ(MajHttp::localToken, "stored-token");
    EXPECT_EQ(MajHttp::localExpire, "2099-01-01T00:00:00Z");
}

TEST_F(ClientStartupTest, WithNothingStoredNoTokenIsHeld) {
    RunClientStartup();
    EXPECT_FALSE(MajHttp::localToken);
    MajHttp::hadReadedDisk = true;
    EXPECT_FALSE(MajHttp::CheckToken());
}

TEST_F(ClientStartupTest, AGetWithoutATokenShowsTheLoginScene) {
    int built = 0;
    loop.RegisterScene(static_cast<int>(SceneType::Login), [&](engine::Scene&) { ++built; });
    loop.RegisterScene(static_cast<int>(SceneType::Hall), [](engine::Scene&) {});
    loop.LoadScene(static_cast<int>(SceneType::Hall));
    // The hall has to be the active scene first, so that the switch to the login scene shows.
    loop.Step(1.0f / 60);
    RunClientStartup();
    MajHttp::hadReadedDisk = true;
    int code = 0;
    MajApi::GetProfile([&](int32_t answer, std::string, std::optional<NLoginProfile>) { code = answer; });
    // No step lies between the call and this check, so the callback must have run inside
    // GetProfile.
    EXPECT_EQ(code, 5000);
    loop.Step(1.0f / 60);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(loop.ActiveSceneIndex(), static_cast<int>(SceneType::Login));
}

}  // namespace
}  // namespace scmj
