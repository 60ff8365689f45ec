#pragma once
// The drawn-table check of `scmj replay --check --drawn` and `scmj bot --drawn`: DrawnTable's
// geometry, then an id pass of the table drawn offscreen (every tile model a player at the seat
// sees in its own flat colour), in which each of those tiles must cover at least MinPixels pixels.
// At the first difference it writes the table's picture as a PNG into its folder and names the
// file in the difference. Draws with the GL context current when it is made (a window's), or with
// an offscreen window of its own.
#include "model/MajGame.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Node;
}

namespace scmj::app {

class SceneRenderer;
class Window;

class DrawnTableCheck {
public:
    static constexpr int MinPixels = 4;
    static constexpr glm::ivec2 Size{640, 360};

    // With `renderer` (a window's, its context current) or, when null, an offscreen window and a
    // renderer of its own; WindowUnavailable when no GL can be had. Pictures go into `shots`.
    DrawnTableCheck(SceneRenderer* renderer, std::filesystem::path shots);
    ~DrawnTableCheck();
    DrawnTableCheck(const DrawnTableCheck&) = delete;
    DrawnTableCheck& operator=(const DrawnTableCheck&) = delete;

    // The first difference in words, or nothing; `scene` is the game scene's root.
    std::optional<std::string> Check(const MajGame& game, engine::Node& scene, const std::string& gameId);

private:
    std::optional<std::string> Pixels(const MajGame& game, engine::Node& scene);
    std::string Picture(engine::Node& scene, const std::string& gameId, int32_t turn);

    std::unique_ptr<Window> _window;
    std::unique_ptr<SceneRenderer> _ownRenderer;
    SceneRenderer* _renderer = nullptr;
    std::filesystem::path _shots;
};

}  // namespace scmj::app
