#include "table/GameScene.h"

#include "audio/SourceManager.h"
#include "engine/FrameLoop.h"
#include "engine/Scene.h"
#include "hud/GameInterface.h"
#include "session/MajService.h"
#include "session/SceneType.h"
#include "table/MajRender.h"

namespace scmj {

GameScene GameScene::Build(engine::Scene& scene, const TableScene::PartFactories& replacing) {
    GameScene built;
    engine::Node& root = scene.Root();
    built.sound = &root.CreateChild("SourceManager").AddComponent<SourceManager>();
    built.service = &root.CreateChild("MajService").AddComponent<MajService>();
    GameInterface hud = GameInterface::Build(root);
    built.table = TableScene::Build(root, {}, replacing);
    auto& render = root.CreateChild("MajRender").AddComponent<MajRender>();
    render.uIRenderParent = &hud.presenter->GetNode();
    render.MahJongDesk = built.table.desk;
    render.majRenderESWN = built.table.compass;
    render.TargetFlag = built.table.targetFlag;
    render.sourceManager = built.sound;
    built.render = &render;
    return built;
}

void GameScene::Register(engine::FrameLoop& loop) {
    loop.RegisterScene(static_cast<int>(SceneType::Game), [](engine::Scene& scene) { Build(scene); });
}

}  // namespace scmj
