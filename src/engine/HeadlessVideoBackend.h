#pragma once
// A backend without pictures: a stream plays from its start for the clip's stated length on the
// given clock, or until stopped.
#include "engine/VideoBackend.h"

#include <functional>
#include <unordered_map>

namespace engine {

class HeadlessVideoBackend : public VideoBackend {
public:
    // `clock` gives the current time in seconds.
    explicit HeadlessVideoBackend(std::function<double()> clock);

    double Length(const VideoClip& clip) override;
    StreamId Play(const std::shared_ptr<const VideoClip>& clip) override;
    void Stop(StreamId stream) override { _streams.erase(stream); }
    bool IsPlaying(StreamId stream) override;
    const VideoFrame* CurrentFrame(StreamId) override { return nullptr; }

private:
    struct Stream {
        double start = 0;
        double length = 0;
    };
    std::function<double()> _clock;
    std::unordered_map<StreamId, Stream> _streams;
    StreamId _next = 1;
};

}  // namespace engine
