#pragma once
// One frame drawn offscreen the way the window draws it: the scene trees through the scene
// renderer (with the tile faces), the interface over them when asked, read back before the swap.
// The renderer and the interface drawer are made once per test program, on its offscreen window;
// each frame is drawn at the quality tier asked for.
#include <epoxy/gl.h>

#include <span>

#include "render/Image.h"
#include "render/SceneRenderer.h"
#include "render/TileFaceAtlas.h"
#include "render/UiDrawer.h"
#include "render/Window.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "engine/ui/Root.h"

namespace scmj::testing {

struct DrawnFrame {
    app::Image picture;
    app::RenderStats stats;
};

inline DrawnFrame DrawFrame(app::Window& window, std::span<engine::Node* const> roots, bool withInterface,
                            app::RenderQuality quality = app::RenderQuality::High) {
    static const app::Image faces = app::TileFaceAtlas::Draw();
    static app::SceneRenderer* renderer = [] {
        auto* made = new app::SceneRenderer();
        made->SetTexture(engine::tilefaces::Texture, faces);
        return made;
    }();
    static app::UiDrawer* drawer = [&window] {
        auto* made = new app::UiDrawer(window, app::InterfaceTexts());
        made->SetTileFaces(faces);
        return made;
    }();
    DrawnFrame frame;
    renderer->SetQuality(quality);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frame.stats = renderer->Render(roots, window.DrawableSize());
    if (withInterface) drawer->Draw(engine::ui::Root::Instance());
    frame.picture = window.ReadPixels();
    window.Swap();
    return frame;
}

}  // namespace scmj::testing
