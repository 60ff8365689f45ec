#pragma once
// The game table built from its scene data (assets/scenes/table.json): the camera, the desk with
// its "Rise" animation, the seat compass, the last-discard marker, the tile pool and the 29
// anchor nodes, each with the render part its data names. Parts are made by factories
// registered by name, so the table's data, not code, says which part sits where; an anchor whose
// part has no factory stays bare, and the table renderer's first call on it fails.
#include "engine/Node.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace scmj {

class DeskSkin;
class ESWNRender;

// What a part factory gets besides its anchor.
struct TablePartContext {
    // 1 to 4 for an anchor repeated on every side (1 is the local player's side), 0 otherwise.
    int side = 0;
    const nlohmann::json& settings;
    engine::Node& table;
};

struct TableScene {
    using PartFactory = std::function<void(engine::Node& anchor, const TablePartContext& context)>;

    // The nodes the table renderer is wired to.
    engine::Node* root = nullptr;
    engine::Node* camera = nullptr;
    engine::Node* desk = nullptr;
    engine::Node* targetFlag = nullptr;
    ESWNRender* compass = nullptr;
    DeskSkin* deskSkin = nullptr;

    // Builds the table as a child "Table" of `parent` from the data file (by default the assets'
    // scenes/table.json). Throws std::runtime_error naming the file and the fault when the data
    // cannot be read.
    // `replacing` stands in for registered factories of the same names (tests draw the table with
    // parts of their own).
    using PartFactories = std::map<std::string, PartFactory>;
    static TableScene Build(engine::Node& parent, const std::filesystem::path& file = {},
                            const PartFactories& replacing = {});
    static std::filesystem::path DefaultFile();

    // Registers the factory of a part name used by the data (replacing one of the same name).
    // "TilePool" names the factory of the tile pool's node; its settings are the data's "tile".
    static void RegisterPart(std::string name, PartFactory factory);
    static bool HasPart(const std::string& name);
};

}  // namespace scmj
