#pragma once
// The 2D interface over the game table: the operation buttons, the four seat panels with their
// balances, the waiting tiles, the settlement page, the back, restart, hall and settings buttons,
// the remaining-tiles counter, the level badge and the revive offer after a bankruptcy. It does
// not listen to the game service: the game event presenter calls it with the current snapshot's
// data; it talks back to the service only to submit what the player pressed, set the show-hand
// choice and restart. A component of the game scene, on the node of the HUD's panel.
#include "engine/Component.h"
#include "engine/ui/Controller.h"
#include "engine/ui/Element.h"
#include "engine/ui/List.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "model/MajGame.h"
#include "model/MajOperation.h"
#include "model/MajOption.h"
#include "model/MajSet.h"
#include "model/Trade.h"
#include "model/WinState.h"
#include "table/ClaimMark.h"
#include "table/ESWNSet.h"
#include "table/TimerScript.h"
#include "wire/Records.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scmj {

class HudController : public engine::Component {
public:
    // The HUD's page ("c1"): play, the revive offer, and the settlement.
    static constexpr int PagePlay = 0;
    static constexpr int PageRevive = 1;
    static constexpr int PageSettlement = 4;
    // What the player's own balance is counted from.
    static constexpr const char* BalanceBase = "100000000";

    // Loads the Basic and GuanQia packages.
    HudController(engine::ui::Panel* panel, TimerScript* timer);

    void OnGameStart();
    void OnMatchSuccess(const NMatchSuccess& data);
    void OnBalanceUpdate(const std::vector<MajSeatBalance>& balances);
    void OnGameFundState(const std::optional<NFundUpdate>& data);
    void WinState(const std::optional<scmj::WinState>& state);
    void Options(const std::optional<std::vector<MajOption>>& options);
    void hideAllOption();
    void showOption(const std::string& name);
    void hideOption(const std::string& name);
    // Shows the "exchange" button while the chosen three tiles equal an offered exchange.
    void ExchangeMatch(const std::optional<MajOption>& match);
    // What the seats do in `game`: the seat on turn's panel marked, each seat's lacking suit as a
    // badge on its panel and on the player's own tiles of that suit, and the line above the hand
    // that says what the exchange or the lacking-suit choice asks of the player.
    void SeatStates(const MajGame& game);
    // The line above the hand; empty hides it.
    const std::string& Prompt() const { return _prompt; }
    void OnGameOver(const GameOver& data);
    void onBack();
    void BlockCount(const std::string& text);
    void ChangeC1Ctr(int page);
    // Fetches the revive offers of the bankruptcy and shows them on their own page; `count` is how
    // many bankruptcies of the player this game has seen.
    void OnBankrupt(const NBankrupt& data, int count);
    void RenderRevivalListItem(int index, engine::ui::Element& item);
    void RevivalItemBtnAction(int index);
    void onRevivalClose();

    engine::ui::Panel* uiPanel;
    TimerScript* ts;
    engine::ui::Element* view = nullptr;
    engine::ui::List* option = nullptr;
    engine::ui::Text* blockCounter = nullptr;
    engine::ui::List* revivalList = nullptr;
    std::vector<ReviveItem> revivelData;
    std::optional<NBankrupt> bankrupt;
    engine::ui::Controller* c1Ctr = nullptr;
    engine::ui::Controller* c2Ctr = nullptr;
    MajOperation winop = MajOperation::Win;

    // The lacking-suit buttons and their suits.
    static constexpr std::pair<const char*, MajSet> LackButtons[] = {
        {"lack_wan", MajSet::Characters}, {"lack_tiao", MajSet::Bamboo}, {"lack_tong", MajSet::Dots}};

protected:
    void Start() override;
    // Keeps the prompt's seconds with the turn timer.
    void Update() override;

private:
    void Wire();
    void onClickItem(engine::ui::Element& item);
    void RenderSettlementRow(int index, engine::ui::Element& row);
    void RenderWinningHand(const CombatRecord& review, engine::ui::Element& row);
    // A settlement row's height with a winner's hand and with one line; where a hand's tiles stand.
    static constexpr float SettleRowHeight = 108;
    static constexpr float SettleLineHeight = 56;
    static constexpr float HandTileStep = 31;
    static constexpr float HandGroupGap = 8;
    void RenderTingTile(int index, engine::ui::Element& item);
    void LayOutTing();
    // Hides the buttons when the server refused the submission.
    std::function<void(const SubmitOptionResp&)> HideWhenRefused();
    std::string SeatName(MajTablePosition seat) const;
    // The phase the table is in for the prompt line.
    enum class Phase { None, Exchange, ExchangeWait, Lacking, LackingWait };
    // As HideWhenRefused; an accepted choice turns the prompt to `waiting`.
    std::function<void(const SubmitOptionResp&)> AfterChoice(Phase waiting);
    void ShowPrompt();
    void MarkLackingTiles(std::optional<MajSet> suit);

    ClaimMark _claimMark;
    Phase _phase = Phase::None;
    std::string _prompt;
    int _promptSeconds = -1;
    engine::ui::Element* _promptView = nullptr;
    engine::ui::Text* _promptText = nullptr;

    // The waiting tiles' panel: its tiles a row, the sizes of a tile's cell and of the panel's
    // parts, and the corner it keeps (taken from the package's place).
    static constexpr int TingColumns = 5;
    static constexpr float TingItemWidth = 96;
    static constexpr float TingItemHeight = 124;
    static constexpr float TingGap = 8;
    static constexpr float TingPadding = 16;
    static constexpr float TingHeader = 48;
    // Wide enough for the title and the summary beside it.
    static constexpr float TingMinWidth = 460;
    float _winRight = 0;
    float _winBottom = 0;
    engine::ui::Element* _winPanel = nullptr;
    engine::ui::Text* _winText = nullptr;
    engine::ui::List* _tingList = nullptr;
    engine::ui::List* _settlementList = nullptr;
    std::vector<TingBlock> _ting;
    std::vector<CombatRecord> _reviews;
    std::vector<Player> _overPlayers;
    std::optional<ESWNSet<engine::ui::Element*>> _seats;
    std::optional<ESWNSet<engine::ui::Text*>> _settleNames;
    std::optional<ESWNSet<engine::ui::Text*>> _settleScores;
};

}  // namespace scmj
