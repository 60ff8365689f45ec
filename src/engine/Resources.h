#pragma once
// Audio clips, pictures and video clips loaded by path below the assets folder, with or without the
// file extension ("Audio/GameAssistant/5" finds Audio/GameAssistant/5.wav). A missing or unreadable
// resource is an absent result. Loaded resources are kept for the life of the process.
#include "engine/AudioClip.h"
#include "engine/Picture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct VideoClip {
    std::string path;
    std::filesystem::path file;
};

class Resources {
public:
    // The assets folder: SCMJ_ASSETS when set, otherwise the source tree's assets/.
    static const std::filesystem::path& Root();
    // Moves the assets folder (tests, an installed application) and forgets what was loaded.
    static void SetRoot(std::filesystem::path root);
    // Where the build draws the interface pictures (SCMJ_GENERATED_ASSETS when set); searched
    // after the assets folder. Empty for none.
    static const std::filesystem::path& GeneratedRoot();
    static void SetGeneratedRoot(std::filesystem::path root);

    static std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);
    // Decoded to pixels; absent when missing or not a PNG or JPEG file we can decode.
    static std::shared_ptr<Picture> LoadPicture(const std::string& path);
    static std::shared_ptr<VideoClip> LoadVideoClip(const std::string& path);

    // The file a resource path names, trying the given extensions when it has none of its own.
    // Absent for paths that would leave the assets folder (absolute, or with a ".." part), since
    // some names come from the server.
    static std::optional<std::filesystem::path> Find(const std::string& path,
                                                     const std::vector<std::string>& extensions);
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file);
};

}  // namespace engine
