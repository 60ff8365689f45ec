/*
 * Gives the scene builder one factory per part name. A factory adds its component to the node it
 * receives and wires it from the context: the table for finding other nodes by name, the side for
 * the seat, and the settings, which fall back to defaults when a key is absent. Lookups happen
 * when a factory runs, so a node that is to be linked has to exist in the table by then.
 */
#include "table/TableParts.h"

#include "engine/Meshes.h"
#include "engine/Node.h"
#include "hands/RenderHandsScript.h"
#include "hands/RenderHandsScriptHolder.h"
#include "hands/RenderPlayerHandsScriptX.h"
#include "hud/LightingEffect3D.h"
#include "model/MajTablePosition.h"
#include "table/RenderDiscardScript.h"
#include "table/RenderFlowerKongScript.h"
#include "table/RenderOpsScript.h"
#include "table/RenderWallScript.h"
#include "table/RenderWinScript.h"
#include "table/TableScene.h"
#include "table/TileModels.h"
#include "table/TilePool.h"

#include <nlohmann/json.hpp>

namespace scmj {

void RegisterTableParts() {
    // The initialiser of a function-local static runs once, even with several threads calling, so
    // repeated calls register nothing twice.
    static const bool registered = [] {
        TableScene::RegisterPart("TilePool", [](engine::Node& node, const TablePartContext& context) {
            auto& pool = node.AddComponent<TilePool>();
            const float scale = context.settings.value("scale", TileModels::Scale);
            // Faces and the back template share one scale, and both are in place before Setup
            // runs.
            TileModels::Fill(pool, scale);
            // A tile whose face this player may not see shows its back: the wall looks face down.
            pool.majBlockTemplateEmpty = TileModels::Make("Empty", engine::tilefaces::FaceOffset(3, 2), scale);
            // Ready before the parts lay anything out, not only once the frame loop starts it.
            pool.Setup();
        });
        TableScene::RegisterPart("RenderWallScript", [](engine::Node& anchor, const TablePartContext&) {
            auto& wall = anchor.AddComponent<RenderWallScript>();
            // RenderWallScript does its removing and clearing only through `view`, so the child is
            // made here, before any tile is laid. Switching this one node hides or shows the whole
            // wall.
            wall.view = &anchor.CreateChild("View");
            wall.view->SetActive(false);
        });
        TableScene::RegisterPart("RenderFlowerKongScript", [](engine::Node& anchor, const TablePartContext& context) {
            auto& row = anchor.AddComponent<RenderFlowerKongScript>();
            // Side 2 looks for "MajPongPoint2".
            row.PongPoint = context.table.FindChild("MajPongPoint" + std::to_string(context.side));
            row.maxMajWidth = context.settings.value("maxMajWidth", 2);
            row.maxMajLength = context.settings.value("maxMajLength", 1);
        });
        TableScene::RegisterPart("RenderWinScript", [](engine::Node& anchor, const TablePartContext& context) {
            auto& row = anchor.AddComponent<RenderWinScript>();
            row.maxMajWidth = context.settings.value("maxMajWidth", 6);
            row.maxMajLength = context.settings.value("maxMajLength", 1);
            // The side is cast straight to a seat, so sides have to be numbered as
            // MajTablePosition is.
            row.pos = static_cast<MajTablePosition>(context.side);
            // Without the effects node the pointer stays null, and the row then places its tiles
            // without playing an effect.
            if (engine::Node* effects = context.table.FindChild("LightingEffect3D"))
                row.lightingEffect = effects->GetComponent<LightingEffect3D>();
            // Made from a default material, it brings only the transparency;
            // RenderWinScript::Place adds the face for each mirror tile.
            row.transparentMaterial = RenderWinScript::SeeThrough({});
        });
        TableScene::RegisterPart("RenderDiscardScript", [](engine::Node& anchor, const TablePartContext& context) {
            auto& pool = anchor.AddComponent<RenderDiscardScript>();
            if (engine::Node* effects = context.table.FindChild("LightingEffect3D"))
                pool.lightingEffect = effects->GetComponent<LightingEffect3D>();
        });
        TableScene::RegisterPart("RenderPlayerHandsScriptX", [](engine::Node& anchor, const TablePartContext& context) {
            auto& hand = anchor.AddComponent<RenderPlayerHandsScriptX>();
            // A selected tile rises to this node's height; it stays put when the hand turns.
            engine::Node& select = context.table.CreateChild(anchor.Name() + "Select");
            glm::vec3 lift(0.0f, 0.012f, 0.0f);
            if (context.settings.contains("select")) {
                const auto& v = context.settings["select"];
                // A "select" setting needs at least three numbers, since at() throws on a missing
                // one; [0, 0.02, 0] lifts by 0.02 instead of 0.012.
                lift = {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
            }
            // The lift is added without the anchor's rotation, so it follows the axes of the
            // position itself and not the tilt of the hand.
            select.SetPosition(anchor.Position() + lift);
            hand.pointSelect = select;
        });
        TableScene::RegisterPart("RenderHandsScriptHolder", [](engine::Node& anchor, const TablePartContext&) {
            anchor.AddComponent<RenderHandsScriptHolder>();
        });
        TableScene::RegisterPart("RenderHandsScript",
                                 [](engine::Node& anchor, const TablePartContext&) { anchor.AddComponent<RenderHandsScript>(); });
        TableScene::RegisterPart("RenderOpsScript",
                                 [](engine::Node& anchor, const TablePartContext&) { anchor.AddComponent<RenderOpsScript>(); });
        return true;
    }();
    (void)registered;
}

}  // namespace scmj
