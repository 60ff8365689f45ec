/*
 * Draws engine nodes with OpenGL: walks the tree, gathers enabled renderers into groups sharing
 * mesh, texture and transparency, and draws each group with one instanced call. Prepare collects a
 * frame and returns a digest of it; Render draws that collection if the size still matches, or
 * collects afresh. A frame goes through a shadow map, then a multisampled scene framebuffer, then
 * a blit into the framebuffer bound on entry. RenderIds reuses the groups and the instance buffer
 * to paint ids as colours. GL objects live in State and are made and freed with a context current.
 */
#include "render/SceneRenderer.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "render/Digest.h"
#include "render/MeshData.h"
#include "render/gl/GlProgram.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"

namespace scmj::app {

namespace {

// Texels per side of the shadow map; PrepareShadowMap picks one by tier. The High shader averages
// nine lookups around a point, the Light one takes a single lookup.
constexpr int ShadowMapSize = 1536;
constexpr int LightShadowMapSize = 1024;

// The locations are a contract with Mesh and BindInstances, which set attributes by number. A mat4
// input takes one location per column, so iModel fills 4 to 7 and iColor has to start at 8.
const char* const VertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iExtra;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vTint;
out vec2 vOffset;
out float vReceive;
out vec4 vLight;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iModel) * aNormal;
    vLocal = aPosition;
    vLocalNormal = aNormal;
    vUv = aUv;
    vColor = aColor;
    vTint = iColor;
    vOffset = iExtra.xy;
    vReceive = iExtra.z;
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// The fragment shader's body; each tier's program prepends its version line and defines.
const char* const FragmentSource = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vTint;
in vec2 vOffset;
in float vReceive;
in vec4 vLight;
uniform int uShading;
uniform bool uTextured;
uniform sampler2D uTexture;
uniform vec2 uCellSize;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;
uniform vec3 uEye;
uniform float uTileThickness;
uniform float uDeskFelt;
out vec4 fragColor;

float Shadow() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef LIGHT_TIER
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
#else
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel * 1.2, p.z - 0.0015));
    return lit / 9.0;
#endif
}

void main() {
    vec3 base = vColor.rgb;
    float alpha = vColor.a;
    float specular = 0.08;
    float shininess = 16.0;
    if (uShading == 1) {
        vec3 ivory = vec3(0.96, 0.94, 0.87);
        vec3 jade = vec3(0.07, 0.43, 0.31);
        float backTop = -0.5 * uTileThickness + 0.38 * uTileThickness;
        base = mix(jade, ivory, smoothstep(backTop - 0.01, backTop + 0.01, vLocal.y));
        bool onFace = vLocalNormal.y > 0.75 && all(greaterThanEqual(vUv, vec2(0.0))) && all(lessThanEqual(vUv, vec2(1.0)));
        if (onFace && uTextured) base = texture(uTexture, vOffset + vUv * uCellSize).rgb;
        specular = 0.35;
        shininess = 48.0;
    } else if (uShading == 2) {
        bool felt = vLocal.y > -0.001 && vLocal.y < 0.001 && abs(vLocal.x) < 0.5 * uDeskFelt && abs(vLocal.z) < 0.5 * uDeskFelt;
        if (felt) {
            float r = length(vLocal.xz) / (0.5 * uDeskFelt);
            base *= 1.12 - 0.38 * smoothstep(0.2, 1.35, r);
            specular = 0.0;
        } else {
            specular = 0.25;
            shininess = 32.0;
        }
    } else if (uTextured) {
        vec4 texel = texture(uTexture, vUv + vOffset);
        base *= texel.rgb;
        alpha *= texel.a;
    }
    base *= vTint.rgb;
    alpha *= vTint.a;

    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -uLightDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    float shadow = vReceive > 0.5 ? Shadow() : 1.0;
    float ambient = mix(0.30, 0.46, n.y * 0.5 + 0.5);
#ifdef LIGHT_TIER
    float highlight = 0.0;
#else
    vec3 toEye = normalize(uEye - vWorld);
    float highlight = pow(max(dot(n, normalize(toLight + toEye)), 0.0), shininess) * specular;
#endif
    vec3 color = base * (ambient + 0.72 * diffuse * shadow) + vec3(highlight * shadow);
    fragColor = vec4(color, alpha);
}
)";

// Reads the same vertex arrays as the main program, so locations 0 and 4 must agree with it. The
// matrix is the one the main pass uses for its lookups; if they differed, shadows would land in
// the wrong place.
const char* const ShadowVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * iModel * vec4(aPosition, 1.0); }
)";

// The body is empty because the depth test writes depth by itself and the shadow framebuffer has
// no colour attachment.
const char* const ShadowFragmentSource = R"(#version 330 core
void main() {}
)";

// The id travels in the instance colour. It is flat so that no interpolation can blur a value that
// has to be read back as an exact number.
const char* const IdVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProjection;
flat out vec4 vId;
void main() {
    vId = iColor;
    gl_Position = uViewProjection * iModel * vec4(aPosition, 1.0);
}
)";

// Writes the colour untouched: no light, texture or tint, since changing a channel would change
// the id.
const char* const IdFragmentSource = R"(#version 330 core
flat in vec4 vId;
out vec4 fragColor;
void main() { fragColor = vId; }
)";

// Copied to the GPU byte for byte and hashed byte for byte by the digests. It is 24 floats in a
// row, 96 bytes; a member that brought padding would put undefined bytes into the digests.
struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 extra;  // texture offset x, y; receives shadows; unused
};

// Plain handles with no destructor, so copies are cheap and ~State deletes the GL objects.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    MeshShading shading = MeshShading::Plain;
    // Distance from the mesh's own origin to its furthest vertex. A sphere of this size holds the
    // mesh however it is turned, which the light's box relies on.
    float radius = 0;
};

// One instanced draw. The mesh points into State::meshes, whose elements stay put when the map
// grows. The texture is kept by name and looked up at draw time, so a picture replaced by
// SetTexture is picked up.
struct Batch {
    const GpuMesh* mesh = nullptr;
    std::string texture;
    bool transparent = false;
    std::vector<Instance> instances;
    // Runs parallel to instances: entry i tells whether instance i goes into the shadow map. The
    // id pass leaves it empty.
    std::vector<bool> casts;
};

struct Texture {
    GLuint id = 0;
};

// Where a group's instances lie in the frame's one upload.
struct Range {
    // Positions count instances, not bytes; BindInstances turns them into byte offsets. The length
    // of the drawn part is not stored, as it equals the group's instance count.
    std::size_t shadowFirst = 0;
    std::size_t shadowCount = 0;
    std::size_t first = 0;
};

// GLSL wants the version line before any other code, so it is put in front here, followed by the
// define that switches the shared body to its cheaper branches.
std::string FragmentFor(RenderQuality quality) {
    return std::string("#version 330 core\n") + (quality == RenderQuality::Light ? "#define LIGHT_TIER\n" : "") +
           FragmentSource;
}

}  // namespace

// Tells from the driver's renderer name whether GL runs on the CPU. With no name to read, as when
// no context is current, the answer is false.
bool SoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (name == nullptr) return false;
    const std::string renderer(name);
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(software) != std::string::npos) return true;
    return false;
}

// An explicit setting wins over detection. Other text, including an empty string, means automatic:
// Light on a software renderer, High elsewhere.
RenderQuality QualityFor(std::string_view setting, bool software) {
    if (setting == "high") return RenderQuality::High;
    if (setting == "light") return RenderQuality::Light;
    return software ? RenderQuality::Light : RenderQuality::High;
}

// The programs are built as members, so a context must be current before the constructor body
// runs. Both tiers are compiled up front, which lets SetQuality switch without building anything.
struct SceneRenderer::State {
    gl::GlProgram highProgram{VertexSource, FragmentFor(RenderQuality::High)};
    gl::GlProgram lightProgram{VertexSource, FragmentFor(RenderQuality::Light)};
    RenderQuality quality = RenderQuality::High;
    engine::Camera* camera = nullptr;
    // Prepare collected the frame that Render draws next.
    bool collected = false;
    // The clamped size the groups were collected for; Render compares it with its own to decide
    // whether they can be reused.
    glm::ivec2 collectedSize{0};
    // Zero until PrepareShadowMap first gives the texture storage, so that first call does not
    // return early.
    int shadowMapSize = 0;
    // The digest of the light and the casters the shadow map holds.
    std::optional<std::uint64_t> shadowCasters;
    gl::GlProgram shadowProgram{ShadowVertexSource, ShadowFragmentSource};
    gl::GlProgram idProgram{IdVertexSource, IdFragmentSource};
    std::unordered_map<std::string, GpuMesh> meshes;
    // Ids and names that failed once. Remembering them keeps a bad one from being looked up and
    // logged again on each frame.
    std::set<std::string> unknownMeshes;
    std::unordered_map<std::string, Texture> textures;
    std::set<std::string> missingTextures;
    std::vector<Batch> batches;
    // Scratch lists kept between frames for their memory; each pass clears them before filling
    // them.
    std::vector<Instance> upload;
    std::vector<Range> ranges;
    std::vector<std::pair<float, std::size_t>> order;
    // One buffer shared by the vertex arrays of all meshes. It grows when needed and does not
    // shrink; the capacity is in bytes.
    GLuint instanceBuffer = 0;
    GLsizeiptr instanceCapacity = 0;

    GLuint shadowFramebuffer = 0;
    GLuint shadowTexture = 0;

    GLuint sceneFramebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    // Size and sample count the renderbuffers were last built with, not what the current quality
    // asks for; PrepareSceneTarget brings them into line.
    glm::ivec2 sceneSize{0};
    int samples = 1;
    int maxSamples = 1;

    State();
    ~State();
    const GpuMesh* Mesh(const std::string& id);
    GLuint TextureId(const std::string& name);
    void PrepareSceneTarget(glm::ivec2 size);
    void PrepareShadowMap();
    void Collect(engine::Node& node);
    // The camera and the groups of the frame's renderers.
    void CollectFrame(std::span<engine::Node* const> roots, glm::ivec2 size);
    // The id pass's walk: `id` is the colour of the subtree being walked.
    void CollectIds(engine::Node& node, const std::unordered_map<const engine::Node*, std::uint32_t>& ids,
                    std::optional<std::uint32_t> id);
    void BindInstances(const GpuMesh& mesh, std::size_t first);
    void Upload(const std::vector<Instance>& instances);
};

// Makes the names and fixed parameters only. The shadow texture gets its storage later, because
// its size depends on the tier.
SceneRenderer::State::State() {
    glGenBuffers(1, &instanceBuffer);
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Turns a lookup into a comparison: the shader passes its own depth and gets back how much of
    // the spot is lit. With linear filtering the results of neighbouring texels are commonly
    // blended, softening the edge. A sampler2DShadow needs this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
}

// Rebuilds the shadow storage when the tier's size differs from the current one, and otherwise
// does nothing. It may leave the shadow framebuffer bound, so the caller binds its own afterwards.
void SceneRenderer::State::PrepareShadowMap() {
    const int size = quality == RenderQuality::Light ? LightShadowMapSize : ShadowMapSize;
    if (size == shadowMapSize) return;
    shadowMapSize = size;
    // The new storage holds undefined depths. Forgetting the digest makes the next Render redraw
    // the map even when no caster has moved.
    shadowCasters.reset();
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, so drawing and reading colour are switched off. Both settings
    // belong to the framebuffer object and persist with it.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

// Needs the context still current. Names that are still 0, such as the scene target's when nothing
// was rendered, are ignored by the GL delete calls.
SceneRenderer::State::~State() {
    for (auto& [id, mesh] : meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
    for (auto& [name, texture] : textures) glDeleteTextures(1, &texture.id);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteFramebuffers(1, &shadowFramebuffer);
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &sceneFramebuffer);
    glDeleteRenderbuffers(1, &colorBuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
}

// Returns the uploaded mesh, building it on first use, or null for an id that BuildMesh does not
// know. The pointer stays valid for the life of State, since meshes are not removed.
const GpuMesh* SceneRenderer::State::Mesh(const std::string& id) {
    if (const auto found = meshes.find(id); found != meshes.end()) return &found->second;
    if (unknownMeshes.contains(id)) return nullptr;
    const auto data = BuildMesh(id);
    if (!data) {
        engine::Log::Warning("renderer: no mesh \"{}\"; its renderers are not drawn", id);
        unknownMeshes.insert(id);
        return nullptr;
    }
    GpuMesh mesh;
    mesh.shading = data->shading;
    mesh.indexCount = static_cast<GLsizei>(data->indices.size());
    for (const auto& vertex : data->vertices) mesh.radius = std::max(mesh.radius, glm::length(vertex.position));
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->vertices.size() * sizeof(MeshVertex)),
                 data->vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.indices);
    // The vertex array remembers the index buffer bound while it is bound itself. Binding this
    // before the vertex array would leave the draws without indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(std::uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Locations 4 to 9 are the four matrix columns, the colour and the extra values. Divisor 1
    // advances them per instance instead of per vertex. Their pointers are left to BindInstances,
    // as they change with each range.
    for (GLuint column = 0; column < 6; ++column) {
        glEnableVertexAttribArray(4 + column);
        glVertexAttribDivisor(4 + column, 1);
    }
    // Unbound so that a later index buffer binding elsewhere cannot replace the one recorded here.
    glBindVertexArray(0);
    return &meshes.emplace(id, mesh).first->second;
}

namespace {

// Makes a texture from RGBA bytes, four per pixel, and gives the caller ownership. It leaves the
// texture bound on the active unit.
GLuint UploadTexture(const Image& image) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    // Has to follow the upload of level 0, from which the smaller levels are computed. The
    // minifying filter below reads them, and without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Tiles lie at a slant to the camera; anisotropic filtering keeps their faces sharp. Software
    // renderers pay for it on every pixel, so they go without.
    if (!SoftwareRenderer() && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        // Takes the driver's limit but no more than 8: a limit of 16 gives 8, a limit of 4 gives
        // 4.
        GLfloat largest = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(largest, 8.0f));
    }
    return id;
}

}  // namespace

// Returns 0 for no name or a picture that could not be loaded, and the main pass then draws in
// plain colour. A picture given through SetTexture is found here first, before any loading.
GLuint SceneRenderer::State::TextureId(const std::string& name) {
    if (name.empty()) return 0;
    if (const auto found = textures.find(name); found != textures.end()) return found->second.id;
    if (missingTextures.contains(name)) return 0;
    std::optional<Image> image;
    // The byte count must be exactly width x height x 4, as the upload reads that many: a 2 x 3
    // picture needs 24. The cast comes first so that the product is computed in size_t.
    if (const auto picture = engine::Resources::LoadPicture(name);
        picture && picture->Pixels().size() == static_cast<std::size_t>(picture->width) * picture->height * 4) {
        image.emplace();
        image->width = picture->width;
        image->height = picture->height;
        image->pixels = picture->Pixels();
    }
    if (!image) {
        engine::Log::Warning("renderer: no picture \"{}\"; drawn in plain colour", name);
        missingTextures.insert(name);
        return 0;
    }
    const GLuint id = UploadTexture(*image);
    textures[name] = Texture{id};
    return id;
}

// Rebuilds the scene buffers when the size or sample count changes. High asks for up to 4 samples
// within the driver's limit (8 gives 4, 2 gives 2), Light for 1. The framebuffer and renderbuffer
// names are made once and their storage replaced.
void SceneRenderer::State::PrepareSceneTarget(glm::ivec2 size) {
    const int wanted = quality == RenderQuality::Light ? 1 : std::clamp(maxSamples, 1, 4);
    if (size == sceneSize && wanted == samples && sceneFramebuffer != 0) return;
    sceneSize = size;
    samples = wanted;
    if (sceneFramebuffer == 0) {
        glGenFramebuffers(1, &sceneFramebuffer);
        glGenRenderbuffers(1, &colorBuffer);
        glGenRenderbuffers(1, &depthBuffer);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    // An incomplete framebuffer is logged and the frame goes on.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        engine::Log::Warning("renderer: the multisampled framebuffer is incomplete");
}

// Adds a subtree's enabled renderers to the groups, parents before children. An inactive node ends
// the walk for everything below it.
void SceneRenderer::State::Collect(engine::Node& node) {
    if (!node.ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        auto* renderer = dynamic_cast<engine::Renderer*>(&node.ComponentAt(i));
        if (renderer == nullptr || !renderer->IsEnabled()) continue;
        const GpuMesh* mesh = Mesh(renderer->mesh);
        if (mesh == nullptr) continue;
        const auto& material = renderer->material;
        // A linear search over the groups. Colour, texture offset and shadow receipt are not
        // compared because they travel per instance, so tiles showing different faces of one
        // texture share a draw.
        auto batch = std::find_if(batches.begin(), batches.end(), [&](const Batch& b) {
            return b.mesh == mesh && b.transparent == material.transparent && b.texture == material.texture;
        });
        if (batch == batches.end()) {
            batches.push_back(Batch{mesh, material.texture, material.transparent, {}, {}});
            batch = batches.end() - 1;
        }
        // This and the push to casts below must stay paired, or the shadow flags would belong to
        // the wrong instances. See-through renderers do not cast even when asked to.
        batch->instances.push_back(Instance{node.LocalToWorldMatrix(), material.color,
                                            glm::vec4(material.textureOffset, renderer->receiveShadows ? 1 : 0, 0)});
        batch->casts.push_back(renderer->castShadows && !material.transparent);
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) Collect(node.Child(i));
}

// Like Collect, but grouped by mesh alone, since the id shader has no textures or blending.
void SceneRenderer::State::CollectIds(engine::Node& node,
                                      const std::unordered_map<const engine::Node*, std::uint32_t>& ids,
                                      std::optional<std::uint32_t> id) {
    if (!node.ActiveInHierarchy()) return;
    // The nearest listed node wins: a listed child replaces the id handed down by its parent, an
    // unlisted one inherits it.
    if (const auto found = ids.find(&node); found != ids.end()) id = found->second;
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        auto* renderer = dynamic_cast<engine::Renderer*>(&node.ComponentAt(i));
        if (renderer == nullptr || !renderer->IsEnabled()) continue;
        // An unlisted see-through renderer is left out so that it does not cover what lies behind
        // it. An unlisted solid one is drawn with id 0 and hides what it hides in the picture. A
        // listed see-through one is drawn solid.
        if (!id && renderer->material.transparent) continue;
        const GpuMesh* mesh = Mesh(renderer->mesh);
        if (mesh == nullptr) continue;
        auto batch = std::find_if(batches.begin(), batches.end(), [&](const Batch& b) { return b.mesh == mesh; });
        if (batch == batches.end()) {
            batches.push_back(Batch{mesh, {}, false, {}, {}});
            batch = batches.end() - 1;
        }
        // The low byte goes into red, the next into green, the third into blue. Id 258 is 0x102,
        // giving red 2, green 1, blue 0. Bits above the 24th are dropped, and id 0 looks the same
        // as the cleared background.
        const std::uint32_t value = id.value_or(0);
        const glm::vec4 color(static_cast<float>(value & 0xff) / 255.0f, static_cast<float>((value >> 8) & 0xff) / 255.0f,
                              static_cast<float>((value >> 16) & 0xff) / 255.0f, 1.0f);
        batch->instances.push_back(Instance{node.LocalToWorldMatrix(), color, glm::vec4(0)});
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) CollectIds(node.Child(i), ids, id);
}

// Replaces the buffer's contents from the start, so ranges from an earlier upload no longer hold.
void SceneRenderer::State::Upload(const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(Instance));
    if (bytes > instanceCapacity) {
        // Starts at room for 64 instances, 6144 bytes, to spare small scenes repeated growth: 10
        // instances (960 bytes) get 6144, 100 get 9600. The buffer keeps its name, so the vertex
        // arrays still refer to it.
        instanceCapacity = std::max<GLsizeiptr>(bytes, 64 * static_cast<GLsizeiptr>(sizeof(Instance)));
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
}

// Points the mesh's instance attributes at the range starting at `first`, since the draw call used
// has no start instance of its own. With first = 3 the base is 3 x 96 = 288: matrix columns at
// 288, 304, 320 and 336, colour at 352, extra at 368. It leaves the vertex array bound for the
// draw that follows.
void SceneRenderer::State::BindInstances(const GpuMesh& mesh, std::size_t first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + column * sizeof(glm::vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, extra)));
}

// Building State creates GL objects and compiles shaders, so a context must be current here. The
// destructor is defined where State is a complete type, which deleting it needs.
SceneRenderer::SceneRenderer() : _state(std::make_unique<State>()) {}
SceneRenderer::~SceneRenderer() = default;

// Adds or replaces a picture under a name. The old texture is deleted first; groups hold names
// rather than texture ids, so they find the new one at the next draw.
void SceneRenderer::SetTexture(const std::string& name, const Image& image) {
    if (const auto found = _state->textures.find(name); found != _state->textures.end())
        glDeleteTextures(1, &found->second.id);
    _state->textures[name] = Texture{UploadTexture(image)};
    // If loading this name had failed before, that is forgotten.
    _state->missingTextures.erase(name);
}

// The count from the last built scene target; after SetQuality it changes with the next Render.
int SceneRenderer::Samples() const { return _state->samples; }

// Only stores the tier. The next Render resizes its targets and picks the program, and a frame
// already collected stays usable, as the groups do not depend on the tier.
void SceneRenderer::SetQuality(RenderQuality quality) { _state->quality = quality; }

RenderQuality SceneRenderer::Quality() const { return _state->quality; }

namespace {

// The first enabled camera in depth-first order, or null. An inactive node hides its whole
// subtree, while a disabled camera does not stop the search below its node.
engine::Camera* FindCamera(engine::Node& node, bool mainOnly) {
    if (!node.ActiveInHierarchy()) return nullptr;
    if (auto* camera = node.GetComponent<engine::Camera>(); camera != nullptr && camera->IsEnabled())
        if (!mainOnly || camera->main) return camera;
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        if (auto* found = FindCamera(node.Child(i), mainOnly)) return found;
    return nullptr;
}

}  // namespace

void SceneRenderer::State::CollectFrame(std::span<engine::Node* const> roots, glm::ivec2 size) {
    // Two rounds over the roots: a main camera in a later root wins over an ordinary one in an
    // earlier root.
    camera = nullptr;
    for (engine::Node* root : roots)
        if (root != nullptr && camera == nullptr) camera = FindCamera(*root, true);
    for (engine::Node* root : roots)
        if (root != nullptr && camera == nullptr) camera = FindCamera(*root, false);

    // The groups are emptied but kept, so a scene that changes little reuses their memory and
    // order. Without a camera they stay empty and are removed below.
    for (auto& batch : batches) {
        batch.instances.clear();
        batch.casts.clear();
    }
    if (camera != nullptr) {
        // Set before Prepare or Render asks for the projection, which depends on the screen's
        // size.
        camera->screenSize = glm::vec2(size);
        for (engine::Node* root : roots)
            if (root != nullptr) Collect(*root);
    }
    std::erase_if(batches, [](const Batch& b) { return b.instances.empty(); });
    // Solid groups first; see-through ones after them, with no depth writes.
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Batch& a, const Batch& b) { return a.transparent < b.transparent; });
    // Marks the groups as ready for one Render of this size.
    collectedSize = size;
    collected = true;
}

// Collects the frame and returns a number for comparing it with another. Render may then reuse the
// collection, including the camera pointer, so that camera must still exist when Render is called.
std::uint64_t SceneRenderer::Prepare(std::span<engine::Node* const> roots, glm::ivec2 size) {
    State& s = *_state;
    // A window of 0 x 0 is treated as 1 x 1. Render clamps the same way, so its size comparison
    // still matches.
    size = glm::max(size, glm::ivec2(1));
    s.CollectFrame(roots, size);
    // The frame's size, tier, camera and every instance drawn.
    Digest digest;
    digest.Mix(size);
    digest.Mix(s.quality);
    // Only the combined matrix matters to the digest; without a camera nothing is mixed in for it.
    if (s.camera != nullptr) digest.Mix(s.camera->ProjectionMatrix() * s.camera->ViewMatrix());
    for (const Batch& batch : s.batches) {
        digest.Mix(batch.mesh);
        digest.Mix(batch.texture.data(), batch.texture.size());
        digest.Mix(batch.transparent);
        // Covers matrices, colours, texture offsets and shadow receipt in one go, in collection
        // order.
        digest.Mix(batch.instances.data(), batch.instances.size() * sizeof(Instance));
        for (const bool casts : batch.casts) digest.Mix(casts);
    }
    return digest.Value();
}

// Draws into the framebuffer bound by the caller, without shadows or the scene target. Without an
// active main camera the picture stays cleared, which reads as id 0.
void SceneRenderer::RenderIds(std::span<engine::Node* const> roots, glm::ivec2 size,
                              const std::unordered_map<const engine::Node*, std::uint32_t>& ids) {
    State& s = *_state;
    size = glm::max(size, glm::ivec2(1));
    engine::Camera* camera = nullptr;
    for (engine::Node* root : roots)
        if (root != nullptr && camera == nullptr) camera = FindCamera(*root, true);
    glViewport(0, 0, size.x, size.y);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera == nullptr) return;
    // The frame's groups are split by texture and transparency, so they cannot be mixed with
    // groups made by mesh alone.
    s.batches.clear();
    for (engine::Node* root : roots)
        if (root != nullptr) s.CollectIds(*root, ids, std::nullopt);
    // The camera looks as it does on a screen of this size; the window's own size comes back after.
    const glm::vec2 screen = camera->screenSize;
    camera->screenSize = glm::vec2(size);
    const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    camera->screenSize = screen;
    s.upload.clear();
    s.ranges.clear();
    for (const auto& batch : s.batches) {
        s.ranges.push_back(Range{0, 0, s.upload.size()});
        s.upload.insert(s.upload.end(), batch.instances.begin(), batch.instances.end());
    }
    // Overwrites the shared instance buffer; Render uploads its own instances again before
    // drawing.
    s.Upload(s.upload);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Blending would mix two ids into a third, so it is off, and the depth test alone decides
    // which id a pixel keeps.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    s.idProgram.Use();
    glUniformMatrix4fv(s.idProgram.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    for (std::size_t b = 0; b < s.batches.size(); ++b) {
        s.BindInstances(*s.batches[b].mesh, s.ranges[b].first);
        glDrawElementsInstanced(GL_TRIANGLES, s.batches[b].mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(s.batches[b].instances.size()));
    }
    // The next frame's grouping starts afresh.
    s.batches.clear();
    // A frame collected by Prepare was discarded above, so the next Render has to walk the nodes
    // again.
    s.collected = false;
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

// Draws a frame into the framebuffer that is bound on entry and leaves it bound on return. If
// Prepare's collection is reused, the nodes are not walked again, so later moves do not show.
RenderStats SceneRenderer::Render(std::span<engine::Node* const> roots, glm::ivec2 size) {
    State& s = *_state;
    RenderStats stats;
    GLint target = 0;
    // Read before the preparation steps below, which may bind framebuffers of their own.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    size = glm::max(size, glm::ivec2(1));
    if (!s.collected || s.collectedSize != size) s.CollectFrame(roots, size);
    // A collection serves one Render; calling it again without Prepare collects anew.
    s.collected = false;
    engine::Camera* camera = s.camera;

    s.PrepareSceneTarget(size);
    s.PrepareShadowMap();
    // Bound after both preparation steps, since either may have left another framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFramebuffer);
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.055f, 0.07f, 0.08f, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear counts as a call, so a frame with nothing to draw reports 1.
    ++stats.drawCalls;

    if (camera != nullptr && !s.batches.empty()) {
        const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
        const glm::vec3 eye = camera->GetNode().Position();

        // The light's box encloses everything drawn.
        glm::vec3 low(std::numeric_limits<float>::max());
        glm::vec3 high(std::numeric_limits<float>::lowest());
        for (const auto& batch : s.batches)
            for (const auto& instance : batch.instances) {
                // The matrix's last column is the instance's position; the longest of the other
                // three is its largest scale. A mesh of radius 2 scaled by 1.5 at x = 10 thus
                // covers x from 7 to 13.
                const glm::vec3 center(instance.model[3]);
                const float scale = std::max({glm::length(glm::vec3(instance.model[0])),
                                              glm::length(glm::vec3(instance.model[1])),
                                              glm::length(glm::vec3(instance.model[2]))});
                low = glm::min(low, center - glm::vec3(batch.mesh->radius * scale));
                high = glm::max(high, center + glm::vec3(batch.mesh->radius * scale));
            }
        const glm::vec3 center = (low + high) * 0.5f;
        // Half the box's diagonal, so a sphere around the centre holds the whole box. The lower
        // limit keeps the projection from collapsing when the meshes have no extent.
        const float radius = std::max(glm::length(high - low) * 0.5f, 0.01f);
        const glm::vec3 lightDirection = glm::normalize(glm::vec3(0.32f, -1.0f, -0.42f));
        // The light stands two radii from the centre. Its direction leans in x and z, so it is not
        // parallel to the up vector, which would leave the view undefined.
        const glm::mat4 lightView = glm::lookAt(center - lightDirection * radius * 2.0f, center, glm::vec3(0, 1, 0));
        const glm::mat4 lightViewProjection =
            glm::ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f) * lightView;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);

        // Every instance of the frame goes up in one upload: per group the shadow casters, then the
        // instances drawn (see-through ones far to near, so overlapping models blend in order).
        s.upload.clear();
        // A first group of five solid instances, three of them casting, gets shadowFirst 0,
        // shadowCount 3 and first 3; the next group begins at 8. Casters are stored twice so that
        // both passes can draw an unbroken run.
        s.ranges.clear();
        for (auto& batch : s.batches) {
            Range range;
            range.shadowFirst = s.upload.size();
            if (!batch.transparent)
                for (std::size_t i = 0; i < batch.instances.size(); ++i)
                    if (batch.casts[i]) s.upload.push_back(batch.instances[i]);
            range.shadowCount = s.upload.size() - range.shadowFirst;
            range.first = s.upload.size();
            if (batch.transparent) {
                s.order.clear();
                for (std::size_t i = 0; i < batch.instances.size(); ++i)
                    s.order.emplace_back(-glm::length(glm::vec3(batch.instances[i].model[3]) - eye), i);
                // Distances are negated, so ascending order puts the far ones first: 5 and 2
                // become -5 and -2. Equal distances keep collection order through the index. The
                // sorting works within a group, not across groups.
                std::sort(s.order.begin(), s.order.end());
                for (const auto& entry : s.order) s.upload.push_back(batch.instances[entry.second]);
            } else {
                s.upload.insert(s.upload.end(), batch.instances.begin(), batch.instances.end());
            }
            s.ranges.push_back(range);
        }
        s.Upload(s.upload);

        // Shadow pass: the casters of each solid group, one draw per group. The map is kept while
        // the light and every caster stay where they were (a table at rest, most of a game).
        Digest casters;
        casters.Mix(lightViewProjection);
        for (std::size_t b = 0; b < s.batches.size(); ++b) {
            // The mesh is mixed in too, because another mesh at the same place casts another
            // shadow. The instance bytes include the colour, so recolouring a caster also redraws
            // the map.
            casters.Mix(s.batches[b].mesh);
            casters.Mix(s.upload.data() + s.ranges[b].shadowFirst, s.ranges[b].shadowCount * sizeof(Instance));
        }
        if (!s.shadowCasters || *s.shadowCasters != casters.Value()) {
            s.shadowCasters = casters.Value();
            glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFramebuffer);
            glViewport(0, 0, s.shadowMapSize, s.shadowMapSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            s.shadowProgram.Use();
            glUniformMatrix4fv(s.shadowProgram.Uniform("uLightViewProjection"), 1, GL_FALSE,
                               glm::value_ptr(lightViewProjection));
            // Pushes the stored depths slightly away from the light. Without it, rounding would
            // let lit surfaces shade themselves in stripes; the shader's own small bias works to
            // the same end.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 3.0f);
            for (std::size_t b = 0; b < s.batches.size(); ++b) {
                if (s.ranges[b].shadowCount == 0) continue;
                s.BindInstances(*s.batches[b].mesh, s.ranges[b].shadowFirst);
                glDrawElementsInstanced(GL_TRIANGLES, s.batches[b].mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(s.ranges[b].shadowCount));
                ++stats.drawCalls;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        // Main pass.
        gl::GlProgram& program = s.quality == RenderQuality::Light ? s.lightProgram : s.highProgram;
        // The shadow pass, when it ran, left its own framebuffer and viewport set.
        glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFramebuffer);
        glViewport(0, 0, size.x, size.y);
        program.Use();
        glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniformMatrix4fv(program.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
        glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(lightDirection));
        glUniform3fv(program.Uniform("uEye"), 1, glm::value_ptr(eye));
        // The size of one face's cell in the texture. The shader scales the tile's 0..1
        // coordinates by it and adds the instance's offset to reach the right cell.
        glUniform2f(program.Uniform("uCellSize"), 1.0f / engine::tilefaces::Columns,
                    1.0f / engine::tilefaces::Rows);
        glUniform1f(program.Uniform("uTileThickness"), engine::meshes::TileThickness);
        glUniform1f(program.Uniform("uDeskFelt"), engine::meshes::DeskFelt);
        glUniform1i(program.Uniform("uTexture"), 0);
        glUniform1i(program.Uniform("uShadowMap"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
        for (std::size_t b = 0; b < s.batches.size(); ++b) {
            const Batch& batch = s.batches[b];
            // See-through groups were sorted last, so these states need no switching back inside
            // the loop. With depth writes off, a see-through surface does not block another one
            // drawn after it.
            if (batch.transparent) {
                glEnable(GL_BLEND);
                // Alpha has its own factors so that an opaque picture stays opaque: 0.5 over 1
                // gives 0.5 + 1 x 0.5 = 1, where the colour factors would give 0.75.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            const GLuint texture = s.TextureId(batch.texture);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            glUniform1i(program.Uniform("uTextured"), texture != 0);
            // The shader compares this with 1 and 2, so the order of MeshShading's values matters:
            // Plain 0, Tile 1, Desk 2.
            glUniform1i(program.Uniform("uShading"), static_cast<int>(batch.mesh->shading));
            s.BindInstances(*batch.mesh, s.ranges[b].first);
            glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.instances.size()));
            ++stats.drawCalls;
            stats.instances += static_cast<int>(batch.instances.size());
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // Resolve the multisampled picture into the target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    // Both rectangles have the same size, as a blit from a multisampled framebuffer requires. This
    // also runs without a camera, so the target then shows the clear colour.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glDisable(GL_DEPTH_TEST);
    return stats;
}

}  // namespace scmj::app
