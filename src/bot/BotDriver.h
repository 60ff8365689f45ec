#pragma once
// Drives the whole client the way a person does, for `scmj bot`: it watches which scene is up and
// acts only through what the screen offers: presses of interface elements by name (the hall's
// season mode, a season row it can afford, the option buttons, restart on the settlement page,
// a revive row after a bankruptcy) and touches of tile models through the table camera (select,
// then touch again to discard; three touches and the exchange button for an exchange). The moves
// come from BotPolicy. One per client process, on a node of the process root.
#include "bot/BotPolicy.h"
#include "engine/Component.h"
#include "model/MajGame.h"
#include "wire/Records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace scmj {

class MajRender;
class MajService;

class BotDriver : public engine::Component {
public:
    struct GameResult {
        std::string gameId;
        int32_t turns = 0;
        // The seats that won, in the order they won.
        std::vector<MajTablePosition> winners;
        // The player's own settlement of the game, as the server gave it.
        std::string settlement;
        double milliseconds = 0;
        // Full redraws of the table in this game, and those of them a skipped turn forced.
        int redraws = 0;
        int forcedRedraws = 0;
        // Snapshots after which the table did not show what they hold.
        int differences = 0;
    };

    // Games to play before the driver stops the loop.
    int games = 1;
    // Every how many bankruptcies the driver revives through the offer (0: never).
    int reviveEvery = 3;
    // Frame-time seconds a scene may pass without the driver getting anywhere, and a game without
    // a new snapshot.
    double stallLimit = 120;

    // Called after each finished game, and for a failure (the scene, the game id and turn, what went wrong).
    std::function<void(const GameResult&)> onGame;
    std::function<void(const std::string&)> onFailure;
    // Called for a table that does not show its snapshot (the game id, the turn, what differed).
    std::function<void(const std::string&)> onDifference;
    // When set, the table as drawn is checked too, after the table invariant (DrawnTable and the
    // offscreen renderer's pixels): the difference in words, or nothing.
    std::function<std::optional<std::string>(const MajGame& game, engine::Node& scene)> drawnCheck;

    int Played() const { return _played; }
    int Failures() const { return _failures; }
    // Over all games: snapshots the table did not show, full redraws, and those a skipped turn forced.
    int Differences() const { return _differences; }
    int Redraws() const { return _redraws; }
    int ForcedRedraws() const { return _forcedRedraws; }

    // The season of `seasons` the balances afford: of those whose range holds the balance of their
    // currency, the one of the lowest stakes, so a long run goes bankrupt least; absent when none does.
    static std::optional<int> AffordableSeason(const std::vector<SeasonModel>& seasons, const ExchangeData& balances);

protected:
    void Update() override;

private:
    void EnterScene(int scene);
    void InHall();
    void InSeasonList();
    void InGame();
    bool PressVisible(const std::string& name);
    // Presses and releases the pointer on the tile's model; false when the model is not on screen.
    bool TouchTile(int32_t index);
    void Fail(const std::string& what);
    void FinishGame();
    // Runs the table invariant once per snapshot, when the table is still, and follows the
    // redraws of the game's table.
    void CheckTable(const MajService& service, const MajRender& render);

    int _scene = -1;
    double _sceneSince = 0;
    double _nextActionAt = 0;
    bool _pressedMode = false;
    bool _joined = false;
    std::optional<ExchangeData> _balances;
    bool _balancesAsked = false;
    // The turn and the move last made on it, so a move is made once per snapshot.
    int32_t _actedTurn = -1;
    std::string _actedMove;
    double _actedAt = 0;
    // Touches still to make (a discard is two touches of one tile; an exchange three tiles).
    std::vector<int32_t> _touches;
    std::string _afterTouches;
    bool _releasePending = false;
    int _played = 0;
    int _failures = 0;
    int _bankruptcies = 0;
    bool _settled = false;
    bool _restarted = false;
    double _gameStartedAt = 0;
    std::optional<std::string> _gameId;
    std::optional<MajGame> _lastGame;
    std::string _pendingPress;
    double _touchedAt = 0;
    // The snapshot last checked, the table's redraw counts last seen, this game's counts.
    int32_t _checkedTurn = -1;
    int32_t _seenTurn = -1;
    int _seenRedraws = 0, _seenForced = 0;
    int _gameRedraws = 0, _gameForced = 0, _gameDifferences = 0;
    int _differences = 0, _redraws = 0, _forcedRedraws = 0;
    double _lastSnapshotAt = 0;
};

}  // namespace scmj
