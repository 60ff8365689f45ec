/*
 * Tests a drawn table in two stages: the geometry check on the scene's nodes first, then, only if
 * that finds nothing, an offscreen pass that gives each visible tile its own id colour and counts
 * the pixels left of it. Either stage's first difference leads to a normal picture of the scene,
 * whose path goes into the returned text. Both drawings share one renderer, borrowed or owned, and
 * put back the framebuffer and viewport they found.
 */
#include "app/DrawnTableCheck.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "render/Image.h"
#include "render/SceneRenderer.h"
#include "render/TileFaceAtlas.h"
#include "render/Window.h"
#include "render/gl/RenderTarget.h"
#include "engine/Camera.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "table/DrawnTable.h"

namespace scmj::app {

namespace {

// Puts back the framebuffer and viewport a window draws with, after drawing offscreen.
struct KeepFramebuffer {
    GLint framebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    // Declared before the render target in both users, so it is destroyed after it and the saved
    // binding is put back last.
    KeepFramebuffer() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    ~KeepFramebuffer() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

}  // namespace

DrawnTableCheck::DrawnTableCheck(SceneRenderer* renderer, std::filesystem::path shots)
    : _renderer(renderer), _shots(std::move(shots)) {
    // A borrowed renderer needs no window; the two owning pointers then stay null.
    if (_renderer != nullptr) return;
    // A headless run ends on SIGTERM as it does without the check (a bot's further clients end
    // with their run so); SDL would otherwise turn the signal into a quit event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window comes before the renderer, which needs its GL context.
    _window = std::make_unique<Window>(WindowOptions{"scmj drawn check", Size.x, Size.y, true, false});
    _ownRenderer = std::make_unique<SceneRenderer>();
    _ownRenderer->SetTexture(engine::tilefaces::Texture, TileFaceAtlas::Draw());
    _renderer = _ownRenderer.get();
}

// Defined here because the owning pointers need the complete Window and SceneRenderer types.
// Members are destroyed in reverse order, so an owned renderer goes before the window whose
// context it uses.
DrawnTableCheck::~DrawnTableCheck() = default;

std::optional<std::string> DrawnTableCheck::Check(const MajGame& game, engine::Node& scene, const std::string& gameId) {
    std::optional<std::string> found = DrawnTable::CheckScene(game, scene, glm::vec2(Size));
    if (!found) found = Pixels(game, scene);
    if (!found) return std::nullopt;
    return fmt::format("{} (picture: {})", *found, Picture(scene, gameId, game.turn));
}

std::optional<std::string> DrawnTableCheck::Pixels(const MajGame& game, engine::Node& scene) {
    engine::Node* table = scene.FindDescendant("Table");
    if (table == nullptr) return "the scene has no table";
    const std::vector<DrawnTable::VisibleTile> visible = DrawnTable::Visible(game, *table);
    std::unordered_map<const engine::Node*, std::uint32_t> ids;
    // Ids start at 1, which leaves 0 to mean no tile.
    for (std::size_t i = 0; i < visible.size(); ++i) ids[visible[i].model] = static_cast<std::uint32_t>(i + 1);
    Image picture;
    {
        KeepFramebuffer keep;
        gl::RenderTarget target(Size);
        target.Bind();
        engine::Node* roots[] = {&scene};
        _renderer->RenderIds(roots, Size, ids);
        picture = target.Read();
    }
    // One slot more than there are tiles, so an id indexes its count directly.
    std::vector<int> covered(visible.size() + 1, 0);
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        // Red holds the lowest byte of the id: a pixel of 44, 1, 0 reads as 44 + 256 = 300. Alpha
        // is left out.
        const std::uint32_t id = picture.pixels[i] | (picture.pixels[i + 1] << 8) | (picture.pixels[i + 2] << 16);
        if (id > 0 && id <= visible.size()) ++covered[id];
    }
    for (std::size_t i = 0; i < visible.size(); ++i) {
        // With MinPixels at 4, a tile showing 4 pixels passes and one showing 3 is reported; tiles
        // after the first short one are not looked at.
        if (covered[i + 1] >= MinPixels) continue;
        const DrawnTable::VisibleTile& tile = visible[i];
        return fmt::format("tile {} in {}: a player at {} sees {} of its pixels in a {}×{} picture, at least {} expected",
                           tile.tile, tile.region, ToString(game.playerPosition), covered[i + 1], Size.x, Size.y,
                           MinPixels);
    }
    return std::nullopt;
}

// A failure to draw or write comes back as text in place of the path, so the difference already
// found still reaches the caller.
std::string DrawnTableCheck::Picture(engine::Node& scene, const std::string& gameId, int32_t turn) {
    // The name depends on game and turn alone, so a second difference in the same turn gets the
    // same file name. Without a game id, turn 5 gives drawn---turn5.png.
    const std::filesystem::path file = _shots / fmt::format("drawn-{}-turn{}.png", gameId.empty() ? "-" : gameId, turn);
    try {
        Image picture;
        {
            // The renderer sets its camera to the picture's size; the window's frames and the
            // bot's touches go on with the size they had.
            engine::Node* view = scene.FindDescendant("Table") ? scene.FindDescendant("Table")->FindChild("Camera") : nullptr;
            engine::Camera* camera = view ? view->GetComponent<engine::Camera>() : nullptr;
            const glm::vec2 screen = camera ? camera->screenSize : glm::vec2(0);
            KeepFramebuffer keep;
            gl::RenderTarget target(Size);
            target.Bind();
            engine::Node* roots[] = {&scene};
            _renderer->Render(roots, Size);
            picture = target.Read();
            if (camera) camera->screenSize = screen;
        }
        std::filesystem::create_directories(_shots);
        WritePng(file, picture);
    } catch (const std::exception& error) {
        return fmt::format("not written: {}", error.what());
    }
    return file.string();
}

}  // namespace scmj::app
