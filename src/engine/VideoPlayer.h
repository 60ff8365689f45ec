#pragma once
// A component that plays one video clip at a time through the current video backend: clip,
// play, stop, is-playing and the clip's length. Disabling or destroying the player stops it.
// A VideoView element of the UI shows its picture.
#include "engine/Component.h"
#include "engine/VideoBackend.h"

#include <memory>

namespace engine {

class VideoPlayer : public Component {
public:
    VideoPlayer() = default;
    ~VideoPlayer() override;
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    const std::shared_ptr<VideoClip>& Clip() const { return _clip; }
    // A new clip stops what was playing.
    void SetClip(std::shared_ptr<VideoClip> clip);
    // Seconds the clip lasts; 0 without a clip or when its container does not say.
    double Length() const;
    // Starts the clip from its beginning. Nothing without a clip.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // The picture to show now, if the backend decodes pictures.
    const VideoFrame* CurrentFrame() const;

protected:
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    std::shared_ptr<VideoClip> _clip;
    mutable double _length = -1;
    VideoBackend::StreamId _stream = VideoBackend::NoStream;
    std::weak_ptr<VideoBackend> _backend;
};

}  // namespace engine
