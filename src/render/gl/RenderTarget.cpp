/*
 * Keeps a framebuffer with a color and a depth-stencil renderbuffer. The constructor creates the
 * three names and leaves storage and attachment to Resize, which can run again later on the same
 * names.
 */
#include "render/gl/RenderTarget.h"

#include <algorithm>

#include <glm/common.hpp>

namespace scmj::app::gl {

RenderTarget::RenderTarget(glm::ivec2 size) {
    glGenFramebuffers(1, &_framebuffer);
    glGenRenderbuffers(1, &_color);
    glGenRenderbuffers(1, &_depth);
    Resize(size);
}

RenderTarget::~RenderTarget() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteRenderbuffers(1, &_color);
    glDeleteRenderbuffers(1, &_depth);
}

void RenderTarget::Resize(glm::ivec2 size) {
    // Zero or negative sides become 1, so (0, 720) gives (1, 720); a zero-sized attachment would
    // leave the framebuffer incomplete.
    _size = glm::max(size, glm::ivec2(1));
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _size.x, _size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _size.x, _size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    // Leaves the default framebuffer bound, so Bind has to be called again before drawing into a
    // resized target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _size.x, _size.y);
}

// GL delivers rows from the bottom, so they are copied in reverse, and alpha is then forced to
// 255. The target stays bound for reading afterwards.
Image RenderTarget::Read() const {
    Image upsideDown(_size.x, _size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _size.x, _size.y, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.pixels.data());
    Image image(_size.x, _size.y);
    for (int y = 0; y < _size.y; ++y)
        std::copy_n(upsideDown.At(0, _size.y - 1 - y), static_cast<std::size_t>(_size.x) * 4, image.At(0, y));
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

}  // namespace scmj::app::gl
