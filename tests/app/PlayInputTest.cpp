// The window's mouse on a whole client against the reference server in this process: the hall and
// the level list are gone through by name, the suit to give up is chosen by its key, and then a
// click on a hand tile (an SDL mouse event, through the table camera's ray) raises it and a second
// click on it discards it, which the server's next snapshot confirms. It waits for the table scene
// to build the player's hand (its render parts for the hand anchors); until then it is disabled,
// and it gets as far as the table: the first game's snapshots reach the game scene.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/ClientWindow.h"
#include "app/WindowApp.h"
#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Scene.h"
#include "engine/Scope.h"
#include "engine/ui/Element.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "scenes/LocalAccount.h"
#include "session/ClientStartup.h"
#include "session/MajService.h"
#include "session/SceneType.h"
#include "support/InProcessServer.h"
#include "support/TempFolder.h"
#include "table/MajBlockScript.h"

namespace scmj::app {
namespace {

class PlayInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        server::ServerConfig config = testing::InProcessServerConfig(folder.Path());
        config.mockLoginVerified = true;
        // The server must not play for the player while the test takes its time.
        config.turnTimeout = std::chrono::seconds(120);
        config.botThink = std::chrono::milliseconds(0);
        for (auto& season : config.seasons) season.settings.exchangeThree = false;
        gameServer = testing::StartInProcessServer(config, folder.Path());
        RunClientStartup();
        RegisterClientScenes(loop);
        try {
            window = std::make_unique<WindowApp>(WindowOptions{"test", 1280, 720, true, false});
        } catch (const WindowUnavailable& error) {
            GTEST_SKIP() << "no OpenGL here, even offscreen: " << error.what();
        }
    }
    void TearDown() override {
        window.reset();
        if (gameServer) gameServer->Stop();
    }

    // Draws frames in real time (the server answers in real time) until `done` holds; false
    // after the watchdog's minute.
    bool Until(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            window->StepOffscreen(loop);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The first shown element of that name anywhere in the interface.
    static engine::ui::Element* Shown(const std::string& name, engine::ui::Element& under = engine::ui::Root::Instance()) {
        for (const auto& child : under.Children()) {
            if (!child->Visible()) continue;
            if (child->Name() == name) return child.get();
            if (auto* found = Shown(name, *child)) return found;
        }
        return nullptr;
    }

    MajService* Service() {
        auto* scene = loop.ActiveScene();
        return scene ? scene->Root().GetComponentInChildren<MajService>() : nullptr;
    }

    bool Offered(MajOperation op) {
        MajService* service = Service();
        if (service == nullptr || !service->curGame() || !service->curGame()->options) return false;
        for (const auto& option : *service->curGame()->options)
            if (option.op == op) return true;
        return false;
    }

    // A press and a release of the left button at a window point, as SDL reports them.
    void Click(glm::vec2 at) {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = static_cast<int>(at.x);
            event.button.y = static_cast<int>(at.y);
            SDL_PushEvent(&event);
            window->StepOffscreen(loop);
            window->StepOffscreen(loop);
        }
    }
    void Key(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
        window->StepOffscreen(loop);
    }

    // Where the tile's model is seen in the window, in points from the top left.
    glm::vec2 OnScreen(const MajBlockScript& tile) {
        const glm::vec3 screen = engine::Camera::Main()->WorldToScreenPoint(tile.GetNode().Position());
        const glm::vec2 size(window->GetWindow().Size());
        return {screen.x, size.y - screen.y};
    }

    testing::TempFolder folder;
    std::unique_ptr<server::Server> gameServer;
    engine::FrameLoop loop;
    std::unique_ptr<WindowApp> window;
};

TEST_F(PlayInputTest, DISABLED_AClickOnAHandTileRaisesItAndASecondClickDiscardsIt) {
    bool stored = false;
    {
        engine::Scope::Use use(loop.ProcessScope());
        engine::Spawn([](bool& out) -> engine::Task<void> {
            auto fetched = LocalAccount::ObtainToken(LocalAccount::DefaultId);
            out = co_await fetched;
        }(stored));
    }
    ASSERT_TRUE(Until([&] { return stored; })) << "no local token";
    loop.LoadScene(static_cast<int>(SceneType::Login));

    ASSERT_TRUE(Until([&] { return Shown("btnNormal") != nullptr; })) << "the hall did not open";
    // The hall's handlers are hooked when its scene starts, a frame or so after its page shows.
    int frames = 0;
    ASSERT_TRUE(Until([&] {
        if (frames++ % 30 == 0) {
            if (auto* seasons = Shown("btnCrazy")) seasons->Click();
        }
        return Shown("btnCrazy") == nullptr;
    })) << "the hall's season mode did not open";
    frames = 0;
    ASSERT_TRUE(Until([&] {
        auto* levels = dynamic_cast<engine::ui::List*>(Shown("list"));
        if (levels != nullptr && levels->NumItems() > 0 && frames++ % 30 == 0)
            levels->GetChildAt(levels->ItemIndexToChildIndex(0))->Click();
        return Service() != nullptr;
    })) << "the first season did not start a match";
    // The suit given up, by its key, then wait for the player's own turn to discard.
    ASSERT_TRUE(Until([&] { return Offered(MajOperation::Lacking) || Offered(MajOperation::Discard); }))
        << "no game reached the player";
    if (Offered(MajOperation::Lacking)) {
        for (const SDL_Keycode key : {SDLK_w, SDLK_t, SDLK_d}) Key(key);
    }
    MajBlockScript* tile = nullptr;
    ASSERT_TRUE(Until([&] {
        if (!Offered(MajOperation::Discard)) return false;
        for (auto* candidate : loop.ActiveScene()->Root().GetComponentsInChildren<MajBlockScript>())
            if (candidate->IsActive()) tile = candidate;
        return tile != nullptr;
    })) << "the player's turn to discard did not come";
    const int32_t index = tile->index();
    const glm::vec2 at = OnScreen(*tile);

    Click(at);
    EXPECT_TRUE(tile->isSelected) << "the first click raises the tile";
    ASSERT_NE(Service()->selectedItem(), nullptr);
    EXPECT_EQ(Service()->selectedItem()->index(), index);

    Click(at);
    ASSERT_TRUE(Until([&] {
        MajService* service = Service();
        if (service == nullptr || !service->curGame()) return false;
        for (const auto& block : *service->curGame()->tableData->majBlocks)
            if (block.index == index) return block.state == MajState::Discard;
        return false;
    })) << "the second click did not discard tile " << index;
}

}  // namespace
}  // namespace scmj::app
