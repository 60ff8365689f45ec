#pragma once
// Plays a list of pictures frame by frame on a UI image (rain and wind for kongs, the banners'
// sparkle, lightning). A component of the scene; the image is shown only while it plays.
#include "engine/Component.h"
#include "engine/Signal.h"
#include "engine/Task.h"
#include "engine/ui/Loader.h"

#include <memory>
#include <string>
#include <vector>

namespace scmj {

class SpriteFrameAnimation : public engine::Component {
public:
    // `image` is where the frames are shown; `frames` are "ui://Package/item" pictures.
    SpriteFrameAnimation(std::shared_ptr<engine::ui::Loader> image, std::vector<std::string> frames);

    // Plays from the current frame forwards; ends when the animation stops or is paused.
    engine::Task<void> Play();
    void PlayReverse();
    void Pause() { SetIsPlaying(false); }
    void Resume();
    // Back to frame 0 and stopped.
    void Stop();
    // Back to frame 0 and playing (not awaited).
    void Rewind();
    void SetFrame(int index);

    bool IsPlaying() const { return _IsPlaying; }
    // Shows (true) or hides (false) the image as well.
    void SetIsPlaying(bool playing);
    int FrameCount() const { return static_cast<int>(FrameImages.size()); }

    std::shared_ptr<engine::ui::Loader> ImageSource;
    std::vector<std::string> FrameImages;
    int mCurFrame = 0;
    float mDelta = 0;
    float FPS = 5;
    bool Foward = true;
    bool AutoPlay = false;
    bool Loop = false;

protected:
    void Start() override;
    void Update() override;
    // Lets the waiters of a playing animation go on.
    void OnDestroy() override { _stopped->Set(); }

private:
    engine::Task<void> WaitUntilStopped();
    bool _IsPlaying = false;
    // Set when the playing stops; a new one for every start. Shared with the waiters, which may
    // outlive a component destroyed meanwhile.
    std::shared_ptr<engine::Signal> _stopped = std::make_shared<engine::Signal>();
};

}  // namespace scmj
