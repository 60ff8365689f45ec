#include "session/MJSceneManager.h"

#include <gtest/gtest.h>

#include "engine/FrameLoop.h"
#include "engine/Scene.h"
#include "session/TransKey.h"

namespace scmj {
namespace {

TEST(MJSceneManagerTest, OpenHandsOverItsMapAndSwitchesToTheSceneOfThatIndex) {
    engine::FrameLoop loop;
    std::vector<std::string> seenSeasons;
    for (const auto type : {SceneType::Hall, SceneType::Game}) {
        loop.RegisterScene(static_cast<int>(type), [&seenSeasons](engine::Scene&) {
            const auto* season = Transfer::instance().Get<std::string>(TransKey::SEASON);
            seenSeasons.push_back(season ? *season : "none");
        });
    }

    MJSceneManager::Scene::Open(SceneType::Game, TransData{{TransKey::SEASON, std::string("s7")}});
    loop.Step(1.0f / 60);
    EXPECT_EQ(loop.ActiveSceneIndex(), 3);

    // Without a map the hand-off is emptied, so a game scene opened this way joins a new match.
    MJSceneManager::Scene::Open(SceneType::Hall);
    loop.Step(1.0f / 60);
    EXPECT_EQ(loop.ActiveSceneIndex(), 1);
    EXPECT_FALSE(Transfer::instance().HasData());
    EXPECT_EQ(seenSeasons, (std::vector<std::string>{"s7", "none"}));
}

}  // namespace
}  // namespace scmj
