/*
 * Plays a clip on the backend that was current at Play and sends later calls for that stream to
 * the same one, even after another is installed. The backend is held weakly, so a player whose
 * backend is gone just reports nothing playing.
 */
#include "engine/VideoPlayer.h"

namespace engine {

VideoPlayer::~VideoPlayer() { Stop(); }

void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip) {
    Stop();
    _clip = std::move(clip);
    _length = -1;
}

double VideoPlayer::Length() const {
    if (!_clip) return 0;
    // Negative means not asked yet; a length of 0 is kept too.
    if (_length < 0) _length = VideoBackend::Current().Length(*_clip);
    return _length;
}

void VideoPlayer::Play() {
    Stop();
    if (!_clip) return;
    auto backend = VideoBackend::CurrentShared();
    _stream = backend->Play(_clip);
    _backend = backend;
}

void VideoPlayer::Stop() {
    if (_stream == VideoBackend::NoStream) return;
    if (auto backend = _backend.lock()) backend->Stop(_stream);
    _stream = VideoBackend::NoStream;
}

bool VideoPlayer::IsPlaying() const {
    auto backend = _backend.lock();
    return backend && _stream != VideoBackend::NoStream && backend->IsPlaying(_stream);
}

const VideoFrame* VideoPlayer::CurrentFrame() const {
    auto backend = _backend.lock();
    return backend && _stream != VideoBackend::NoStream ? backend->CurrentFrame(_stream) : nullptr;
}

}  // namespace engine
