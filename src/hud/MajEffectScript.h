#pragma once
// The effect player of one seat: the pong, kong and win banners, the settlement amounts and the
// seat's fund state ("等待充值", "认输") next to that seat. A component of the scene that moves its
// seat's interface element (the anchor); several banners may overlap, each putting the anchor
// back where it found it.
#include "engine/Component.h"
#include "engine/Task.h"
#include "engine/ui/Element.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Text.h"
#include "hud/IScriptAnimator.h"
#include "hud/SpriteFrameAnimation.h"
#include "wire/Records.h"

#include <memory>
#include <string>

namespace scmj {

class MajEffectScript : public engine::Component, public IScriptAnimator {
public:
    void Reset();
    void StateUpdate(SeatFundMsg::Action state);
    engine::Task<void> Pong();
    engine::Task<void> Kong();
    engine::Task<void> Win();
    // Shows the seat's amounts, sliding up without a picture, then empties them.
    engine::Task<void> Trade(std::string str);
    // The banner: the picture shows and slides sideways.
    engine::Task<void> Play() override;
    // Fades `img` in (or leaves it hidden), slides the anchor 5 units up (`v`) or 10 sideways,
    // holds 0.8 s, fades out over 0.2 s, then puts the anchor back.
    engine::Task<void> Play(bool imgEnable, bool v);

    // The seat's element that banners slide.
    std::shared_ptr<engine::ui::Element> anchor;
    std::shared_ptr<engine::ui::Loader> img;
    std::shared_ptr<engine::ui::Text> text;
    std::shared_ptr<engine::ui::Text> textState;
    // "ui://Package/item" banner pictures.
    std::string SpPong;
    std::string SpKong;
    std::string SpWin;
    SpriteFrameAnimation* Animation = nullptr;

    static engine::Task<void> FadeIn(std::shared_ptr<engine::ui::Loader> image, float duration);
    static engine::Task<void> FadeOut(std::shared_ptr<engine::ui::Loader> image, float duration);

private:
    engine::Task<void> Banner(const std::string& picture);
};

}  // namespace scmj
