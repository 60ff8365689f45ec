#pragma once
// The front-end scenes on the real client stack against the reference server running in this
// process: a fresh preference file, the scenes registered by their types, a stand-in game scene
// that records what it was handed, and helpers that press, type and read by element name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FrameLoop.h"
#include "engine/OpenUrl.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Package.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Root.h"
#include "engine/ui/TextInput.h"
#include "net/Connection.h"
#include "net/HttpManager.h"
#include "net/MajHttp.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/LocalAccount.h"
#include "scenes/Tip.h"
#include "server/Server.h"
#include "server/Store.h"
#include "server/support/TestServer.h"
#include "session/SceneType.h"
#include "session/Transfer.h"
#include "support/FramePump.h"
#include "support/TempFolder.h"

namespace scmj::test {

class FrontEndFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
        engine::ui::Package::RemoveAllPackages();
        engine::ui::Root::Reset();
        engine::Preferences::Default().SetLocation(folder / "preferences.json");
        MajHttp::localToken.reset();
        MajHttp::localExpire.reset();
        MajHttp::hadReadedDisk = false;
        HttpManager::Token.reset();
        Transfer::instance().SetData(std::nullopt);
        Transfer::instance().matchData.reset();
        Transfer::instance().guanqia = 0;
        Transfer::instance().curGuanqia = 0;
        Tip::loadingTips.reset();
        engine::SetOpenUrlHook([this](const std::string& url) { openedUrls.push_back(url); });

        config = server::testing::TestConfig(folder.Path());
        config.threads = 2;
        // As local play runs its server: the local account needs no real-name check.
        config.mockLoginVerified = true;
        config.botWait = std::chrono::milliseconds(200);
        // The stand-in game scene sends no ready request: the game starts without one.
        config.readyLimit = std::chrono::milliseconds(200);
    }

    void TearDown() override {
        Tip::HideLoading();
        loop.reset();
        if (gameServer) gameServer->Stop();
        engine::SetOpenUrlHook({});
        Transfer::instance().SetData(std::nullopt);
        HttpManager::Token.reset();
        engine::ui::Root::Reset();
        Tip::loadingTips.reset();
    }

    // Starts the server with `config` and a frame loop with every front-end scene and the stand-in
    // game scene.
    void StartServerAndClient() {
        gameServer = std::make_unique<server::Server>(config);
        gameServer->Start();
        HttpManager::TEST_BASE_URL = gameServer->HttpBase();
        Connection::TEST_BASE_URL = "ws://127.0.0.1:" + std::to_string(gameServer->Port());
        loop = std::make_unique<engine::FrameLoop>();
        RegisterFrontEndScenes(*loop);
        loop->RegisterScene(static_cast<int>(SceneType::Game), [this](engine::Scene&) {
            ++gameScenesOpened;
            gameHandOff = Transfer::instance().data;
        });
    }

    void Open(SceneType type) { loop->LoadScene(static_cast<int>(type)); }
    int ActiveScene() const { return loop->ActiveSceneIndex(); }

    // Frames keep pace with real time, so the requests' limits mean what they mean in the app.
    bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
        return scmj::testing::PumpFrames(*loop, done, 1.0f / 60, limit, scmj::testing::Pace::RealTime);
    }
    // Until the scene is loaded and its components have started.
    bool PumpUntilScene(SceneType type) {
        if (!Pump([&] { return ActiveScene() == static_cast<int>(type); })) return false;
        loop->Step(1.0f / 60);
        return ActiveScene() == static_cast<int>(type);
    }

    template <typename T = engine::ui::Element>
    T* Find(const std::string& name) const {
        return engine::ui::Root::Instance().FindDescendant<T>(name);
    }
    // The element by name; fails the test when it is not there.
    template <typename T = engine::ui::Element>
    T& Need(const std::string& name) const {
        T* found = Find<T>(name);
        if (!found) throw std::runtime_error("no element " + name);
        return *found;
    }
    void Press(const std::string& name) { Need<engine::ui::Button>(name).Click(); }
    // Types into the input at `path` ("main/sendCode/ipt") below the first layer of the root that has it.
    void Type(const std::string& path, const std::string& text) {
        for (const auto& layer : engine::ui::Root::Instance().Children()) {
            // A dialog's paths start below its content.
            for (engine::ui::Element* from : {layer.get(), layer->GetChildAt(0)}) {
                if (auto* input = from ? from->GetChildByPath<engine::ui::TextInput>(path) : nullptr) {
                    input->Enter(text);
                    return;
                }
            }
        }
        throw std::runtime_error("no input " + path);
    }

    // Texts of the toasts on screen, oldest first.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> texts;
        for (const auto& child : engine::ui::Root::Instance().Children()) {
            if (child == Tip::loadingTips || child->Name() != "Tips") continue;
            if (auto* title = child->GetChild<engine::ui::RichText>("title")) texts.push_back(title->PlainText());
        }
        return texts;
    }
    bool ToastShown(const std::string& text) const {
        for (const auto& shown : Toasts())
            if (shown == text) return true;
        return false;
    }
    bool LoadingShown() const { return Tip::loadingTips && Tip::loadingTips->Parent() == &engine::ui::Root::Instance(); }

    // The last code the server's development code sender wrote for `phone`.
    std::string CodeFromFile(const std::string& phone) const {
        std::ifstream in(config.database.parent_path() / "login-codes.txt");
        std::string line, code;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string number, value;
            if (fields >> number >> value && number == phone) code = value;
        }
        return code;
    }

    // The local-play path: a stored token for the local account, then the login scene, which
    // logs in by itself and loads the hall.
    void LogInToHall(const std::string& userId = LocalAccount::DefaultId) {
        engine::Scope::Use use(loop->ProcessScope());
        auto fetched = LocalAccount::ObtainToken(userId);
        ASSERT_TRUE(Pump([&] { return fetched.IsDone(); }));
        Open(SceneType::Login);
        ASSERT_TRUE(PumpUntilScene(SceneType::Hall));
        ASSERT_TRUE(Pump([&] { return Connection::Instance && Connection::Instance->IsOpen(); }));
    }

    int64_t AccountOf(const std::string& userId) { return gameServer->GetStore().AccountByUserId(userId).id; }

    scmj::testing::TempFolder folder;
    server::ServerConfig config;
    std::unique_ptr<server::Server> gameServer;
    std::unique_ptr<engine::FrameLoop> loop;
    std::vector<std::string> openedUrls;
    int gameScenesOpened = 0;
    std::optional<TransData> gameHandOff;
};

}  // namespace scmj::test
