// The window's mouse on a whole client against the reference server in this process: the hall and
// the level list are gone through by name; at the table the three tiles of the exchange are
// clicked and handed over by their key, the suit to give up is chosen by its key, and then a click
// on a tile of the player's own hand (an SDL mouse event, through the table camera's ray) raises
// it and a second click on it discards it, which the server's next snapshot confirms by showing
// the tile in the player's pool. Everything waits on frames, never on the clock.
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
#include "table/MajRender.h"
#include "table/MajTileScript.h"

namespace scmj::app {
namespace {

class PlayInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        server::ServerConfig config = testing::InProcessServerConfig(folder.Path());
        config.mockLoginVerified = true;
        // The server must not play for the player while the test takes its time.
        config.turnTimeout = std::chrono::seconds(600);
        config.botThink = std::chrono::milliseconds(0);
        // A deal whose dice call for the exchange of three.
        config.seed = 1;
        gameServer = testing::StartInProcessServer(config, folder.Path());
        RunClientStartup();
        RegisterClientScenes(loop);
        try {
            window = std::make_unique<WindowApp>(WindowOptions{"test", 640, 360, true, false});
        } catch (const WindowUnavailable& error) {
            GTEST_SKIP() << "no OpenGL here, even offscreen: " << error.what();
        }
    }
    void TearDown() override {
        window.reset();
        if (gameServer) gameServer->Stop();
    }

    // Draws frames until `done` holds; false after `frames` frames. The server answers from its
    // own threads, so each frame leaves them a moment.
    bool Until(const std::function<bool()>& done, int frames = 20000) {
        for (int i = 0; !done(); ++i) {
            if (i >= frames) return false;
            window->StepOffscreen(loop);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

    // The options of that operation the current snapshot offers the player.
    std::vector<MajOption> Offered(MajOperation op) {
        std::vector<MajOption> offered;
        MajService* service = Service();
        if (service == nullptr || !service->curGame() || !service->curGame()->options) return offered;
        for (const auto& option : *service->curGame()->options)
            if (option.op == op) offered.push_back(option);
        return offered;
    }

    // The tile of the player's own hand with that index, once it takes touches.
    MajBlockScript* HandTile(int32_t index) {
        engine::Node* hand = loop.ActiveScene()->Root().FindDescendant("MajHandPoint0");
        if (hand == nullptr) return nullptr;
        for (auto* tile : hand->GetComponentsInChildren<MajBlockScript>())
            if (tile->index() == index && tile->IsActive()) return tile;
        return nullptr;
    }
    bool TableIdle() {
        auto* render = loop.ActiveScene()->Root().GetComponentInChildren<MajRender>();
        return render != nullptr && render->Idle();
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

TEST_F(PlayInputTest, AClickOnAHandTileRaisesItAndASecondClickDiscardsIt) {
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
    // The exchange: the three tiles of the first choice offered, clicked, then handed over by key.
    ASSERT_TRUE(Until([&] { return !Offered(MajOperation::Exchange).empty() || !Offered(MajOperation::Lacking).empty(); }))
        << "no game reached the player";
    const auto exchange = Offered(MajOperation::Exchange);
    ASSERT_FALSE(exchange.empty()) << "the season's games start with the exchange of three";
    ASSERT_TRUE(exchange.front().blocks && exchange.front().blocks->size() == 3);
    for (const MajBlock& block : *exchange.front().blocks) {
        MajBlockScript* tile = nullptr;
        ASSERT_TRUE(Until([&] { return TableIdle() && (tile = HandTile(block.index)) != nullptr; }))
            << "tile " << block.index << " of the exchange is not in the hand";
        Click(OnScreen(*tile));
        EXPECT_TRUE(tile->isSelected) << "tile " << block.index << " chosen for the exchange";
    }
    Key(SDLK_e);
    // The suit given up, by its key (the one of the offered suit), then the player's turn to discard.
    ASSERT_TRUE(Until([&] { return !Offered(MajOperation::Lacking).empty() || !Offered(MajOperation::Discard).empty(); }))
        << "the exchange was not taken";
    if (!Offered(MajOperation::Lacking).empty()) {
        for (const SDL_Keycode key : {SDLK_w, SDLK_t, SDLK_d}) Key(key);
    }
    MajBlockScript* tile = nullptr;
    ASSERT_TRUE(Until([&] {
        const auto discards = Offered(MajOperation::Discard);
        if (discards.empty() || !TableIdle()) return false;
        for (const MajOption& option : discards)
            if (option.blocks && !option.blocks->empty() && (tile = HandTile(option.blocks->front().index)) != nullptr)
                return true;
        return false;
    })) << "the player's turn to discard did not come";
    const int32_t index = tile->index();

    Click(OnScreen(*tile));
    EXPECT_TRUE(tile->isSelected) << "the first click raises the tile";
    ASSERT_NE(Service()->selectedItem(), nullptr);
    EXPECT_EQ(Service()->selectedItem()->index(), index);

    // The raised tile is clicked where it now stands.
    Click(OnScreen(*tile));
    const MajTablePosition player = Service()->curGame()->playerPosition;
    ASSERT_TRUE(Until([&] {
        MajService* service = Service();
        if (service == nullptr || !service->curGame()) return false;
        for (const auto& block : *service->curGame()->tableData->majBlocks)
            if (block.index == index) return block.state == MajState::Discard && block.owner == player;
        return false;
    })) << "the second click did not discard tile " << index;
    // The pool draws it once the discard has been animated.
    ASSERT_TRUE(Until([&] {
        engine::Node* pool = loop.ActiveScene()->Root().FindDescendant("MajDiscardPoint1");
        if (pool == nullptr) return false;
        for (auto* model : pool->GetComponentsInChildren<MajTileScript>())
            if (model->Data.index == index) return true;
        return false;
    })) << "tile " << index << " did not reach the player's pool";
}

}  // namespace
}  // namespace scmj::app
