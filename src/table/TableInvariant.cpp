#include "table/TableInvariant.h"

#include "engine/Node.h"
#include "table/MajTileScript.h"
#include "table/TilePool.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace scmj {

namespace {

constexpr std::array<MajTablePosition, 4> Seats = {MajTablePosition::East, MajTablePosition::South,
                                                    MajTablePosition::West, MajTablePosition::North};

struct Region {
    std::string anchor;  // empty: no model expected
    std::string alternative;
    bool lying = true;
    // A tile held for robbing a kong: the table draws no change for it, so it is where it was
    // (with the face it had there) or, after a full redraw, nowhere.
    bool held = false;
};

int Number(MajTablePosition local, MajTablePosition seat) {
    return (static_cast<int>(seat) - static_cast<int>(local) + 4) % 4 + 1;
}

std::string Words(const std::string& anchor, MajTablePosition local) {
    struct Kind {
        const char* stem;
        const char* words;
    };
    static const Kind kinds[] = {{"MajInitialPoint", "the wall in front of"}, {"MajHandPoint", "the hand of"},
                                 {"MajDiscardPoint", "the discard pool of"},  {"MajPongPoint", "the meld row of"},
                                 {"MajPongFlowerPoint", "the flower-kong row of"}, {"MajWinPoint", "the win row of"}};
    if (anchor == "MajHandPoint0") return "the player's hand (MajHandPoint0)";
    for (const Kind& kind : kinds) {
        const std::string stem = kind.stem;
        if (anchor.size() == stem.size() + 1 && anchor.compare(0, stem.size(), stem) == 0) {
            const int number = anchor.back() - '0';
            const auto seat = static_cast<MajTablePosition>((static_cast<int>(local) - 1 + number - 1) % 4 + 1);
            return fmt::format("{} {} ({})", kind.words, ToString(seat), anchor);
        }
    }
    return anchor.empty() ? "no region" : anchor;
}

// The anchor a model sits under: its ancestor that is a child of the table.
const engine::Node* AnchorOf(const engine::Node& model, const engine::Node& table) {
    const engine::Node* node = &model;
    while (node->Parent() && node->Parent() != &table) node = node->Parent();
    return node->Parent() == &table ? node : nullptr;
}

bool Gone(const engine::Node& model, const engine::Node& table) {
    for (const engine::Node* node = &model; node && node != &table; node = node->Parent())
        if (node->IsDestroyRequested()) return true;
    return false;
}

void Collect(const engine::Node& node, const engine::Node& table, std::map<std::pair<int32_t, bool>, std::vector<const engine::Node*>>& models) {
    for (const engine::Node* child : node.ChildList()) {
        if (child->IsDestroyRequested()) continue;
        if (const auto* tile = child->GetComponent<MajTileScript>()) {
            if (!Gone(*child, table)) models[{tile->Data.index, tile->Data.mirror}].push_back(child);
            continue;
        }
        Collect(*child, table, models);
    }
}

}  // namespace

std::optional<std::string> TableInvariant::Check(const MajGame& game, const engine::Node& table) {
    static const std::vector<MajBlock> none;
    const auto& blocks = game.tableData && game.tableData->majBlocks ? *game.tableData->majBlocks : none;
    const MajTablePosition local = game.playerPosition;
    if (local == MajTablePosition::Center) return "the snapshot has no seat for the player";
    auto isGhost = [&](const MajBlock& block) {
        const auto& ghosts = game.tableData->ghosts;
        return ghosts && std::find(ghosts->begin(), ghosts->end(), block.id) != ghosts->end();
    };

    // The wall split: tiles by index, in runs to East, North, West and South (the rest to South).
    std::vector<int32_t> order;
    for (const MajBlock& block : blocks)
        if (!block.mirror) order.push_back(block.index);
    std::sort(order.begin(), order.end());
    size_t run = order.size() / 4;
    if (run % 2 == 1) ++run;
    const MajTablePosition wallSeats[] = {MajTablePosition::East, MajTablePosition::North, MajTablePosition::West,
                                          MajTablePosition::South};
    auto wallOf = [&](int32_t index) -> std::string {
        if (run == 0) return {};
        const size_t at = static_cast<size_t>(std::lower_bound(order.begin(), order.end(), index) - order.begin());
        return "MajInitialPoint" + std::to_string(Number(local, wallSeats[std::min<size_t>(at / run, 3)]));
    };
    auto regionOf = [&](const MajBlock& block) -> Region {
        const std::string n = std::to_string(Number(local, block.owner));
        if (block.owner == MajTablePosition::Center) return {wallOf(block.index), {}, true};
        switch (block.state) {
        case MajState::Hand: return {block.owner == local ? "MajHandPoint0" : "MajHandPoint" + n, {}, false};
        case MajState::Discard: return {"MajDiscardPoint" + n, {}, true};
        case MajState::Chow:
        case MajState::Pong: return {"MajPongPoint" + n, {}, true};
        case MajState::Kong: return {isGhost(block) ? "MajPongFlowerPoint" + n : "MajPongPoint" + n, {}, true};
        case MajState::Win: return {"MajWinPoint" + n, {}, true};
        // A tile held for robbing a kong stays where it was: in the hand, or in the meld row.
        case MajState::MayKongHu:
            return {block.owner == local ? "MajHandPoint0" : "MajHandPoint" + n, "MajPongPoint" + n, false, true};
        default: return {};
        }
    };

    std::map<std::pair<int32_t, bool>, std::vector<const engine::Node*>> models;
    Collect(table, table, models);
    const TilePool* pool = TilePool::Instance;

    for (const MajBlock& block : blocks) {
        const Region region = regionOf(block);
        const auto found = models.find({block.index, block.mirror});
        const std::vector<const engine::Node*> shown = found == models.end() ? std::vector<const engine::Node*>{} : found->second;
        const std::string tile = fmt::format("tile {} ({})", block.index, block.ToString());
        if (region.anchor.empty()) {
            if (!shown.empty())
                return fmt::format("{}: expected in no region, found in {}", tile, Words(AnchorOf(*shown.front(), table) ? AnchorOf(*shown.front(), table)->Name() : "?", local));
            continue;
        }
        if (shown.empty()) {
            if (region.held) continue;
            return fmt::format("{}: expected in {}, found in no region", tile, Words(region.anchor, local));
        }
        if (shown.size() > 1) {
            std::string places;
            for (const engine::Node* model : shown) {
                const engine::Node* anchor = AnchorOf(*model, table);
                places += (places.empty() ? "" : " and ") + Words(anchor ? anchor->Name() : "?", local);
            }
            return fmt::format("{}: expected once in {}, found {} times, in {}", tile, Words(region.anchor, local), shown.size(), places);
        }
        const engine::Node& model = *shown.front();
        const engine::Node* anchor = AnchorOf(model, table);
        const std::string at = anchor ? anchor->Name() : std::string();
        if (at != region.anchor && at != region.alternative)
            return fmt::format("{}: expected in {}, found in {}", tile, Words(region.anchor, local), Words(at, local));
        if (!model.ActiveInHierarchy())
            return fmt::format("{}: in {} but hidden", tile, Words(at, local));
        if (pool) {
            const std::string& face = pool->TemplateOf(block.id).Name();
            const std::string& name = model.Name();
            const size_t underscore = name.find('_');
            const std::string drawn = underscore == std::string::npos ? name : name.substr(underscore + 1);
            // An opponent's concealed tile shows its back until the tile leaves the hand.
            const bool concealed = region.held && at != "MajHandPoint0" && at == region.anchor &&
                                   drawn == pool->TemplateOf(-1).Name();
            if (drawn != face && !concealed)
                return fmt::format("{}: in {} drawn as {}, expected as {}", tile, Words(at, local), drawn, face);
        }
        // Lying tiles show their face up; a concealed kong turns one of its tiles over.
        const bool meld = at.rfind("MajPongPoint", 0) == 0;
        if (region.lying && !meld && glm::dot(model.TransformDirection({0, 0, 1}), glm::vec3(0, 1, 0)) < 0.5f)
            return fmt::format("{}: in {} but not face up", tile, Words(at, local));
        models.erase(found);
    }
    for (const auto& [key, left] : models) {
        const engine::Node* anchor = AnchorOf(*left.front(), table);
        return fmt::format("model {} in {} shows no tile of the snapshot", left.front()->Name(),
                           Words(anchor ? anchor->Name() : "?", local));
    }
    return std::nullopt;
}

}  // namespace scmj
