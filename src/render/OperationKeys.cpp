#include "render/OperationKeys.h"

#include <SDL_keycode.h>

#include "engine/ui/Button.h"
#include "engine/ui/Element.h"

namespace scmj::app {

namespace {

// Letters after the calls' own words (peng, gang, hu, ming), so a player who knows them finds them.
constexpr OperationKey kKeys[] = {
    {"pong", SDLK_p, "P"},     {"kong", SDLK_g, "G"}, {"win", SDLK_h, "H"},  {"win_self", SDLK_h, "H"},
    {"show", SDLK_m, "M"},     {"chow", SDLK_c, "C"}, {"pass", SDLK_SPACE, "Space"},
    // The suit given up at the start: characters, bamboo, dots.
    {"lack_wan", SDLK_w, "W"}, {"lack_tiao", SDLK_t, "T"}, {"lack_tong", SDLK_d, "D"},
    // The three tiles chosen for the exchange.
    {"exchange", SDLK_e, "E"},
};

constexpr std::string_view kRow = "option";

bool InOperationRow(const engine::ui::Element& element) {
    const engine::ui::Element* parent = element.Parent();
    return parent != nullptr && parent->Name() == kRow;
}

// The first operation row under `element`, depth first.
engine::ui::Element* FindRow(engine::ui::Element& element) {
    if (element.Name() == kRow) return &element;
    for (const auto& child : element.Children())
        if (auto* found = FindRow(*child)) return found;
    return nullptr;
}

}  // namespace

std::span<const OperationKey> OperationKeys() { return kKeys; }

std::string_view OperationKeyLabel(const engine::ui::Element& element) {
    if (!InOperationRow(element)) return {};
    for (const auto& key : kKeys)
        if (key.button == element.Name()) return key.label;
    return {};
}

bool PressOperationKey(engine::ui::Element& root, std::int32_t key) {
    engine::ui::Element* row = FindRow(root);
    if (row == nullptr || !row->VisibleInTree()) return false;
    for (const auto& entry : kKeys) {
        if (entry.key != key) continue;
        for (const auto& child : row->Children()) {
            if (child->Name() != entry.button || !child->Visible() || child->As<engine::ui::Button>() == nullptr)
                continue;
            child->Click();
            return true;
        }
    }
    return false;
}

}  // namespace scmj::app
