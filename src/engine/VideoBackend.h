#pragma once
// What decodes and shows video clips. Players hand clips to the process-wide backend and get a
// stream id back; the backend says whether the stream still plays and gives its current picture.
// The headless backend plays a clip for the length its container states, on the frame loop's
// clock, and has no pictures; a decoding backend (libavcodec, for one) installs itself in the
// application and fills the pictures.
#include "engine/Resources.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// One decoded picture: RGBA, row by row.
struct VideoFrame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

class VideoBackend {
public:
    using StreamId = uint64_t;
    static constexpr StreamId NoStream = 0;

    virtual ~VideoBackend() = default;
    // Seconds the clip lasts; 0 when its container does not say.
    virtual double Length(const VideoClip& clip) = 0;
    // Starts the clip from its beginning; NoStream when it cannot be played.
    virtual StreamId Play(const std::shared_ptr<const VideoClip>& clip) = 0;
    virtual void Stop(StreamId stream) = 0;
    virtual bool IsPlaying(StreamId stream) = 0;
    // The picture to show now; null before the first one and for backends without pictures.
    virtual const VideoFrame* CurrentFrame(StreamId stream) = 0;

    static VideoBackend& Current();
    static std::shared_ptr<VideoBackend> CurrentShared();
    // Installs a backend (null puts the default headless one back) and returns the previous one.
    static std::shared_ptr<VideoBackend> Install(std::shared_ptr<VideoBackend> backend);

    // The duration an MP4 (ISO base media) file states in its movie header, in seconds.
    static std::optional<double> Mp4Duration(const std::vector<uint8_t>& bytes);
};

}  // namespace engine
