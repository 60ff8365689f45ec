#pragma once
// Shows the picture of a video player (the "video" element of UI packages). Nothing shows while
// no player is attached or the player has no picture; the application draws the current frame.
#include "engine/VideoPlayer.h"
#include "engine/ui/Element.h"

namespace engine::ui {

class VideoView : public Element {
public:
    using Element::Element;
    static constexpr const char* KindName = "video";
    std::string Kind() const override { return KindName; }

    VideoPlayer* Player() const { return _player; }
    // The player lives on a scene node; the view forgets it when told (SetPlayer(nullptr)).
    void SetPlayer(VideoPlayer* player) { _player = player; }
    // The picture to draw now, if any.
    const VideoFrame* CurrentFrame() const { return _player ? _player->CurrentFrame() : nullptr; }

private:
    VideoPlayer* _player = nullptr;
};

}  // namespace engine::ui
