/*
 * Turns the table's JSON data into a tree of live nodes under the caller's node. Build parses the
 * file first, then creates the camera, desk, compass, flag and tile pool, then the anchor nodes,
 * and last runs a part factory on each anchor. Factories are found by name, in the caller's
 * replacements first and then in one process-wide map. The returned TableScene only points into
 * the tree, so it is good for as long as those nodes live.
 */
#include "table/TableScene.h"

#include "engine/Animator.h"
#include "engine/AsyncAnimator.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Meshes.h"
#include "engine/PressDispatcher.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/WhenAll.h"
#include "hud/LightingEffect3D.h"
#include "hud/MatartAlphaAnimation.h"
#include "table/CameraRayTouch.h"
#include "table/DeskSkin.h"
#include "table/ESWNRender.h"
#include "table/TilePool.h"
#include "table/TableParts.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace scmj {

namespace {

using nlohmann::json;

// The map is constructed on the first call, so a registration made while another file's statics
// are being initialised still finds it ready.
std::map<std::string, TableScene::PartFactory>& Factories() {
    static std::map<std::string, TableScene::PartFactory> factories;
    return factories;
}

// Elements after the third are ignored. An array that is too short, or a string in it, throws a
// json exception, which Build rethrows with the file's path.
glm::vec3 Vec3(const json& value) { return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>()}; }
glm::vec4 Vec4(const json& value) {
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>(), value.at(3).get<float>()};
}

void AddMesh(engine::Node& node, const std::string& mesh, glm::vec4 color = glm::vec4(1.0f)) {
    auto& renderer = node.AddComponent<engine::Renderer>(mesh);
    renderer.material.color = color;
}

// The desk's "Rise": the walls, built hidden, come up out of the desk and show.
engine::Task<void> RiseWalls(engine::NodeHandle desk, float depth, float seconds) {
    std::vector<engine::Task<void>> lifts;
    // The walls are looked up by name among the children of the desk's parent, so the desk has to
    // stay a sibling of the MajInitialPoint anchors. An empty handle or a missing anchor or View
    // means nothing to lift there.
    if (engine::Node* table = desk ? desk->Parent() : nullptr) {
        for (int side = 1; side <= 4; ++side) {
            engine::Node* anchor = table->FindChild("MajInitialPoint" + std::to_string(side));
            engine::Node* view = anchor ? anchor->FindChild("View") : nullptr;
            if (!view) continue;
            // The view goes back to its anchor's origin before its world position is read, so
            // `top` does not depend on where an earlier rise left it.
            view->SetLocalPosition({0, 0, 0});
            const glm::vec3 top = view->Position();
            // Both ends are world positions, so the wall comes straight up whatever way its anchor
            // is turned: a top at y 0.05 with depth 0.03 starts at y 0.02.
            const glm::vec3 below = top - glm::vec3(0, depth, 0);
            view->SetActive(true);
            lifts.push_back(Utils::AsyncAnimator::Position::FromTo(*view, below, top, seconds));
        }
    }
    // The sides are awaited together, so the whole rise takes about `seconds` and not that time
    // once per side.
    co_await engine::WhenAll(std::move(lifts));
}

void BuildCompass(TableScene& scene, engine::Node& table, const json& data) {
    engine::Node& node = table.CreateChild("Compass");
    const float scale = data.value("scale", 1.0f);
    node.SetLocalScale(glm::vec3(scale));
    AddMesh(node, data.value("mesh", std::string(engine::meshes::Compass)));
    auto& compass = node.AddComponent<ESWNRender>();
    // These are the addresses of the compass's own pointer fields, so the loop can fill them by
    // index. The order must match `names` and the quarter turns below.
    MatartAlphaAnimation** segments[] = {&compass.EAni, &compass.SAni, &compass.WAni, &compass.NAni};
    const char* names[] = {"East", "South", "West", "North"};
    for (int i = 0; i < 4; ++i) {
        // The wind i lights the side i quarter turns on from the dial's +z edge.
        engine::Node& light = node.CreateChild(names[i]);
        // East stays at the +z edge; South, i = 1, turns 90 degrees about +y and lands on +x;
        // North turns 270 and lands on -x.
        light.SetLocalRotation(glm::angleAxis(glm::radians(90.0f * static_cast<float>(i)), glm::vec3(0, 1, 0)));
        auto& renderer = light.AddComponent<engine::Renderer>(data.value("light", std::string(engine::meshes::CompassLight)));
        renderer.material.transparent = true;
        renderer.castShadows = false;
        auto& pulse = light.AddComponent<MatartAlphaAnimation>(&renderer);
        *segments[i] = &pulse;
        light.SetActive(false);
    }
    scene.compass = &compass;
}

json ReadData(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("table scene " + file.string() + ": cannot be read");
    try {
        return json::parse(in);
    } catch (const json::exception& error) {
        throw std::runtime_error("table scene " + file.string() + ": " + error.what());
    }
}

}  // namespace

std::filesystem::path TableScene::DefaultFile() { return engine::Resources::Root() / "scenes" / "table.json"; }

void TableScene::RegisterPart(std::string name, PartFactory factory) { Factories()[std::move(name)] = std::move(factory); }

bool TableScene::HasPart(const std::string& name) { return Factories().count(name) > 0; }

TableScene TableScene::Build(engine::Node& parent, const std::filesystem::path& file, const PartFactories& replacing) {
    RegisterTableParts();
    const std::filesystem::path path = file.empty() ? DefaultFile() : file;
    // Parsing comes before the first CreateChild, so a file that is missing or malformed throws
    // while `parent` is still untouched.
    const json data = ReadData(path);
    TableScene scene;
    try {
        engine::Node& table = parent.CreateChild("Table");
        scene.root = &table;

        // Keys read with at() are required and throw when absent; keys read with value() or tested
        // with contains() fall back to a default. The try block also covers the factories, so a
        // json error in a part's settings is reported with the path too.
        const json& view = data.at("camera");
        engine::Node& camera = table.CreateChild("Camera");
        camera.SetPosition(Vec3(view.at("position")));
        // The position must be set first, because the view direction runs from there to the
        // target.
        camera.LookAt(Vec3(view.at("lookAt")));
        auto& lens = camera.AddComponent<engine::Camera>();
        lens.fieldOfView = view.value("fieldOfView", 45.0f);
        lens.nearClip = view.value("near", 0.05f);
        lens.farClip = view.value("far", 20.0f);
        lens.narrowestAspect = view.value("narrowestAspect", 0.0f);
        lens.main = true;
        camera.AddComponent<engine::PressDispatcher>();
        camera.AddComponent<CameraRayTouch>().camera = &lens;
        scene.camera = &camera;

        const json& deskData = data.at("desk");
        engine::Node& desk = table.CreateChild("MahJongDesk");
        desk.SetLocalScale(glm::vec3(deskData.value("scale", 1.0f)));
        AddMesh(desk, deskData.value("mesh", std::string(engine::meshes::Desk)));
        const json rise = deskData.value("rise", json::object());
        const float depth = rise.value("depth", 0.03f);
        const float seconds = rise.value("seconds", 1.0f);
        // Depth and seconds are captured by value because the state is played after Build has
        // returned, when the parsed data no longer exists.
        desk.AddComponent<engine::Animator>().AddState(
            "Rise", [depth, seconds](engine::NodeHandle node) { return RiseWalls(node, depth, seconds); });
        scene.desk = &desk;
        auto& skin = desk.AddComponent<DeskSkin>();
        // The skin takes the desk's renderer as it is now, so AddMesh has to come before this
        // line.
        skin.DeskSkins = {desk.GetComponent<engine::Renderer>()};
        const json skins = deskData.value("skins", json::array());
        engine::Material* desks[] = {&skin.DeskSMaterial1, &skin.DeskSMaterial2, &skin.DeskSMaterial3};
        // With two skins in the data the third material keeps its default colour; a fourth skin is
        // ignored.
        for (size_t i = 0; i < 3 && i < skins.size(); ++i) desks[i]->color = Vec4(skins[i]);
        const json tileLooks = data.value("tileMaterials", json::object());
        // The face sheet is set in every case, the colour only when the data names one. The select
        // and normal colours become the two ends of TilePool's highlight fade.
        auto tileLook = [&](const char* name, engine::Material& material) {
            material.texture = engine::tilefaces::Texture;
            if (tileLooks.contains(name)) material.color = Vec4(tileLooks[name]);
        };
        tileLook("normal", skin.TileMaterialNormal);
        tileLook("transparent", skin.TileMaterialTransparent);
        skin.TileMaterialTransparent.transparent = true;
        tileLook("select", skin.TileMaterialSelect);
        scene.deskSkin = &skin;

        BuildCompass(scene, table, data.at("compass"));

        const json& flag = data.at("targetFlag");
        engine::Node& target = table.CreateChild("TargetFlag");
        target.SetLocalScale(Vec3(flag.at("scale")));
        AddMesh(target, flag.value("mesh", std::string(engine::meshes::Box)),
                flag.contains("color") ? Vec4(flag["color"]) : glm::vec4(1.0f));
        target.SetActive(false);
        scene.targetFlag = &target;

        // The returned pointer stays good while factories run: `replacing` outlives the call, and
        // a std::map does not move its entries when others are added.
        auto factoryOf = [&](const std::string& name) -> const PartFactory* {
            if (auto found = replacing.find(name); found != replacing.end()) return &found->second;
            if (auto found = Factories().find(name); found != Factories().end()) return &found->second;
            return nullptr;
        };
        // Pending entries keep a pointer to their settings, so the empty default needs a named
        // object that lives through both loops; a temporary would dangle.
        const json none = json::object();
        const json tile = data.value("tile", json::object());
        table.CreateChild("LightingEffect3D").AddComponent<LightingEffect3D>();
        engine::Node& pool = table.CreateChild("TilePool");
        if (const PartFactory* factory = factoryOf("TilePool")) (*factory)(pool, TablePartContext{0, tile, table});
        // The pool gets its skin here because the factory's context does not carry one. Without it
        // the pool skips highlighting.
        if (auto* tiles = pool.GetComponent<TilePool>()) tiles->deskSkin = scene.deskSkin;

        // Anchors first, parts after: a part may look up another anchor of its side.
        struct Pending {
            engine::Node* anchor;
            std::string part;
            int side;
            const json* settings;
        };
        std::vector<Pending> pending;
        for (const json& anchor : data.at("anchors")) {
            const std::string name = anchor.at("name").get<std::string>();
            const int sides = anchor.value("sides", 0);
            const glm::vec3 place = Vec3(anchor.at("position"));
            const glm::quat turn = engine::EulerDegrees(anchor.contains("euler") ? Vec3(anchor["euler"]) : glm::vec3(0));
            const json& settings = anchor.contains("settings") ? anchor["settings"] : none;
            // With sides 0 the body runs once, as side 0 and with the plain name; with sides 4 it
            // runs for 1 to 4 and the number is added to the name. A negative count creates no
            // node.
            for (int side = sides == 0 ? 0 : 1; side <= sides; ++side) {
                // Sides 0 and 1 are not turned, and max() keeps side 0 from becoming a turn of -90
                // degrees. A place of (0, 0, 0.3) goes to (0.3, 0, 0) for side 2 and to (0, 0,
                // -0.3) for side 3.
                const glm::quat around = glm::angleAxis(glm::radians(90.0f * static_cast<float>(std::max(side - 1, 0))),
                                                        glm::vec3(0, 1, 0));
                engine::Node& node = table.CreateChild(sides == 0 ? name : name + std::to_string(side));
                node.SetPosition(around * place);
                // The anchor's own turn applies first and the side's turn after it, so each side
                // is the first one carried round as a whole.
                node.SetRotation(around * turn);
                std::string part = anchor.value("part", std::string());
                // A "parts" list overrides "part" and holds one name per side, with side 1 at
                // index 0. A list shorter than the sides, or one on an anchor without sides,
                // throws from at().
                if (anchor.contains("parts")) part = anchor["parts"].at(static_cast<size_t>(side - 1)).get<std::string>();
                pending.push_back({&node, part, side, &settings});
            }
        }
        for (const Pending& anchor : pending) {
            const PartFactory* factory = factoryOf(anchor.part);
            if (factory == nullptr) {
                engine::Log::Warning("table scene: no part {} for {}", anchor.part, anchor.anchor->Name());
                continue;
            }
            (*factory)(*anchor.anchor, TablePartContext{anchor.side, *anchor.settings, table});
        }
    } catch (const json::exception& error) {
        throw std::runtime_error("table scene " + path.string() + ": " + error.what());
    }
    return scene;
}

}  // namespace scmj
