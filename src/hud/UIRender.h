#pragma once
// The one object through which the table renderer announces game events to the player: the
// banners of the four seats, the rain and wind of kongs, the effect clip with its picture and
// text fallbacks, a short tip; it hands the offered operations, the win state, the balances, the
// remaining-tile count and the settlement to the HUD, and submits a lone offered operation by
// itself after a moment. A component of the game scene, living as long as it.
#include "engine/Component.h"
#include "engine/Scope.h"
#include "engine/Task.h"
#include "engine/VideoPlayer.h"
#include "engine/ui/Element.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Text.h"
#include "engine/ui/VideoView.h"
#include "hud/HudController.h"
#include "hud/MajEffectScript.h"
#include "hud/SpriteFrameAnimation.h"
#include "model/MajEffect.h"
#include "model/MajGame.h"
#include "model/Trade.h"
#include "table/ESWNSet.h"
#include "wire/Records.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace scmj {

class UIRender : public engine::Component {
public:
    // How long a lone draw or discard, and any other lone operation, waits before it is submitted.
    static constexpr float QuickSubmitDelay = 0.2f;
    static constexpr float SubmitDelay = 1.5f;
    // Opponents' fund states are shown again this long after the snapshot of their turn.
    static constexpr float FundReplayDelay = 3.0f;
    // The longest an effect clip plays.
    static constexpr float MaxClipSeconds = 3.0f;

    void OnGameStart(const MajGame& game);
    void OnGameStartAfter(const MajGame& game);
    void OnGameUpdate(const MajGame& game, const std::optional<MajGame>& old);
    void OnGameUpdateAfter(const MajGame& game, const std::optional<MajGame>& old);
    // Started by the renderer and not awaited.
    engine::Task<void> OnPong(MajTablePosition pos);
    engine::Task<void> OnKong(MajTablePosition pos);
    engine::Task<void> OnWin(MajTablePosition pos);
    engine::Task<void> EffectRain();
    engine::Task<void> EffectWind(MajTablePosition pos);
    engine::Task<void> OnEffect(std::optional<MajEffect> effect);
    // Starts the amount banners of every seat and ends without waiting for them.
    engine::Task<void> OnTrade(std::optional<Trade> tradeData);
    void OnGameFundState(const NFundUpdate& data);
    // Waits 2 s and until the table is still, then hands the notice to the HUD's revive offer.
    engine::Task<void> OnBankrupt(NBankrupt data);
    void OnPlayresUpdate(const std::vector<Player>& players);
    void OnGameOver(const GameOver& data);
    engine::Task<void> MaybeSubmitOption(int beforeTurn, MajOption opt, float delay);
    engine::Task<void> ShowTips(std::string text, float duration);
    engine::Task<void> PlayEffect(std::string name);
    engine::Task<void> PlayEffectFallback(std::string name);
    void ToggleShowBlock(bool show);

    // What a settlement amount shows: the amount with its magnitude unit and its sign, "+12万".
    static std::string AmountText(int64_t amount);

    std::shared_ptr<engine::ui::Text> EffectFallbackText;
    std::shared_ptr<engine::ui::Loader> EffectFallbackImage;
    MajEffectScript* EffectScript1 = nullptr;
    MajEffectScript* EffectScript2 = nullptr;
    MajEffectScript* EffectScript3 = nullptr;
    MajEffectScript* EffectScript4 = nullptr;
    std::shared_ptr<engine::ui::Element> TipView;
    std::shared_ptr<engine::ui::Text> TipText;
    std::shared_ptr<engine::ui::VideoView> effectVideoView;
    engine::VideoPlayer* effectVideo = nullptr;
    HudController* hudController = nullptr;
    // Resolves once the table draws nothing and plays none of the effects of its drawings; set
    // by the table renderer of the scene (absent without a table).
    std::function<engine::Task<void>()> tableIdle;
    SpriteFrameAnimation* RainAnimation = nullptr;
    SpriteFrameAnimation* WindAnimation = nullptr;
    SpriteFrameAnimation* WindAnimation2 = nullptr;
    SpriteFrameAnimation* WindAnimation3 = nullptr;
    SpriteFrameAnimation* WindAnimation4 = nullptr;
    std::shared_ptr<engine::ui::Text> tempText;
    std::optional<ESWNSet<MajEffectScript*>> effectRenderSet;
    std::optional<Trade> tempTradeData;
    std::optional<MajEffect> tempEffect;
    std::optional<NFundUpdate> mNFundUpdate;
    int turn = 0;

protected:
    void Start() override;

private:
    // Starts a task nobody waits for in this presenter's lifetime: it ends with the presenter at
    // the latest, and an error escaping it is logged.
    template <typename MakeTask>
    void Started(MakeTask&& make) {
        engine::Scope::Use use(Lifetime());
        engine::Spawn(make());
    }
    void StartTip(std::string text, float duration);
    MajEffectScript* EffectOf(MajTablePosition seat);
    void BlockCounterText(const std::string& text);

    // Bankruptcies of the local player in this game.
    int _bankruptcies = 0;
};

// Closes the game-over panel: hides its own node.
class UIRenderGameOver : public engine::Component {
public:
    void ClickClose();
};

}  // namespace scmj
