#include "bot/BotDriver.h"

#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scope.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controller.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "engine/ui/Text.h"
#include "hud/HudController.h"
#include "model/MJSeatState.h"
#include "net/MajApi.h"
#include "scenes/SeasonScene.h"
#include "scenes/Tip.h"
#include "session/MajService.h"
#include "session/SceneType.h"
#include "table/CameraRayTouch.h"
#include "table/MajBlockScript.h"
#include "table/MajRender.h"
#include "table/TableInvariant.h"
#include "util/FrameRate.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace scmj {
namespace {

// Frame-time pauses: after a press, so the scene can answer; between touches, so each is its own frame.
constexpr double AfterPress = 0.4;
constexpr double BetweenTouches = 0.15;
// How long a button that the touches should bring up may take to show.
constexpr double PressWait = 2.0;
// How long a move may wait for the snapshot that shows it before it is made again.
constexpr double RetryAfter = 4.0;
// After refused balances, before they are asked again.
constexpr double AskAgainAfter = 1.5;

engine::ui::Root& Ui() { return engine::ui::Root::Instance(); }

int64_t BalanceOf(const ExchangeData& balances, int32_t prop) {
    const std::optional<std::string>* amount = prop == static_cast<int32_t>(PropType::Diamond) ? &balances.diamonds
                                               : prop == static_cast<int32_t>(PropType::Coin)  ? &balances.coins
                                                                                               : &balances.beans;
    if (!*amount) return 0;
    try {
        return std::stoll(**amount);
    } catch (const std::exception&) {
        // Beyond 64 bits: more than any limit.
        return (*amount)->empty() || (**amount)[0] == '-' ? 0 : INT64_MAX;
    }
}

template <typename T>
T* FindInScene(engine::Node& node) {
    if (auto* found = node.GetComponent<T>()) return found;
    for (engine::Node& child : node.Children())
        if (auto* found = FindInScene<T>(child)) return found;
    return nullptr;
}

MajBlockScript* FindTile(engine::Node& node, int32_t index) {
    if (auto* block = node.GetComponent<MajBlockScript>(); block && block->index() == index && node.ActiveInHierarchy())
        return block;
    for (engine::Node& child : node.Children())
        if (auto* found = FindTile(child, index)) return found;
    return nullptr;
}

}  // namespace

std::optional<int> BotDriver::AffordableSeason(const std::vector<SeasonModel>& seasons, const ExchangeData& balances) {
    std::optional<int> chosen;
    for (int i = 0; i < static_cast<int>(seasons.size()); ++i) {
        const SeasonModel& season = seasons[i];
        const int64_t balance = BalanceOf(balances, season.propType);
        const bool fits = balance >= season.balanceMin && balance >= season.ticket &&
                          (season.balanceMax <= 0 || balance <= season.balanceMax);
        if (fits && (!chosen || season.balanceMin < seasons[*chosen].balanceMin)) chosen = i;
    }
    return chosen;
}

void BotDriver::Update() {
    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    if (_releasePending) {
        loop.Input().ReleasePointer(loop.Input().PointerPosition());
        _releasePending = false;
        return;
    }
    const int scene = loop.ActiveSceneIndex();
    if (scene != _scene) EnterScene(scene);
    if (loop.Time() - _sceneSince > stallLimit && scene != static_cast<int>(SceneType::Game)) {
        Fail(fmt::format("no way on from scene {} in {} s", scene, stallLimit));
        _sceneSince = loop.Time();
    }
    if (loop.Time() < _nextActionAt) return;
    switch (static_cast<SceneType>(scene)) {
        case SceneType::Hall: InHall(); break;
        case SceneType::SeasonMode: InSeasonList(); break;
        case SceneType::Game: InGame(); break;
        default: break;
    }
}

void BotDriver::EnterScene(int scene) {
    _scene = scene;
    _sceneSince = engine::FrameLoop::Instance().Time();
    // Scene components start in the frame after the load.
    _nextActionAt = _sceneSince + AfterPress;
    _pressedMode = false;
    _joined = false;
    _touches.clear();
    _actedTurn = -1;
    _checkedTurn = -1;
    // A new scene has a table of its own, whose counts start at 0.
    _seenRedraws = 0;
    _seenForced = 0;
    if (scene == static_cast<int>(SceneType::Hall)) {
        _balances.reset();
        _balancesAsked = false;
    }
    engine::Log::Trace("bot: scene {}", scene);
}

bool BotDriver::PressVisible(const std::string& name) {
    auto* button = Ui().FindDescendant<engine::ui::Button>(name);
    if (!button || !button->VisibleInTree() || Ui().IsTapBlocked(*button)) return false;
    engine::Log::Trace("bot: press {}", name);
    button->Click();
    _nextActionAt = engine::FrameLoop::Instance().Time() + AfterPress;
    return true;
}

void BotDriver::InHall() {
    if (!_balancesAsked) {
        _balancesAsked = true;
        // The numbers the hall's balance bar shows.
        engine::Scope::Use use(Lifetime());
        MajApi::GetBalances([this](int32_t code, std::string msg, std::optional<ExchangeData> balances) {
            if (code != 0 || !balances) {
                // The server may be restarting: ask again; a hall that never gets on is a stall.
                engine::Log::Warning("bot: balances refused: {} {}; asking again", code, msg);
                _balancesAsked = false;
                _nextActionAt = engine::FrameLoop::Instance().Time() + AskAgainAfter;
                return;
            }
            _balances = balances;
        });
    }
    if (!_pressedMode && _balances && PressVisible("btnCrazy")) _pressedMode = true;
}

void BotDriver::InSeasonList() {
    if (_joined || (Tip::loadingTips && Tip::loadingTips->Parent())) return;
    engine::Scene* active = engine::FrameLoop::Instance().ActiveScene();
    auto* seasons = active ? FindInScene<SeasonScene>(active->Root()) : nullptr;
    if (!seasons || !seasons->list || seasons->list->NumItems() == 0) return;
    if (!_balances) {
        // Back from a game straight to the list: ask again.
        engine::Scope::Use use(Lifetime());
        _balancesAsked = true;
        MajApi::GetBalances([this](int32_t code, std::string, std::optional<ExchangeData> balances) {
            if (code == 0 && balances) _balances = balances;
        });
        _nextActionAt = engine::FrameLoop::Instance().Time() + AfterPress;
        return;
    }
    const auto chosen = AffordableSeason(seasons->dataArray, *_balances);
    if (!chosen) return Fail("no season the balances afford");
    seasons->list->ScrollToView(*chosen);
    const int child = seasons->list->ItemIndexToChildIndex(*chosen);
    if (child < 0) return;
    if (engine::Log::Tracing()) engine::Log::Trace("bot: join season {}", seasons->dataArray[*chosen].id.value_or(""));
    seasons->list->GetChildAt(child)->Click();
    _joined = true;
    _nextActionAt = engine::FrameLoop::Instance().Time() + AfterPress;
}

bool BotDriver::TouchTile(int32_t index) {
    engine::Scene* active = engine::FrameLoop::Instance().ActiveScene();
    if (!active) return false;
    MajBlockScript* tile = FindTile(active->Root(), index);
    auto* touch = FindInScene<CameraRayTouch>(active->Root());
    engine::Camera* camera = touch && touch->camera ? touch->camera : engine::Camera::Main();
    if (!tile || !camera) return false;
    const glm::vec3 point = camera->WorldToScreenPoint(tile->GetNode().Position());
    if (point.z <= 0) return false;
    engine::Input& input = engine::FrameLoop::Instance().Input();
    input.PressPointer({point.x, point.y});
    _releasePending = true;
    return true;
}

void BotDriver::InGame() {
    auto* hud = engine::FrameLoop::Instance().ActiveScene()
                    ? FindInScene<HudController>(engine::FrameLoop::Instance().ActiveScene()->Root())
                    : nullptr;
    if (hud && hud->c1Ctr) {
        const int page = hud->c1Ctr->SelectedIndex();
        if (page == HudController::PageSettlement) {
            // The page stays up until the next game's scene comes: one count, one press.
            if (!_settled) FinishGame();
            if (_played < games) {
                if (!_restarted && PressVisible("reStart")) _restarted = true;
            } else {
                engine::FrameLoop::Instance().Quit();
            }
            return;
        }
        if (page == HudController::PageRevive) {
            ++_bankruptcies;
            // Now and then the offer is taken; otherwise the player leaves it.
            const bool revive = reviveEvery > 0 && _bankruptcies % reviveEvery == 0;
            if (revive && hud->revivalList && hud->revivalList->NumChildren() > 0) {
                if (auto* row = hud->revivalList->GetChildAt(0)->GetChild<engine::ui::Button>("button")) {
                    row->Click();
                    _nextActionAt = engine::FrameLoop::Instance().Time() + AfterPress;
                    return;
                }
            }
            PressVisible("close");
            return;
        }
    }
    MajService* service = MajService::Instance;
    auto* render = FindInScene<MajRender>(engine::FrameLoop::Instance().ActiveScene()->Root());
    if (!service || !render) return;
    const double now = engine::FrameLoop::Instance().Time();
    if (service->GameId() && _gameId != service->GameId()) {
        _gameId = service->GameId();
        _gameStartedAt = engine::FrameLoop::Instance().RealTime();
        _settled = false;
        _restarted = false;
        _checkedTurn = -1;
        _seenTurn = -1;
        _gameRedraws = _gameForced = _gameDifferences = 0;
        _lastSnapshotAt = now;
    }
    CheckTable(*service, *render);
    if (_gameId && !_settled && now - _lastSnapshotAt > stallLimit) {
        Fail(fmt::format("the game has not moved on in {} s", stallLimit));
        engine::FrameLoop::Instance().Quit();
        return;
    }
    if (!service->curGame()) return;
    const MajGame& game = *service->curGame();
    _lastGame = game;

    if (!_touches.empty()) {
        const int32_t next = _touches.front();
        if (TouchTile(next)) {
            _touches.erase(_touches.begin());
            _nextActionAt = engine::FrameLoop::Instance().Time() + BetweenTouches;
        } else {
            _nextActionAt = engine::FrameLoop::Instance().Time() + AfterPress;
        }
        if (_touches.empty() && !_afterTouches.empty()) {
            // The button shows once the touched tiles make an offered choice.
            _pendingPress = _afterTouches;
            _afterTouches.clear();
            _touchedAt = engine::FrameLoop::Instance().Time();
        }
        return;
    }
    if (!_pendingPress.empty()) {
        if (PressVisible(_pendingPress)) {
            _pendingPress.clear();
        } else if (engine::FrameLoop::Instance().Time() - _touchedAt > PressWait) {
            // The touches did not make the choice (a tile was not selectable then): choose again.
            engine::Log::Trace("bot: {} did not show, choosing again", _pendingPress);
            _pendingPress.clear();
            _actedAt = -RetryAfter;
        }
        return;
    }
    // A person waits for the table to come to rest before choosing: tiles in flight do not take
    // touches yet.
    if (!render->Idle() || FrameRate::IsAnimationRunning()) return;

    const BotMove move = BotPolicy::Choose(game);
    const std::string text = move.ToString();
    if (move.kind == BotMove::Kind::Wait) return;
    // A move whose snapshot has not come after a while did not get through (a touch fell between
    // two snapshots, a button went with a redraw): it is made again from what the table shows now.
    if (game.turn == _actedTurn && text == _actedMove && now - _actedAt < RetryAfter) return;
    switch (move.kind) {
        case BotMove::Kind::Press:
            if (!PressVisible(move.button)) return;
            break;
        case BotMove::Kind::Discard: {
            // Touched once to raise it, once more to discard; once when it is already raised.
            const IMajSelectableBlock* raised = service->selectedItem();
            const int32_t tile = move.tiles.front();
            _touches = raised && raised->index() == tile ? std::vector<int32_t>{tile} : std::vector<int32_t>{tile, tile};
            break;
        }
        case BotMove::Kind::Exchange: {
            // Touches toggle: lower the chosen tiles that do not belong, raise the missing ones.
            const std::vector<int32_t> chosen = service->exchange.Chosen();
            _touches.clear();
            for (int32_t index : chosen)
                if (std::find(move.tiles.begin(), move.tiles.end(), index) == move.tiles.end()) _touches.push_back(index);
            for (int32_t index : move.tiles)
                if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) _touches.push_back(index);
            _afterTouches = "exchange";
            if (_touches.empty()) {
                _pendingPress = "exchange";
                _afterTouches.clear();
                _touchedAt = now;
            }
            break;
        }
        case BotMove::Kind::Wait: return;
    }
    engine::Log::Trace("bot: turn {} {}", game.turn, text);
    _actedTurn = game.turn;
    _actedMove = text;
    _actedAt = now;
}

void BotDriver::CheckTable(const MajService& service, const MajRender& render) {
    // Redraws as they happen; a table whose count went down is a new one.
    const int redraws = render.fullRedraws - (render.fullRedraws < _seenRedraws ? 0 : _seenRedraws);
    const int forced = render.forcedRedraws - (render.forcedRedraws < _seenForced ? 0 : _seenForced);
    _seenRedraws = render.fullRedraws;
    _seenForced = render.forcedRedraws;
    _gameRedraws += redraws;
    _gameForced += forced;
    _redraws += redraws;
    _forcedRedraws += forced;

    const auto& game = service.curGame();
    if (!game) return;
    if (game->turn != _seenTurn) {
        _seenTurn = game->turn;
        _lastSnapshotAt = engine::FrameLoop::Instance().Time();
    }
    if (game->turn == _checkedTurn) return;
    if (!render.Idle() || FrameRate::IsAnimationRunning()) return;
    _checkedTurn = game->turn;
    const engine::Node* hand = render.GetNode().Root().FindDescendant("MajHandPoint0");
    if (!hand || !hand->Parent()) return Fail("the table has no hand of the player");
    auto found = TableInvariant::Check(*game, *hand->Parent());
    if (engine::Scene* scene = engine::FrameLoop::Instance().ActiveScene(); !found && drawnCheck && scene)
        found = drawnCheck(*game, scene->Root());
    if (!found) return;
    ++_differences;
    ++_gameDifferences;
    const std::string line = fmt::format("game {} turn {}: {}", _gameId.value_or("-"), game->turn, *found);
    engine::Log::Warning("bot: difference in {}", line);
    if (onDifference) onDifference(line);
}

void BotDriver::FinishGame() {
    _settled = true;
    ++_played;
    GameResult result;
    result.gameId = _gameId.value_or("");
    result.milliseconds = (engine::FrameLoop::Instance().RealTime() - _gameStartedAt) * 1000.0;
    result.redraws = _gameRedraws;
    result.forcedRedraws = _gameForced;
    result.differences = _gameDifferences;
    // The last snapshot may have come in the frame of the game over, before the driver saw it.
    if (MajService* service = MajService::Instance; service && service->endedGame()) _lastGame = service->endedGame();
    if (_lastGame) {
        result.turns = _lastGame->turn;
        if (_lastGame->tableData && _lastGame->tableData->seats)
            for (const auto& seat : *_lastGame->tableData->seats)
                if (seat.state == MJSeatState::State::Hu) result.winners.push_back(seat.seat);
    }
    // The first row of the settlement page is the player's own.
    if (auto* score = Ui().FindDescendant<engine::ui::Text>("score1")) result.settlement = score->GetText();
    _lastGame.reset();
    _gameId.reset();
    if (onGame) onGame(result);
}

void BotDriver::Fail(const std::string& what) {
    ++_failures;
    const std::string line = fmt::format("scene {} game {} turn {}: {}", _scene, _gameId.value_or("-"),
                                         _lastGame ? _lastGame->turn : -1, what);
    engine::Log::Error("bot: {}", line);
    if (onFailure) onFailure(line);
}

}  // namespace scmj
