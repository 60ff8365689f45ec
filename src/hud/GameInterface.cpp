/*
 * Creates the nodes and components of the in-game interface and binds them to elements of the HUD
 * panel. The order matters: the panel comes first because the others look up their elements in its
 * view, the timer precedes the controller that is given it, and the seat effects precede the
 * presenter that refers to them. The returned struct holds plain pointers to components on the
 * nodes built here, so it is of use only as long as those nodes exist.
 */
#include "hud/GameInterface.h"

#include <fmt/format.h>

namespace scmj {

namespace {

using engine::ui::Element;
using engine::ui::Loader;
using engine::ui::Text;

// Turns the reference from Require into shared ownership, so a component can hold on to its
// element. Require has already returned a T, which is why the static cast needs no test.
template <typename T>
std::shared_ptr<T> Shared(Element& view, const std::string& path) {
    return std::static_pointer_cast<T>(view.Require<T>(path).shared_from_this());
}

std::vector<std::string> Frames(const std::string& stem, int count) {
    std::vector<std::string> frames;
    for (int i = 0; i < count; ++i) frames.push_back(fmt::format("ui://Game/{}_{}", stem, i));
    return frames;
}

// The element's path serves as the child node's name too, so each animation has its own node and
// component even where several share one set of frames. Six frames at 12 a second make a pass of
// half a second; eight at 8 take one second.
SpriteFrameAnimation& Animation(engine::Node& parent, Element& view, const std::string& element,
                                const std::string& stem, int frames, float fps) {
    auto& animation = parent.CreateChild(element).AddComponent<SpriteFrameAnimation>(
        Shared<Loader>(view, element), Frames(stem, frames));
    animation.FPS = fps;
    return animation;
}

}  // namespace

GameInterface GameInterface::Build(engine::Node& parent) {
    GameInterface built;
    auto& root = parent.CreateChild("GameInterface");
    built.panel = &root.AddComponent<engine::ui::Panel>("Game", "Hud");
    auto& view = built.panel->Ui().Require<Element>("main");
    built.timer = &root.AddComponent<TimerScript>(built.panel);
    built.hud = &root.AddComponent<HudController>(built.panel, built.timer);
    built.video = &root.CreateChild("effectVideo").AddComponent<engine::VideoPlayer>();

    // Element names count from 1 and the array from 0, so "effect1" lands in effects[0], the local
    // player's place.
    for (int i = 0; i < 4; ++i) {
        const std::string name = "effect" + std::to_string(i + 1);
        auto& seat = root.CreateChild(name);
        auto& effect = seat.AddComponent<MajEffectScript>();
        effect.anchor = Shared<Element>(view, name);
        effect.img = Shared<Loader>(view, name + "/img");
        effect.text = Shared<Text>(view, name + "/text");
        effect.textState = Shared<Text>(view, name + "/textState");
        effect.SpPong = "ui://Game/img_banner_peng";
        effect.SpKong = "ui://Game/img_banner_gang";
        effect.SpWin = "ui://Game/img_banner_hu";
        effect.Animation = &Animation(seat, view, name + "/sparkle", "img_sparkle", 6, 12);
        built.effects[static_cast<size_t>(i)] = &effect;
    }

    auto& presenter = root.AddComponent<UIRender>();
    presenter.hudController = built.hud;
    presenter.EffectScript1 = built.effects[0];
    presenter.EffectScript2 = built.effects[1];
    presenter.EffectScript3 = built.effects[2];
    presenter.EffectScript4 = built.effects[3];
    presenter.EffectFallbackText = Shared<Text>(view, "fallbackText");
    presenter.EffectFallbackImage = Shared<Loader>(view, "fallbackImage");
    presenter.TipView = Shared<Element>(view, "tip");
    presenter.TipText = Shared<Text>(view, "tip/text");
    presenter.tempText = Shared<Text>(view, "tempText");
    presenter.effectVideoView = Shared<engine::ui::VideoView>(view, "effectVideo");
    // The view and the presenter are given the same player, so what the presenter plays can appear
    // in the view.
    presenter.effectVideoView->SetPlayer(built.video);
    presenter.effectVideo = built.video;
    presenter.RainAnimation = &Animation(root, view, "rain", "img_rain", 8, 8);
    presenter.WindAnimation = &Animation(root, view, "wind1", "img_wind", 8, 8);
    presenter.WindAnimation2 = &Animation(root, view, "wind2", "img_wind", 8, 8);
    presenter.WindAnimation3 = &Animation(root, view, "wind3", "img_wind", 8, 8);
    presenter.WindAnimation4 = &Animation(root, view, "wind4", "img_wind", 8, 8);
    built.presenter = &presenter;

    // The five bolts share their pictures but not their components, so each can run on its own.
    auto& lighting = root.AddComponent<LightingEffect>();
    lighting.effect = &Animation(root, view, "lightning", "img_lightning", 6, 12);
    lighting.effect1 = &Animation(root, view, "lightning1", "img_lightning", 6, 12);
    lighting.effect2 = &Animation(root, view, "lightning2", "img_lightning", 6, 12);
    lighting.effect3 = &Animation(root, view, "lightning3", "img_lightning", 6, 12);
    lighting.effect4 = &Animation(root, view, "lightning4", "img_lightning", 6, 12);
    built.lighting = &lighting;
    return built;
}

}  // namespace scmj
