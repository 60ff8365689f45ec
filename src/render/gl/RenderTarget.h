#pragma once
// A framebuffer of its own size for drawing without a window's back buffer: offscreen frames of
// any size, screenshots and tests. Bind, draw, Read.
#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "render/Image.h"

namespace scmj::app::gl {

class RenderTarget {
public:
    explicit RenderTarget(glm::ivec2 size);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    glm::ivec2 Size() const { return _size; }
    void Resize(glm::ivec2 size);
    // Makes it the framebuffer drawn into.
    void Bind() const;
    // Its pixels, rows from the top.
    Image Read() const;

private:
    glm::ivec2 _size;
    GLuint _framebuffer = 0;
    GLuint _color = 0;
    GLuint _depth = 0;
};

}  // namespace scmj::app::gl
