/*
 * Finds asset files by relative path under two root folders and loads them as audio clips,
 * pictures or videos. Each loader asks its cache first, then goes through Find, and stores only
 * what loaded; repeated requests for one path therefore share one object. Changing either root
 * empties the caches. Roots and caches are process-wide and have no lock, so loading and root
 * changes must not run at the same time on different threads.
 */
#include "engine/Resources.h"

#include "engine/Log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#ifndef SCMJ_ASSETS_DIR
#define SCMJ_ASSETS_DIR "assets"
#endif
#ifndef SCMJ_GENERATED_ASSETS_DIR
#define SCMJ_GENERATED_ASSETS_DIR ""
#endif

namespace engine {

namespace {

// The environment is read once, on the first call; later changes to the variable have no effect. A
// variable that is set but empty counts as unset.
std::filesystem::path& RootStorage() {
    static std::filesystem::path root = [] {
        if (const char* env = std::getenv("SCMJ_ASSETS"); env && env[0] != '\0') {
            return std::filesystem::path(env);
        }
        return std::filesystem::path(SCMJ_ASSETS_DIR);
    }();
    return root;
}

std::filesystem::path& GeneratedRootStorage() {
    static std::filesystem::path root = [] {
        if (const char* env = std::getenv("SCMJ_GENERATED_ASSETS"); env && env[0] != '\0') {
            return std::filesystem::path(env);
        }
        return std::filesystem::path(SCMJ_GENERATED_ASSETS_DIR);
    }();
    return root;
}

// Keyed by the path as requested, not by the file found: "a" and "a.png" are two entries even when
// both lead to one file. The shared pointers keep each item loaded until a root changes.
struct Cache {
    std::map<std::string, std::shared_ptr<AudioClip>> audio;
    std::map<std::string, std::shared_ptr<Picture>> pictures;
    std::map<std::string, std::shared_ptr<VideoClip>> videos;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Compares whole path components, so "a/../b" is refused while "a..b" passes.
bool IsInsideAssets(const std::filesystem::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    for (const auto& part : relative) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

const std::filesystem::path& Resources::Root() { return RootStorage(); }

const std::filesystem::path& Resources::GeneratedRoot() { return GeneratedRootStorage(); }

void Resources::SetGeneratedRoot(std::filesystem::path root) {
    GeneratedRootStorage() = std::move(root);
    // Cached items may come from the previous root. Callers that still hold one keep it alive
    // through their own pointer.
    TheCache() = Cache{};
}

void Resources::SetRoot(std::filesystem::path root) {
    RootStorage() = std::move(root);
    TheCache() = Cache{};
}

std::optional<std::filesystem::path> Resources::Find(const std::string& path,
                                                     const std::vector<std::string>& extensions) {
    std::filesystem::path relative(path);
    if (!IsInsideAssets(relative)) {
        Log::Warning("resource path {} refused: it leaves the assets folder", path);
        return std::nullopt;
    }
    std::error_code ec;
    // The main root is searched with all extensions before the generated one, so a file there wins
    // even if its extension comes later in the list.
    for (const auto* root : {&Root(), &GeneratedRoot()}) {
        // An empty root has to be skipped: joined with it, the path would be looked up in the
        // working directory.
        if (root->empty()) continue;
        auto base = *root / relative;
        // A path that names its own extension is tried as it stands first. If that fails, the
        // extensions are added, not substituted: "tile.v2" can still find "tile.v2.png".
        if (relative.has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
        for (const auto& extension : extensions) {
            auto candidate = base;
            candidate += extension;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> Resources::ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(const std::string& path) {
    auto& cache = TheCache().audio;
    // Only successes are stored. A path that failed is searched again on the next call, so a file
    // added later is found.
    if (auto found = cache.find(path); found != cache.end()) return found->second;
    auto file = Find(path, {".wav"});
    if (!file) return nullptr;
    auto bytes = ReadBytes(*file);
    if (!bytes) return nullptr;
    auto clip = AudioClip::FromWav(path, std::move(*bytes));
    if (!clip) {
        Log::Warning("audio resource {} is not a WAV file we can play", file->string());
        return nullptr;
    }
    auto loaded = std::make_shared<AudioClip>(std::move(*clip));
    cache[path] = loaded;
    return loaded;
}

std::shared_ptr<Picture> Resources::LoadPicture(const std::string& path) {
    auto& cache = TheCache().pictures;
    if (auto found = cache.find(path); found != cache.end()) return found->second;
    auto file = Find(path, {".png", ".jpg", ".jpeg"});
    if (!file) return nullptr;
    auto bytes = ReadBytes(*file);
    if (!bytes) return nullptr;
    // The picture keeps the compressed bytes, so the cache holds no pixels until someone asks for
    // them.
    auto decoded = Picture::Load(path, std::move(*bytes));
    if (!decoded) return nullptr;
    auto picture = std::make_shared<Picture>(std::move(*decoded));
    cache[path] = picture;
    return picture;
}

std::shared_ptr<VideoClip> Resources::LoadVideoClip(const std::string& path) {
    auto& cache = TheCache().videos;
    if (auto found = cache.find(path); found != cache.end()) return found->second;
    auto file = Find(path, {".mp4", ".webm", ".ogv"});
    if (!file) return nullptr;
    // Only the location is recorded; the video's contents are neither read nor checked here.
    auto video = std::make_shared<VideoClip>();
    video->path = path;
    video->file = *file;
    cache[path] = video;
    return video;
}

}  // namespace engine
