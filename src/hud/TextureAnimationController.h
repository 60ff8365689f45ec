#pragma once
// Steps through a texture sheet of frameCountX × frameCountY cells on a set of models, left to
// right and top to bottom, in real time (independent of the frame time).
#include "engine/Component.h"
#include "engine/Renderer.h"

#include <vector>

namespace scmj {

class TextureAnimationController : public engine::Component {
public:
    explicit TextureAnimationController(std::vector<engine::Renderer*> models = {}) : renderers(std::move(models)) {}

    // Restarts the sheet from cell 0.
    void Play();

    std::vector<engine::Renderer*> renderers;
    int frameCountX = 4;
    int frameCountY = 4;
    int frame = 0;
    float fps = 1;
    bool loop = true;
    bool playOnStart = true;
    bool play = false;
    // Real seconds since start-up of the last step.
    float lastFrameTime = 0;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace scmj
