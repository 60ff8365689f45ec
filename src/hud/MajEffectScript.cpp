/*
 * Plays the banners and amount texts of a seat on one shared slide. A claim banner sets its
 * picture, starts the sparkle and slides sideways; an amount slides upwards with the picture
 * hidden. The slide puts the anchor back at the position it read on entry. The fund state text is
 * independent of this and stays until another state or a reset replaces it.
 */
#include "hud/MajEffectScript.h"

#include "engine/Async.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/WhenAll.h"
#include "engine/ui/Tween.h"

namespace scmj {

void MajEffectScript::Reset() {
    if (img) img->SetVisible(false);
    if (text) text->SetText("");
    if (textState) textState->SetText("");
}

void MajEffectScript::StateUpdate(SeatFundMsg::Action state) {
    if (engine::Log::Tracing()) engine::Log::Trace("StateUpdate: {}", ToString(state));
    // A state other than the two named ones clears the text, so this also serves to remove an
    // earlier state.
    if (!textState) return;
    switch (state) {
        case SeatFundMsg::Action::WaitCharging: textState->SetText("等待充值"); break;
        case SeatFundMsg::Action::Lose: textState->SetText("认输"); break;
        default: textState->SetText(""); break;
    }
}

engine::Task<void> MajEffectScript::Pong() { return Banner(SpPong); }
engine::Task<void> MajEffectScript::Kong() { return Banner(SpKong); }
engine::Task<void> MajEffectScript::Win() { return Banner(SpWin); }

engine::Task<void> MajEffectScript::Banner(const std::string& picture) {
    if (img) img->SetUrl(picture);
    // The sparkle runs beside the banner; nobody waits for it.
    if (Animation) engine::Spawn(Animation->Play());
    return Play();
}

engine::Task<void> MajEffectScript::Trade(std::string str) {
    // The local pointer keeps the text element alive across the wait, whatever happens to the
    // member meanwhile.
    auto field = text;
    if (field) field->SetText(std::move(str));
    co_await Play(false, true);
    if (field) field->SetText("");
}

engine::Task<void> MajEffectScript::Play() { return Play(true, false); }

engine::Task<void> MajEffectScript::Play(bool imgEnable, bool v) {
    auto element = anchor;
    auto image = img;
    const glm::vec2 from{element->X(), element->Y()};
    // UI y grows downwards: "up" is negative.
    const glm::vec2 to = from + (v ? glm::vec2(0, -5) : glm::vec2(10, 0));
    image->SetVisible(imgEnable);
    // The fade and the move share 0.25 s and run together, so a full banner lasts 0.25 + 0.8 + 0.2
    // = 1.25 s.
    co_await engine::WhenAll(FadeIn(image, 0.25f), engine::ui::MoveFromTo(element, from, to, 0.25f));
    co_await Utils::Async::Delay(0.8f);
    co_await FadeOut(image, 0.2f);
    image->SetVisible(false);
    element->SetPosition(from.x, from.y);
}

engine::Task<void> MajEffectScript::FadeIn(std::shared_ptr<engine::ui::Loader> image, float duration) {
    return engine::Tween(duration, [image = std::move(image)](float progress) {
        image->color = {1, 1, 1, progress};
        return true;
    });
}

engine::Task<void> MajEffectScript::FadeOut(std::shared_ptr<engine::ui::Loader> image, float duration) {
    return engine::Tween(duration, [image = std::move(image)](float progress) {
        image->color = {1, 1, 1, 1 - progress};
        return true;
    });
}

}  // namespace scmj
