#pragma once
// Draws the engine's scene graph with OpenGL 3.3: every active Renderer below the given roots, seen
// by their main camera, lit by one directional light with a shadow map, multisampled 4× where the
// driver grants it. Renderers are grouped by mesh, texture and see-through flag and each group is
// one instanced draw, so a full table takes a handful of draw calls. Owned by the window's owner;
// needs the window's GL context current for its whole life.
#include "render/Image.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <string>
#include <string_view>

namespace engine {
class Node;
}

namespace scmj::app {

// How much the drawing costs. High: 4× multisampling, a large shadow map filtered over nine taps
// on every lit fragment. Light, for software GL drivers: no multisampling, a smaller shadow map
// read once per fragment (the driver's own 2×2 comparison still softens its edge).
enum class RenderQuality { High, Light };

// Whether the current GL context is drawn by a software rasterizer (llvmpipe, softpipe, swrast).
bool SoftwareRenderer();
// The tier a setting names: "high", "light", or anything else for the automatic choice, light
// exactly when `software`.
RenderQuality QualityFor(std::string_view setting, bool software);

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // A texture materials can name; replaces one of the same name. Other names are loaded from
    // the assets as PNG pictures on first use.
    void SetTexture(const std::string& name, const Image& image);

    // Clears and draws into the current draw framebuffer of `size` pixels. The camera drawn with
    // takes `size` as its screen size, so rays cast from pointer pixels match the picture.
    RenderStats Render(std::span<engine::Node* const> roots, glm::ivec2 size);
    // Collects the frame that the next Render of the same roots draws and returns a digest of it:
    // equal digests, equal pictures. Nothing is drawn; the window leaves a frame like the last one
    // undrawn.
    std::uint64_t Prepare(std::span<engine::Node* const> roots, glm::ivec2 size);

    // Draws every active renderer below `roots`, unlit and in one flat colour, into the current draw
    // framebuffer of `size` pixels as it stands (no multisampling of its own): the subtrees of the
    // nodes in `ids` in the colour of their id (red, green and blue its low 24 bits), every other
    // solid renderer black and see-through ones not at all. Tells which model covers which pixel.
    void RenderIds(std::span<engine::Node* const> roots, glm::ivec2 size,
                   const std::unordered_map<const engine::Node*, std::uint32_t>& ids);

    // Samples per pixel of the drawing (1 where multisampling is not granted or the tier is light).
    int Samples() const;

    // High by default; a change takes effect with the next frame.
    void SetQuality(RenderQuality quality);
    RenderQuality Quality() const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace scmj::app
