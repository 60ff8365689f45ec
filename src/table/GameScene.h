#pragma once
// The game table scene (SceneType::Game): the sound player, the game service, the in-game
// interface, the table from its scene data and the table renderer wired to them.
#include "table/TableScene.h"

namespace engine {
class FrameLoop;
class Scene;
}  // namespace engine

namespace scmj {

class MajRender;
class MajService;
class SourceManager;
struct GameInterface;

struct GameScene {
    MajService* service = nullptr;
    SourceManager* sound = nullptr;
    MajRender* render = nullptr;
    TableScene table;

    // Builds the scene's nodes; `replacing` stands in for part factories of those names.
    static GameScene Build(engine::Scene& scene, const TableScene::PartFactories& replacing = {});
    // Makes Build the builder of the game scene's index.
    static void Register(engine::FrameLoop& loop);
};

}  // namespace scmj
