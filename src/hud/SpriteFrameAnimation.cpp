/*
 * Advances through the pictures in Update and lets callers of Play wait for the end through a
 * shared signal. SetIsPlaying is the one place that changes the playing flag, and it keeps the
 * flag, the signal and the image's visibility in step. Pausing counts as stopping for the waiters,
 * and Resume does not bring them back.
 */
#include "hud/SpriteFrameAnimation.h"

#include "engine/FrameLoop.h"

namespace scmj {

SpriteFrameAnimation::SpriteFrameAnimation(std::shared_ptr<engine::ui::Loader> image, std::vector<std::string> frames)
    : ImageSource(std::move(image)), FrameImages(std::move(frames)) {}

void SpriteFrameAnimation::Start() {
    if (AutoPlay) {
        engine::Spawn(Play());
    } else {
        SetIsPlaying(false);
    }
}

void SpriteFrameAnimation::SetIsPlaying(bool playing) {
    // A used signal is replaced only when a new run starts; calling Play during a run keeps the
    // signal, so old and new waiters end together.
    if (playing && !_IsPlaying && _stopped->IsSet()) _stopped = std::make_shared<engine::Signal>();
    if (!playing) _stopped->Set();
    _IsPlaying = playing;
    if (ImageSource) ImageSource->SetVisible(playing);
}

engine::Task<void> SpriteFrameAnimation::Play() {
    SetIsPlaying(true);
    Foward = true;
    return WaitUntilStopped();
}

engine::Task<void> SpriteFrameAnimation::WaitUntilStopped() {
    if (!_IsPlaying) co_return;
    // The copy ties the waiter to the run it joined, even if a later run installs another signal.
    const std::shared_ptr<engine::Signal> stopped = _stopped;
    co_await stopped->Wait();
}

void SpriteFrameAnimation::PlayReverse() {
    SetIsPlaying(true);
    Foward = false;
}

void SpriteFrameAnimation::Resume() {
    if (!_IsPlaying) SetIsPlaying(true);
}

void SpriteFrameAnimation::Stop() {
    mCurFrame = 0;
    SetFrame(0);
    SetIsPlaying(false);
}

void SpriteFrameAnimation::Rewind() {
    mCurFrame = 0;
    SetFrame(0);
    engine::Spawn(Play());
}

void SpriteFrameAnimation::SetFrame(int index) {
    if (index < 0 || index >= FrameCount() || !ImageSource) return;
    ImageSource->SetUrl(FrameImages[static_cast<size_t>(index)]);
}

void SpriteFrameAnimation::Update() {
    if (!_IsPlaying || FrameCount() == 0) return;
    mDelta += engine::FrameLoop::Instance().DeltaTime();
    // At 5 FPS a step needs more than 0.2 s. The surplus is dropped, so a slow frame advances one
    // picture at most.
    if (mDelta <= 1.0f / FPS) return;
    mCurFrame += Foward ? 1 : -1;
    mDelta = 0;
    if (mCurFrame >= FrameCount()) {
        mCurFrame = 0;
        if (Loop) {
            SetFrame(0);
        } else {
            SetIsPlaying(false);
        }
    } else if (mCurFrame < 0) {
        if (Loop) {
            mCurFrame = FrameCount() - 1;
            SetFrame(mCurFrame);
        } else {
            // Playing backwards without a loop ends on index 0, which keeps the index valid for
            // the next run.
            mCurFrame = 0;
            SetIsPlaying(false);
        }
    } else {
        SetFrame(mCurFrame);
    }
}

}  // namespace scmj
