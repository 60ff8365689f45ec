/*
 * Streams here are pure bookkeeping: Play stores a start time and a length, and IsPlaying compares
 * them with the clock.
 */
#include "engine/HeadlessVideoBackend.h"

#include "engine/Log.h"

namespace engine {

HeadlessVideoBackend::HeadlessVideoBackend(std::function<double()> clock) : _clock(std::move(clock)) {}

double HeadlessVideoBackend::Length(const VideoClip& clip) {
    auto bytes = Resources::ReadBytes(clip.file);
    if (!bytes) return 0;
    if (auto duration = Mp4Duration(*bytes)) return *duration;
    Log::Warning("video clip {} states no duration we can read", clip.path);
    return 0;
}

VideoBackend::StreamId HeadlessVideoBackend::Play(const std::shared_ptr<const VideoClip>& clip) {
    if (!clip) return NoStream;
    StreamId id = _next++;
    _streams[id] = Stream{_clock(), Length(*clip)};
    return id;
}

// A stream started at 10 with length 2.5 still plays at 12.4 and is erased at 12.5. One of length
// 0 is over at the first query.
bool HeadlessVideoBackend::IsPlaying(StreamId stream) {
    auto found = _streams.find(stream);
    if (found == _streams.end()) return false;
    if (_clock() - found->second.start < found->second.length) return true;
    _streams.erase(found);
    return false;
}

}  // namespace engine
