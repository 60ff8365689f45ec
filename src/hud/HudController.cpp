/*
 * Shows the state of the table on the HUD panel and turns clicks there into service and API calls.
 * Start wires the elements first; many methods still test their pointers, since wiring can fail
 * partway. The controller c1 selects the play, settlement or revive page, while _phase selects the
 * prompt and is worked out again on each SeatStates. Options shows the buttons for what is
 * offered, onClickItem submits the choice, and the answer either hides the buttons or moves the
 * prompt on. Lists draw from members such as _ting, _reviews and revivelData, which must be filled
 * before SetNumItems is called.
 */
#include "hud/HudController.h"
#include "model/OrEmpty.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Package.h"
#include "model/MajExtensions.h"
#include "net/MajApi.h"
#include "scenes/SettingDialog.h"
#include "scenes/Tip.h"
#include "session/MJSceneManager.h"
#include "session/MajService.h"
#include "session/SceneType.h"
#include "session/Transfer.h"
#include "table/LackingMark.h"
#include "table/MajTileScript.h"
#include "table/TilePool.h"
#include "util/Extensions.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmpxx.h>

#include <algorithm>
#include <bit>

namespace scmj {

namespace {

using engine::ui::Button;
using engine::ui::Element;
using engine::ui::Text;

// These names tie three places together: the buttons in the option list, the calls in Options and
// the tests in onClickItem. hideAllOption hides by this table, so a button left out of it would
// stay visible; the exchange and suit buttons are hidden separately.
constexpr const char* OperationButtons[] = {"show", "pong", "kong", "win", "win_self", "pass", "chow"};

// A value that is none of the four seats gives an empty label.
const char* WindName(MajTablePosition seat) {
    switch (seat) {
        case MajTablePosition::East: return "东";
        case MajTablePosition::South: return "南";
        case MajTablePosition::West: return "西";
        case MajTablePosition::North: return "北";
        default: return "";
    }
}

// Can be null, so callers test the result before using it.
MajService* Service() { return MajService::Instance; }

// The fan a waiting tile scores: its multiple is 2 to the power (fan - 1).
std::string FanText(int64_t pow) {
    // A multiple of 1 reads as 1番 and 8 as 4番, since bit_width(8) is 4. A value such as 6 is no
    // power of two and is shown as 6倍. Zero and negative values are ruled out before the cast to
    // unsigned.
    if (pow > 0 && std::has_single_bit(static_cast<uint64_t>(pow)))
        return fmt::format("{}番", std::bit_width(static_cast<uint64_t>(pow)));
    return fmt::format("{}倍", pow);
}

}  // namespace

// Loads the packages that the picture addresses below refer to: Basic for the player and diamond
// icons, GuanQia for the level picture.
HudController::HudController(engine::ui::Panel* panel, TimerScript* timer) : uiPanel(panel), ts(timer) {
    engine::ui::Package::AddPackage("Basic");
    engine::ui::Package::AddPackage("GuanQia");
}

// Wiring stops at the first failure, but the error is only logged: elements found before it stay
// usable and pointers not reached stay unset.
void HudController::Start() {
    try {
        Wire();
    } catch (const std::exception& error) {
        engine::Log::Error("HudController start: {}", error.what());
    }
}

// Looks up the elements and connects the handlers. It has to run before messages can show anything
// on the panel.
void HudController::Wire() {
    auto& root = uiPanel->Ui();
    view = &root.Require<Element>("main");
    option = &view->Require<engine::ui::List>("option");
    blockCounter = &view->Require<Text>("n5/text");
    revivalList = &view->Require<engine::ui::List>("revive/revivalList");
    _winPanel = &view->Require<Element>("n12");
    _winText = &view->Require<Text>("n12/n17/text");
    _tingList = &view->Require<engine::ui::List>("n12/ting");
    _settlementList = &view->Require<engine::ui::List>("n18/list");
    _promptView = &view->Require<Element>("prompt");
    _promptText = &view->Require<Text>("prompt/text");
    c1Ctr = &view->RequireController("c1");
    c2Ctr = &view->RequireController("c2");
    _seats.emplace(std::vector<Element*>{&view->Require<Element>("A1"), &view->Require<Element>("A2"),
                                         &view->Require<Element>("A3"), &view->Require<Element>("A4")},
                   MajTablePosition::Center);
    // Names and scores are collected in the same order, 1 to 4, as the seat panels A1 to A4, so
    // one seat finds the same place in all three sets.
    std::vector<Text*> names, scores;
    for (int i = 1; i <= 4; ++i) {
        names.push_back(&view->Require<Text>("n18/name" + std::to_string(i)));
        scores.push_back(&view->Require<Text>("n18/score" + std::to_string(i)));
    }
    _settleNames.emplace(std::move(names), MajTablePosition::Center);
    _settleScores.emplace(std::move(scores), MajTablePosition::Center);

    // Handlers are added under this component's lifetime, so a click cannot reach the controller
    // after it is gone.
    auto& scope = Lifetime();
    option->onClickItem.Add(scope, [this](Element& item) { onClickItem(item); });
    view->Require<Button>("back").onClick.Add(scope, [this](Element&) { onBack(); });
    // Returns c2 to page 0; OnGameOver sets it to 1 when the results come in.
    view->Require<Element>("n18/frame").onClick.Add(scope, [this](Element&) { c2Ctr->SetSelectedIndex(0); });
    view->Require<Button>("reStart").onClick.Add(scope, [](Element&) {
        engine::Log::Trace("HudController reStart");
        // Waits for the socket and joins the next match; nobody waits for it here.
        if (Service()) engine::Spawn(Service()->Ready());
    });
    view->Require<Button>("backHall").onClick.Add(
        scope, [](Element&) { MJSceneManager::Scene::Open(SceneType::Hall); });
    view->Require<Button>("settingBtn").onClick.Add(scope,
                                                    [](Element&) { std::make_shared<SettingDialog>()->Show(); });
    view->Require<Button>("revive/close").onClick.Add(scope, [this](Element&) { onRevivalClose(); });
    // The renderers are in place before any SetNumItems call, which is what fills these lists.
    revivalList->itemRenderer = [this](int index, Element& item) { RenderRevivalListItem(index, item); };
    _settlementList->itemRenderer = [this](int index, Element& row) { RenderSettlementRow(index, row); };
    _tingList->itemRenderer = [this](int index, Element& item) { RenderTingTile(index, item); };

    // The level is read once, here; a later change of curGuanqia does not alter the picture.
    view->Require<engine::ui::Loader>("guanqia")
        .SetUrl(fmt::format("ui://GuanQia/img_guanqia_{0}", Transfer::instance().curGuanqia));
}

// Brings the panel back to the play page and removes what the last game left on it. Without both
// controllers nothing is reset.
void HudController::OnGameStart() {
    if (!c1Ctr || !c2Ctr) {
        engine::Log::Error("c1 is null");
        return;
    }
    c1Ctr->SetSelectedIndex(PagePlay);
    c2Ctr->SetSelectedIndex(0);
    // Suit badges and turn marks are hidden until the next SeatStates call says which of them
    // apply.
    if (_seats)
        _seats->ForEach([](MajTablePosition, Element* panel) {
            panel->Require<Element>("lack").SetVisible(false);
            panel->Require<Element>("turn").SetVisible(false);
        });
    _phase = Phase::None;
    ShowPrompt();
    // The match may be known before the game starts; its players are then shown at once. Otherwise
    // the seats keep their text until OnMatchSuccess or a balance update.
    if (const auto& match = Transfer::instance().matchData) OnMatchSuccess(*match);
}

// Reduces each player to a seat and a balance and leaves the drawing to OnBalanceUpdate, so seats
// look the same whichever message brought the figures.
void HudController::OnMatchSuccess(const NMatchSuccess& data) {
    if (engine::Log::Tracing()) engine::Log::Trace("HudController OnMatchSuccess: {}", data.ToString());
    std::vector<MajSeatBalance> balances;
    for (const auto& player : OrEmpty(data.players)) {
        if (engine::Log::Tracing()) engine::Log::Trace("HudController player: {}", player.ToString());
        MajSeatBalance balance;
        balance.seat = player.seat;
        balance.balance = player.balance;
        balances.push_back(std::move(balance));
    }
    OnBalanceUpdate(balances);
}

// The own seat is tested first, so the local player reads 我 even when a nickname is known. A seat
// without a player, user or nickname gives an empty string.
std::string HudController::SeatName(MajTablePosition seat) const {
    if (Service() && seat == Service()->playerPosition()) return "我";
    if (Service()) {
        if (auto player = Service()->GetPlayer(seat); player && player->user && player->user->nickname)
            return *player->user->nickname;
    }
    return "";
}

// Updates only the seats in the list. Each entry has its own try block, so one with a bad seat or
// figure is logged and the others are still drawn.
void HudController::OnBalanceUpdate(const std::vector<MajSeatBalance>& balances) {
    if (!_seats) return;
    const auto& game = Service() ? Service()->curGame() : std::nullopt;
    for (const auto& entry : balances) {
        try {
            Element* panel = _seats->Of(entry.seat);
            // The balance is a decimal string of any length, hence the big integer. BalanceBase is
            // taken off before display: BalanceBase + 250 shows 250, and a smaller balance shows
            // as negative. An absent balance keeps the old figure while name and icon are still
            // refreshed; an invalid one throws before either is touched.
            if (entry.balance) {
                mpz_class amount;
                if (amount.set_str(*entry.balance, 10) != 0) throw std::invalid_argument("balance " + *entry.balance);
                amount -= mpz_class(BalanceBase);
                panel->Require<Text>("text").SetText(amount.get_str());
            }
            panel->Require<Text>("name").SetText(SeatName(entry.seat));
            // Anyone not known to be a woman gets the "m" icon, including a seat whose player is
            // missing.
            bool woman = false;
            if (Service()) {
                auto player = Service()->GetPlayer(entry.seat);
                woman = player && player->user && player->user->gender == UserGender::Woman;
            }
            panel->Require<engine::ui::Loader>("img").SetUrl(std::string("ui://Basic/img_icon_") + (woman ? "w" : "m"));
            // Without a current game or its table data no seat carries the dealer mark.
            panel->Require<Element>("dealer").SetVisible(game && game->tableData &&
                                                        game->tableData->dealerPosition == entry.seat);
        } catch (const std::exception& error) {
            engine::Log::Error("HudController OnBalanceUpdate {}: {}", entry.ToString(), error.what());
        }
    }
}

// Only finished charges change a balance here. A loss counts only for the local player's seat;
// other actions and other players' losses are ignored.
void HudController::OnGameFundState(const std::optional<NFundUpdate>& data) {
    std::vector<MajSeatBalance> balances;
    bool lost = false;
    if (data) {
        for (const auto& fund : OrEmpty(data->funds)) {
            if (engine::Log::Tracing()) engine::Log::Trace("HudController fund: {}", fund.ToString());
            if (fund.action == SeatFundMsg::Action::ChargeDone) {
                MajSeatBalance balance;
                balance.seat = fund.seat;
                balance.balance = fund.balance;
                balances.push_back(std::move(balance));
            } else if (fund.action == SeatFundMsg::Action::Lose && Service() &&
                       fund.seat == Service()->playerPosition()) {
                lost = true;
            }
        }
    }
    OnBalanceUpdate(balances);
    // Losing closes whatever page is open, such as the revive offers, and returns to the table.
    if (lost && c1Ctr) c1Ctr->SetSelectedIndex(PagePlay);
}

// Shows which tiles would complete the hand, or hides the panel when there is no such state.
void HudController::WinState(const std::optional<scmj::WinState>& state) {
    if (!_winPanel) return;
    if (!state) {
        _winPanel->SetVisible(false);
        return;
    }
    // The server's figures go to the trace log; the player reads them as tiles, counts and fan.
    if (engine::Log::Tracing()) engine::Log::Trace("HudController WinState: {}", state->ToString());
    // Stored before LayOutTing, which takes its count from it, and before the list is drawn, since
    // RenderTingTile reads the same vector.
    _ting = OrEmpty(state->ting);
    std::string summary = fmt::format("共剩{}张 · 最高{}", state->winBlockCount, FanText(state->rate));
    // An absent, empty or "0" amount is left out of the summary rather than shown as nothing to
    // win.
    if (state->amount && !state->amount->empty() && *state->amount != "0")
        summary += " · 可赢" + Extensions::ToDisplayString(*state->amount, 2);
    _winText->SetText(std::move(summary));
    LayOutTing();
    _winPanel->SetVisible(true);
}

// Sizes the waiting-tile panel to its content while its lower right corner stays put.
void HudController::LayOutTing() {
    // Up to TingColumns tiles a row; the panel grows up and to the left from its lower right
    // corner, which sits right of the player's hand and above the operation buttons.
    const int count = static_cast<int>(_ting.size());
    // With no tiles the panel still gets one column and one row, so its size never collapses.
    const int columns = std::clamp(count, 1, TingColumns);
    // Division rounded up: TingColumns tiles fit in one row, and one more gives 2 * TingColumns /
    // TingColumns, which is two.
    const int rows = std::max(1, (count + TingColumns - 1) / TingColumns);
    // There is one gap fewer than there are columns. The minimum width keeps room for the summary
    // line when only a few tiles are shown.
    const float width = std::max(TingMinWidth, 2 * TingPadding + columns * TingItemWidth + (columns - 1) * TingGap);
    const float height = TingHeader + rows * TingItemHeight + (rows - 1) * TingGap + TingPadding;
    // The corner is taken from the panel's original layout the first time, zero meaning not yet
    // taken. Later calls reuse it, so repeated resizing cannot make the panel drift.
    if (_winRight == 0) {
        _winRight = _winPanel->X() + _winPanel->Width();
        _winBottom = _winPanel->Y() + _winPanel->Height();
    }
    _winPanel->SetSize(width, height);
    _winPanel->SetPosition(_winRight - width, _winBottom - height);
    // Background and summary are optional, so they are looked up with GetChild and skipped when
    // missing.
    if (auto* bg = _winPanel->GetChild("bg")) bg->SetSize(width, height);
    if (auto* summary = _winPanel->GetChild("n17")) {
        // The summary runs from its own left edge to the padding on the right, and its text
        // follows the same width.
        summary->SetWidth(width - summary->X() - TingPadding);
        _winText->SetWidth(summary->Width());
    }
    _tingList->SetSize(width - 2 * TingPadding, height - TingHeader - TingPadding);
    _tingList->SetNumItems(count);
}

// Brings suit badges, turn marks, the marks on the player's own tiles and the prompt in line with
// the game's state.
void HudController::SeatStates(const MajGame& game) {
    if (!_seats) return;
    // Stands in for an absent seat list, so the code below can use one reference and simply finds
    // no seats.
    static const std::vector<MJSeatState> none;
    const auto& states = game.tableData && game.tableData->seats ? *game.tableData->seats : none;
    const auto offered = [&game](MajOperation op) {
        return std::any_of(OrEmpty(game.options).begin(), OrEmpty(game.options).end(),
                           [op](const MajOption& option) { return option.op == op; });
    };
    const auto anySeat = [&states](MJSeatState::State state) {
        return std::any_of(states.begin(), states.end(), [state](const MJSeatState& seat) { return seat.state == state; });
    };
    const std::optional<MajSet> ownLack = LackingMark::SuitOf(game, game.playerPosition);
    for (const MJSeatState& state : states) {
        try {
            Element* panel = _seats->Of(state.seat);
            auto& badge = panel->Require<engine::ui::Loader>("lack");
            badge.SetVisible(state.lacking != MJSeatState::Lack::None);
            if (state.lacking != MJSeatState::Lack::None) {
                // A lacking value is one higher than its suit: a value of 2 becomes suit 1 and the
                // picture img_lack_1. None has no suit and is excluded before the subtraction.
                const MajSet suit = static_cast<MajSet>(static_cast<int32_t>(state.lacking) - 1);
                badge.SetUrl(fmt::format("ui://Game/img_lack_{}", static_cast<int32_t>(suit)));
            }
        } catch (const std::exception& error) {
            engine::Log::Error("HudController SeatStates {}: {}", state.ToString(), error.what());
        }
    }
    // Every seat is set, not just the one on turn, so the previous seat's mark disappears in the
    // same pass.
    _seats->ForEach([&game](MajTablePosition seat, Element* panel) {
        panel->Require<Element>("turn").SetVisible(seat == game.onTurn);
    });
    MarkLackingTiles(ownLack);

    // What the player is asked to do comes before what others are still doing. While the exchange
    // is offered to the player, other seats may be exchanging as well, and the prompt must then
    // ask for tiles rather than say to wait. When nothing matches, the prompt is cleared.
    if (offered(MajOperation::Exchange)) _phase = Phase::Exchange;
    else if (anySeat(MJSeatState::State::Exchanging)) _phase = Phase::ExchangeWait;
    else if (offered(MajOperation::Lacking)) _phase = Phase::Lacking;
    else if (anySeat(MJSeatState::State::Lacking)) _phase = Phase::LackingWait;
    else _phase = Phase::None;
    ShowPrompt();
}

// Rewrites the prompt only when the timer shows another second, not on each update. The waiting
// prompts contain no countdown and need no refresh.
void HudController::Update() {
    if ((_phase == Phase::Exchange || _phase == Phase::Lacking) && ts && ts->time() != _promptSeconds) ShowPrompt();
}

// Records the second being shown, which Update compares with the timer. The text is kept in
// _prompt even before the view is wired; without a timer the countdown reads 0 and is not
// refreshed.
void HudController::ShowPrompt() {
    _promptSeconds = ts ? ts->time() : 0;
    switch (_phase) {
        case Phase::Exchange:
            _prompt = fmt::format("请选择三张同一花色的牌换出 · 还剩{}秒", _promptSeconds);
            break;
        case Phase::Lacking:
            _prompt = fmt::format("请定缺：选一门花色，本局打掉它 · 还剩{}秒", _promptSeconds);
            break;
        case Phase::ExchangeWait: _prompt = "等待其他玩家选牌换三张…"; break;
        case Phase::LackingWait: _prompt = "等待其他玩家定缺…"; break;
        case Phase::None: _prompt.clear(); break;
    }
    if (!_promptView) return;
    _promptText->SetText(_prompt);
    _promptView->SetVisible(!_prompt.empty());
}

// The pool holds tiles of all seats and states, so only tiles in the local player's hand are
// painted. An empty suit is passed on too, so this also runs before a suit is chosen. Tiles
// created later get their mark in RenderPlayerHandsScriptX::CreateTile.
void HudController::MarkLackingTiles(std::optional<MajSet> suit) {
    TilePool* pool = TilePool::Instance;
    MajService* service = Service();
    if (!pool || !service) return;
    for (const auto& handle : pool->ModelHolder) {
        engine::Node* model = handle.Get();
        const auto* tile = model ? model->GetComponent<MajTileScript>() : nullptr;
        if (tile && tile->Data.state == MajState::Hand && tile->Data.owner == service->playerPosition())
            LackingMark::Paint(*model, tile->Data, suit);
    }
}

// Places tiles row by row: index TingColumns is back in column 0, one row down. An index beyond
// the current tiles is ignored, as _ting may have become shorter.
void HudController::RenderTingTile(int index, Element& item) {
    if (index < 0 || index >= static_cast<int>(_ting.size())) return;
    const TingBlock& ting = _ting[static_cast<size_t>(index)];
    item.SetPosition(static_cast<float>(index % TingColumns) * (TingItemWidth + TingGap),
                     static_cast<float>(index / TingColumns) * (TingItemHeight + TingGap));
    item.Require<engine::ui::Loader>("tile").SetUrl(fmt::format("ui://Game/img_tile_{}", ting.id));
    item.Require<Text>("remain").SetText(fmt::format("剩{}张", ting.remain));
    item.Require<Text>("fan").SetText(FanText(ting.pow));
}

// Shows a button for each operation offered. Discards are made on the tiles themselves, so they
// are only counted for the log.
void HudController::Options(const std::optional<std::vector<MajOption>>& options) {
    std::vector<MajOption> others;
    int discards = 0;
    for (const auto& offered : OrEmpty(options)) {
        if (offered.op == MajOperation::Discard) {
            ++discards;
        } else {
            others.push_back(offered);
        }
    }
    if (engine::Log::Tracing()) engine::Log::Trace("HudController Options: discard={}, others={}", discards, MajExtensions::ToListString(others));
    // Runs even when nothing else is offered, so buttons of the previous offer disappear. It
    // clears the claim mark too and therefore has to come before Show.
    hideAllOption();
    if (others.empty()) return;
    _claimMark.Show(others);
    for (const auto& offered : others) {
        const auto code = static_cast<int32_t>(offered.op);
        const auto win = static_cast<int32_t>(MajOperation::Win);
        // The suit is read from the first tile of the offer, and an offer without tiles is skipped
        // because it names no suit.
        if (offered.op == MajOperation::Lacking) {
            // One button per offered suit, so the player sees what is asked and chooses.
            if (!offered.blocks || offered.blocks->empty()) continue;
            const MajSet suit = MajExtensions::ToMajSet(offered.blocks->front().id);
            for (const auto& [name, set] : LackButtons)
                if (set == suit) showOption(name);
        } else if ((code & win) == win) {
            // Any operation whose code contains all the bits of Win counts as a win, self-drawn
            // ones included. The exact operation is kept because both win buttons submit winop,
            // not the plain Win.
            winop = offered.op;
            showOption(offered.op == MajOperation::SelfDrawn ? "win_self" : "win");
        } else if (offered.op == MajOperation::Pass) {
            showOption("pass");
        } else if (offered.op == MajOperation::Chow) {
            showOption("chow");
        } else if (offered.op == MajOperation::Pong) {
            showOption("pong");
        } else if (offered.op == MajOperation::Kong) {
            showOption("kong");
        } else if (offered.op == MajOperation::ShowBlock) {
            showOption("show");
        }
    }
    // The exchange button follows the player's choice of three tiles.
    if (MajService* service = Service()) {
        // Connected again on each offer and bound to this component's lifetime. The handler
        // reports later changes only, so a choice that is already complete has to be looked up
        // right after.
        service->exchange.onMatchChange = Lifetime().Bind(
            [this](const std::optional<MajOption>& match) { ExchangeMatch(match); });
        if (service->exchange.Matching()) showOption("exchange");
    }
    if (option) option->SetVisible(true);
}

// Follows the selection: the button appears once the chosen tiles form an exchange and goes away
// when they no longer do.
void HudController::ExchangeMatch(const std::optional<MajOption>& match) {
    if (!match) {
        hideOption("exchange");
        return;
    }
    showOption("exchange");
    if (option) option->SetVisible(true);
}

// Also takes back the ShowBlock flag, so a reveal switched on for one offer does not carry over to
// the next. The list itself stays as it is; only its buttons are hidden.
void HudController::hideAllOption() {
    if (Service()) Service()->ShowBlock = false;
    _claimMark.Clear();
    for (const char* name : OperationButtons) hideOption(name);
    for (const auto& [name, set] : LackButtons) hideOption(name);
    hideOption("exchange");
}

// Unselects the button as well. "show" is a toggle, and a leftover selected state would disagree
// with the flag that hideAllOption has just cleared. A name without a button is ignored.
void HudController::showOption(const std::string& name) {
    if (!option) return;
    if (auto* button = option->GetChild<Button>(name)) {
        button->SetVisible(true);
        button->SetSelected(false);
    }
}

void HudController::hideOption(const std::string& name) {
    if (!option) return;
    if (auto* button = option->GetChild(name)) button->SetVisible(false);
}

// An accepted choice changes nothing here. The callback is bound to the lifetime because the
// answer can arrive after the HUD is gone.
std::function<void(const SubmitOptionResp&)> HudController::HideWhenRefused() {
    return Lifetime().Bind([this](const SubmitOptionResp& answer) {
        if (!answer.success) hideAllOption();
    });
}

// Used where an accepted choice is followed by a wait for the other players. The waiting phase set
// here lasts until the next SeatStates works it out again.
std::function<void(const SubmitOptionResp&)> HudController::AfterChoice(Phase waiting) {
    return Lifetime().Bind([this, waiting](const SubmitOptionResp& answer) {
        if (!answer.success) {
            hideAllOption();
            return;
        }
        // The choice is made: until the table moves on, the others are still choosing.
        _phase = waiting;
        ShowPrompt();
    });
}

// Maps a button's name to the operation to submit. A name that is not listed and matches no suit
// does nothing.
void HudController::onClickItem(Element& item) {
    const std::string& name = item.Name();
    engine::Log::Trace("HudController onClickItem: {}", name);
    MajService* service = Service();
    if (!service) return;
    if (name == "show") {
        // Submits nothing: the toggle only sets a flag on the service.
        if (auto* button = item.As<Button>()) service->ShowBlock = button->Selected();
    } else if (name == "pong") {
        service->SubmitOptionOf(MajOperation::Pong, HideWhenRefused());
    } else if (name == "kong") {
        service->SubmitOptionOf(MajOperation::Kong, HideWhenRefused());
    } else if (name == "win" || name == "win_self") {
        // winop was set by Options when it showed the button, so the operation submitted is the
        // one that was offered.
        service->SubmitOptionOf(winop, HideWhenRefused());
    } else if (name == "pass") {
        service->SubmitOptionOf(MajOperation::Pass, HideWhenRefused());
    } else if (name == "exchange") {
        // The selection can have changed since the button appeared, so the match is read again and
        // nothing is sent without one.
        if (const auto& match = service->exchange.Matching()) service->SubmitOption(*match, AfterChoice(Phase::ExchangeWait));
    } else {
        for (const auto& [lack, set] : LackButtons)
            if (name == lack) service->SelectLacking(set, AfterChoice(Phase::LackingWait));
    }
}

// A game id means a match is still running; the player is then told so and stays at the table.
void HudController::onBack() {
    if (Service() && Service()->GameId()) {
        Tip::ShowText("对局进行中，不可退出");
        return;
    }
    MJSceneManager::Scene::Open(SceneType::Hall);
}

// Fills the settlement page and switches to it at the end, so it appears with its content in
// place. Prompt, waiting tiles and turn marks belong to play and are removed first.
void HudController::OnGameOver(const GameOver& data) {
    if (!c1Ctr || !c2Ctr) return;
    c2Ctr->SetSelectedIndex(1);
    _phase = Phase::None;
    ShowPrompt();
    if (_winPanel) _winPanel->SetVisible(false);
    if (_seats) _seats->ForEach([](MajTablePosition, Element* panel) { panel->Require<Element>("turn").SetVisible(false); });
    for (const auto& player : OrEmpty(data.players)) {
        try {
            // Names come from the result message itself and not from the service; only the own
            // seat is replaced by 我.
            std::string name = Service() && player.seat == Service()->playerPosition()
                                   ? "我"
                                   : (player.user ? player.user->nickname.value_or("") : "");
            _settleNames->Of(player.seat)->SetText(std::move(name));
        } catch (const std::exception& error) {
            engine::Log::Error("HudController OnGameOver {}: {}", player.ToString(), error.what());
        }
    }
    // Both lists are kept because the rows are drawn from them: _reviews supplies the figures and
    // _overPlayers the names the service cannot give.
    _overPlayers = OrEmpty(data.players);
    _reviews = OrEmpty(data.reviews);
    for (const auto& review : _reviews) {
        try {
            // A missing settlement counts as 0. The try block keeps one bad entry from stopping
            // the other scores.
            _settleScores->Of(review.seat)->SetText(Extensions::ToDisplayString(review.settle.value_or("0"), 2) + "分");
        } catch (const std::exception& error) {
            engine::Log::Error("HudController OnGameOver {}: {}", review.ToString(), error.what());
        }
    }
    _settlementList->SetNumItems(static_cast<int>(_reviews.size()));
    c1Ctr->SetSelectedIndex(PageSettlement);
}

// Draws one player's line of the settlement. A best rate of 0 means no win, which hides the win
// icon and, in RenderWinningHand, the tiles.
void HudController::RenderSettlementRow(int index, Element& row) {
    if (index < 0 || index >= static_cast<int>(_reviews.size())) return;
    const CombatRecord& review = _reviews[static_cast<size_t>(index)];
    row.Require<Text>("me").SetText(WindName(review.seat));
    row.Require<Element>("huicon").SetVisible(review.maxComboRate != 0);
    row.Require<Text>("fan").SetText(review.maxComboName && !review.maxComboName->empty()
                                         ? *review.maxComboName + std::to_string(review.maxComboRate) + "番"
                                         : "");
    // The three kinds of kong are counted together but score 3, 6 and 1 each. One kongCount, one
    // anKongCount and two dianKongCount give 4次 and 3 + 6 + 2 = 11分.
    row.Require<Text>("fen1").SetText(std::to_string(review.kongCount + review.anKongCount + review.dianKongCount) +
                                      "次");
    row.Require<Text>("fen2").SetText(
        std::to_string(review.kongCount * 3 + review.anKongCount * 6 + review.dianKongCount * 1) + "分");
    RenderWinningHand(review, row);
    std::string name = SeatName(review.seat);
    // Falls back to the players of the result message when the service has no name for the seat.
    if (name.empty()) {
        for (const auto& player : _overPlayers)
            if (player.seat == review.seat && player.user) name = player.user->nickname.value_or("");
    }
    row.Require<Text>("name1").SetText(name);
}

void HudController::RenderWinningHand(const CombatRecord& review, Element& row) {
    // A winner's row shows the hand it ended with (melds, the concealed tiles, then the tiles won)
    // and the names of its best win's patterns; other rows keep to one line.
    const bool won = review.maxComboRate != 0;
    auto& hand = row.Require<engine::ui::List>("hand");
    auto& combos = row.Require<Text>("combos");
    // Set in both cases and not just for a win, so a row that is drawn again loses what it showed
    // before.
    hand.SetVisible(won);
    combos.SetVisible(won);
    row.SetHeight(won ? SettleRowHeight : SettleLineHeight);
    if (!won) return;
    std::vector<MajBlock> melds, held, wins;
    // Tiles in any other state are left out of the row.
    for (const MajBlock& block : OrEmpty(review.blocks)) {
        if (block.state == MajState::Hand) held.push_back(block);
        else if (block.state == MajState::Win) wins.push_back(block);
        else if (block.state == MajState::Pong || block.state == MajState::Kong || block.state == MajState::Chow)
            melds.push_back(block);
    }
    const auto byFace = [](const MajBlock& a, const MajBlock& b) { return a.id < b.id; };
    // The stable sort keeps melded tiles of one face in the order they were sent. Won tiles are
    // not sorted at all and keep their order.
    std::stable_sort(melds.begin(), melds.end(), byFace);
    std::sort(held.begin(), held.end(), byFace);
    // Shared with the renderer below, which the list may call after this method has returned and
    // its local vectors are gone.
    auto places = std::make_shared<std::vector<std::pair<float, int32_t>>>();
    float x = 0;
    for (const auto* group : {&melds, &held, &wins}) {
        if (group->empty()) continue;
        // The gap goes only between groups that hold tiles. After three melded tiles the first
        // concealed one stands at 3 * HandTileStep + HandGroupGap; with no melds it stands at 0.
        if (x > 0) x += HandGroupGap;
        for (const MajBlock& block : *group) {
            places->emplace_back(x, block.id);
            x += HandTileStep;
        }
    }
    hand.itemRenderer = [places](int index, Element& item) {
        if (index < 0 || index >= static_cast<int>(places->size())) return;
        item.SetPosition((*places)[static_cast<size_t>(index)].first, 0);
        item.Require<engine::ui::Loader>("tile").SetUrl(
            fmt::format("ui://Game/img_tile_{}", (*places)[static_cast<size_t>(index)].second));
    };
    hand.SetNumItems(static_cast<int>(places->size()));
    combos.SetText(review.maxCombos ? fmt::format("{}", fmt::join(*review.maxCombos, "、")) : std::string());
}

void HudController::BlockCount(const std::string& text) {
    if (blockCounter) blockCounter->SetText(text);
}

void HudController::ChangeC1Ctr(int page) {
    if (c1Ctr) c1Ctr->SetSelectedIndex(page);
}

// Fetches the revive offers and opens their page only once they have arrived. The message is
// stored before the early return, because choosing or closing an offer later needs its turn
// number. The count is only logged.
void HudController::OnBankrupt(const NBankrupt& data, int count) {
    if (engine::Log::Tracing()) engine::Log::Trace("HudController OnBankrupt: {}, count={}", data.ToString(), count);
    bankrupt = data;
    MajService* service = Service();
    if (!service || !service->GameId()) return;
    MajApi::GetReviewData(*service->GameId(), data.turn, [this](int32_t code, std::string msg,
                                                                std::optional<ReviveData> offers) {
        // Without offers the player stays on the current page.
        if (code != 0 || !offers) {
            engine::Log::Warning("GetReviewData: {} {}", code, msg);
            return;
        }
        // Filled before SetNumItems, since the row renderer reads it.
        revivelData = OrEmpty(offers->item);
        revivalList->SetNumItems(static_cast<int>(revivelData.size()));
        ChangeC1Ctr(PageRevive);
    });
}

// Draws one offer, which is either a paid top-up or an exchange of diamonds for game beans.
void HudController::RenderRevivalListItem(int index, Element& item) {
    if (index < 0 || index >= static_cast<int>(revivelData.size())) return;
    const ReviveItem& offer = revivelData[static_cast<size_t>(index)];
    // A missing exchange becomes a default one, so the code below can read its figures without a
    // test.
    const Exchange exchange = offer.exchange.value_or(Exchange{});
    if (offer.recharge) {
        // A paid top-up: its diamonds are exchanged at once.
        item.Require<Text>("title").SetText(fmt::format("充值{}元 得{}钻石", offer.recharge->price,
                                                        offer.recharge->amount + offer.recharge->present));
    } else {
        item.Require<Text>("title").SetText(Extensions::ToDisplayString(std::to_string(exchange.got), 2) + "游戏豆");
    }
    auto& button = item.Require<Button>("button");
    if (offer.recharge) {
        button.SetTitle(fmt::format(R"(<font size="24">{}元 复活</font>)", offer.recharge->price));
    } else {
        button.SetTitle(fmt::format(R"(<font size="24">{}</font><img src="ui://Basic/img_icon_diamond" )"
                                    R"(width="19" height="16"/><font size="24">复活</font>)",
                                    exchange.pay));
    }
    // The row number travels with the button and is read at the click. Set is used in place of
    // Add, so drawing a row again does not pile up handlers that would each start a purchase.
    button.data = index;
    button.onClick.Set(Lifetime(), [this](Element& pressed) {
        if (const int* row = std::any_cast<int>(&pressed.data)) RevivalItemBtnAction(*row);
    });
}

// Carries out the chosen offer. A top-up creates an order, pays it and then returns to the game;
// an exchange needs one call before returning. Each step starts only when the one before has
// succeeded, so a failure leaves the revive page open.
void HudController::RevivalItemBtnAction(int index) {
    engine::Log::Trace("RevivalItemBtnAction: {}", index);
    if (index < 0 || index >= static_cast<int>(revivelData.size()) || !bankrupt) return;
    MajService* service = Service();
    if (!service || !service->GameId()) return;
    // Game id and turn are copied because the replies come later, when the service or the stored
    // bankruptcy may already hold other values.
    const std::string gameId = *service->GameId();
    const int32_t turn = bankrupt->turn;
    // Last step of both ways. The page changes only after the server has agreed to the return.
    auto backToGame = [this, gameId, turn] {
        MajApi::GetReviewBackGame(gameId, turn, [this](int32_t code, std::string, std::optional<Empty>) {
            if (code == 0) ChangeC1Ctr(PagePlay);
        });
    };
    const ReviveItem& offer = revivelData[static_cast<size_t>(index)];
    if (offer.recharge) {
        MajApi::CreateOrder("mock", "revive-packet", offer.recharge->sku.value_or(""), turn,
                            [turn, backToGame](int32_t code, std::string, std::optional<OrderData> order) {
                                if (code != 0 || !order || !order->orderId) return;
                                MajApi::PayOrder(*order->orderId, turn,
                                                 [backToGame](int32_t paid, std::string, std::optional<PayData>) {
                                                     if (paid == 0) backToGame();
                                                 });
                            });
    } else {
        MajApi::ReviveExchange(gameId, turn, offer.exchange.value_or(Exchange{}).pay,
                               [backToGame](int32_t code, std::string, std::optional<ExchangeData>) {
                                   if (code == 0) backToGame();
                               });
    }
}

// Declines the offers. The page closes at once, and the server is told without waiting for its
// answer; with no game or no bankruptcy on record only the page changes.
void HudController::onRevivalClose() {
    ChangeC1Ctr(PagePlay);
    MajService* service = Service();
    if (service && service->GameId() && bankrupt) {
        MajApi::GetReviewBackGame(*service->GameId(), bankrupt->turn,
                                  [](int32_t, std::string, std::optional<Empty>) {});
    }
}

}  // namespace scmj
