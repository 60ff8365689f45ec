#include "table/TableInvariant.h"

#include "engine/Node.h"
#include "table/MajTileScript.h"
#include "table/TilePool.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <vector>

namespace scmj {

namespace {

constexpr std::array<MajTablePosition, 4> Seats = {MajTablePosition::East, MajTablePosition::South,
                                                    MajTablePosition::West, MajTablePosition::North};

// A region's anchor: a stem and the seat's number ("MajHandPoint" 2 is "MajHandPoint2"), or none.
struct Anchor {
    const char* stem = nullptr;
    int number = 0;

    bool IsNone() const { return stem == nullptr; }
    bool Names(std::string_view name) const {
        if (IsNone()) return false;
        const std::string_view text = stem;
        return name.size() == text.size() + 1 && name.substr(0, text.size()) == text && name.back() == '0' + number;
    }
    std::string Text() const { return IsNone() ? std::string() : stem + std::to_string(number); }
};

struct Region {
    Anchor anchor;  // none: no model expected
    Anchor alternative;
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

std::string AnchorName(const engine::Node& model, const engine::Node& table) {
    const engine::Node* anchor = AnchorOf(model, table);
    return anchor ? anchor->Name() : "?";
}

bool Gone(const engine::Node& model, const engine::Node& table) {
    for (const engine::Node* node = &model; node && node != &table; node = node->Parent())
        if (node->IsDestroyRequested()) return true;
    return false;
}

// A tile model found on the table, keyed by the tile it shows; `order` keeps the order of the walk
// among models of the same tile.
struct Model {
    std::pair<int32_t, bool> key;
    size_t order = 0;
    const engine::Node* node = nullptr;
    bool matched = false;

    bool operator<(const Model& other) const { return std::tie(key, order) < std::tie(other.key, other.order); }
};

struct ByKey {
    bool operator()(const Model& model, const std::pair<int32_t, bool>& key) const { return model.key < key; }
    bool operator()(const std::pair<int32_t, bool>& key, const Model& model) const { return key < model.key; }
};

void Collect(const engine::Node& node, const engine::Node& table, std::vector<Model>& models) {
    for (const engine::Node& child : node.Children()) {
        if (child.IsDestroyRequested()) continue;
        if (const auto* tile = child.GetComponent<MajTileScript>()) {
            if (!Gone(child, table)) models.push_back({{tile->Data.index, tile->Data.mirror}, models.size(), &child});
            continue;
        }
        Collect(child, table, models);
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
    // The bot checks every turn of every game: the lists are kept between checks so that a table
    // that shows its snapshot is checked without allocating.
    static thread_local std::vector<int32_t> order;
    static thread_local std::vector<Model> models;

    // The wall split: tiles by index, in runs to East, North, West and South (the rest to South).
    order.clear();
    for (const MajBlock& block : blocks)
        if (!block.mirror) order.push_back(block.index);
    std::sort(order.begin(), order.end());
    size_t run = order.size() / 4;
    if (run % 2 == 1) ++run;
    const MajTablePosition wallSeats[] = {MajTablePosition::East, MajTablePosition::North, MajTablePosition::West,
                                          MajTablePosition::South};
    auto wallOf = [&](int32_t index) -> Anchor {
        if (run == 0) return {};
        const size_t at = static_cast<size_t>(std::lower_bound(order.begin(), order.end(), index) - order.begin());
        return {"MajInitialPoint", Number(local, wallSeats[std::min<size_t>(at / run, 3)])};
    };
    auto regionOf = [&](const MajBlock& block) -> Region {
        const int n = Number(local, block.owner);
        const Anchor hand = block.owner == local ? Anchor{"MajHandPoint", 0} : Anchor{"MajHandPoint", n};
        if (block.owner == MajTablePosition::Center) return {wallOf(block.index), {}, true};
        switch (block.state) {
        case MajState::Hand: return {hand, {}, false};
        case MajState::Discard: return {{"MajDiscardPoint", n}, {}, true};
        case MajState::Chow:
        case MajState::Pong: return {{"MajPongPoint", n}, {}, true};
        case MajState::Kong: return {{isGhost(block) ? "MajPongFlowerPoint" : "MajPongPoint", n}, {}, true};
        case MajState::Win: return {{"MajWinPoint", n}, {}, true};
        // A tile held for robbing a kong stays where it was: in the hand, or in the meld row.
        case MajState::MayKongHu: return {hand, {"MajPongPoint", n}, false, true};
        default: return {};
        }
    };

    models.clear();
    Collect(table, table, models);
    std::sort(models.begin(), models.end());
    const TilePool* pool = TilePool::Instance;

    for (const MajBlock& block : blocks) {
        const Region region = regionOf(block);
        const std::pair<int32_t, bool> key{block.index, block.mirror};
        const auto [first, last] = std::equal_range(models.begin(), models.end(), key, ByKey{});
        // Models of a tile that an earlier tile of the snapshot took count as none.
        const size_t shown = first != last && first->matched ? 0 : static_cast<size_t>(last - first);
        auto tile = [&] { return fmt::format("tile {} ({})", block.index, block.ToString()); };
        if (region.anchor.IsNone()) {
            if (shown != 0)
                return fmt::format("{}: expected in no region, found in {}", tile(),
                                   Words(AnchorName(*first->node, table), local));
            continue;
        }
        if (shown == 0) {
            if (region.held) continue;
            return fmt::format("{}: expected in {}, found in no region", tile(), Words(region.anchor.Text(), local));
        }
        if (shown > 1) {
            std::string places;
            for (auto model = first; model != last; ++model)
                places += (places.empty() ? "" : " and ") + Words(AnchorName(*model->node, table), local);
            return fmt::format("{}: expected once in {}, found {} times, in {}", tile(), Words(region.anchor.Text(), local),
                               shown, places);
        }
        const engine::Node& model = *first->node;
        const engine::Node* anchor = AnchorOf(model, table);
        static const std::string noAnchor;
        const std::string& at = anchor ? anchor->Name() : noAnchor;
        if (!region.anchor.Names(at) && !region.alternative.Names(at))
            return fmt::format("{}: expected in {}, found in {}", tile(), Words(region.anchor.Text(), local), Words(at, local));
        if (!model.ActiveInHierarchy()) return fmt::format("{}: in {} but hidden", tile(), Words(at, local));
        if (pool) {
            const std::string& face = pool->TemplateOf(block.id).Name();
            const std::string_view name = model.Name();
            const size_t underscore = name.find('_');
            const std::string_view drawn = underscore == std::string_view::npos ? name : name.substr(underscore + 1);
            // An opponent's concealed tile shows its back until the tile leaves the hand.
            const bool concealed = region.held && at != "MajHandPoint0" && region.anchor.Names(at) &&
                                   drawn == pool->TemplateOf(-1).Name();
            if (drawn != face && !concealed)
                return fmt::format("{}: in {} drawn as {}, expected as {}", tile(), Words(at, local), drawn, face);
        }
        // Lying tiles show their face up; a concealed kong turns one of its tiles over.
        const bool meld = at.rfind("MajPongPoint", 0) == 0;
        if (region.lying && !meld && glm::dot(model.TransformDirection({0, 0, 1}), glm::vec3(0, 1, 0)) < 0.5f)
            return fmt::format("{}: in {} but not face up", tile(), Words(at, local));
        first->matched = true;
    }
    for (const Model& left : models) {
        if (left.matched) continue;
        return fmt::format("model {} in {} shows no tile of the snapshot", left.node->Name(),
                           Words(AnchorName(*left.node, table), local));
    }
    return std::nullopt;
}

}  // namespace scmj
