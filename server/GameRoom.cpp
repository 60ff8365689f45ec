/*
 * Runs one table from the wait for its players to the saved result. The last Ready or the ready
 * timer leads to Start, which takes the stakes on the store's executor and returns to Begin. From
 * then on accepted moves from sockets, timers and revives go through Advance, which records
 * payments, pushes the new state and either finishes or sets the decision timers. Game state
 * belongs to the room's executor; a mutex covers the game id, start time and bankruptcies that
 * other threads read. Posted work holds a shared pointer, so the room outlives it.
 */
#include "GameRoom.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>

#include "ApiCodes.h"
#include "GameHub.h"
#include "Secrets.h"
#include "ServerLog.h"
#include "wire/Codec.h"

namespace scmj::server {

namespace net = boost::asio;

namespace {

// Seats are indexed 0 to 3 here, but the table positions start at 1, so index 0 is position 1. The
// way back subtracts 1, as in PushFunds and Finish.
MajTablePosition SeatAt(int index) { return static_cast<MajTablePosition>(index + 1); }

SeatFundMsg::Action ActionOf(rules::FundAction action) {
    switch (action) {
        case rules::FundAction::WaitCharging: return SeatFundMsg::Action::WaitCharging;
        case rules::FundAction::ChargeDone: return SeatFundMsg::Action::ChargeDone;
        case rules::FundAction::Lose: return SeatFundMsg::Action::Lose;
    }
    return SeatFundMsg::Action::None;
}

// Rounds up and gives at least 1, so a short limit does not become zero seconds: 1500 ms gives 2,
// and 0 ms gives 1.
int32_t Seconds(std::chrono::milliseconds duration) {
    return static_cast<int32_t>(std::max<int64_t>(1, (duration.count() + 999) / 1000));
}

}  // namespace

// Clients see balances shifted by a fixed offset, while the rules and the ledger work with the
// plain number. Apply it once, and only on the way out.
std::string DisplayBalance(int64_t balance) { return std::to_string(balance + BalanceDisplayOffset); }

// With one thread per loop the context's own executor keeps the room's work serial; otherwise a
// strand does. The timers use the same executor, so their handlers do not overlap other room work.
// Nothing starts here: Open needs shared_from_this, which works only once a shared pointer owns
// the room.
GameRoom::GameRoom(net::io_context& io, net::any_io_executor storeExecutor, GameHub& hub, Store& store,
                   const ServerConfig& config, const SeasonConfig& season, std::string playId, std::array<SeatPlayer, 4> seats,
                   uint64_t seed)
    : _executor(config.threadModel == ServerConfig::ThreadModel::Loops ? net::any_io_executor(io.get_executor())
                                                                        : net::any_io_executor(net::make_strand(io))),
      _storeExecutor(std::move(storeExecutor)),
      _hub(hub),
      _store(store),
      _config(config),
      _season(season),
      _playId(std::move(playId)),
      _seed(seed),
      _readyTimer(_executor) {
    for (int i = 0; i < 4; ++i) {
        _seats[i].player = std::move(seats[i]);
        _seats[i].timer = std::make_unique<net::steady_timer>(_executor);
    }
}

std::vector<int64_t> GameRoom::Accounts() const {
    std::vector<int64_t> accounts;
    for (const SeatState& seat : _seats)
        if (seat.player.account != 0) accounts.push_back(seat.player.account);
    return accounts;
}

// Account 0 marks a computer's seat, so without the first test IndexOf(0) would report a computer
// as a seated player.
bool GameRoom::Seats(int64_t account) const { return account != 0 && IndexOf(account) >= 0; }

int GameRoom::IndexOf(int64_t account) const {
    for (int i = 0; i < 4; ++i)
        if (_seats[i].player.account == account) return i;
    return -1;
}

rules::SeasonRules GameRoom::RulesFor() const {
    // The season's table rules, with its base score, currency and the time limits added.
    rules::SeasonRules rules = _season.settings;
    rules.baseScore = _season.cardinal;
    rules.currency = static_cast<Trade::PropType>(_season.propType);
    // The turn limit is also the ceiling for the shorter decisions: 15 s gives 15 for exchange and
    // discard, 10 for lacking and claim, and 5 for draw, while 3 s gives 3 for all of them.
    int32_t turn = Seconds(_config.turnTimeout);
    rules.exchangeSeconds = turn;
    rules.discardSeconds = turn;
    rules.lackingSeconds = std::min(turn, 10);
    rules.claimSeconds = std::min(turn, 10);
    rules.drawSeconds = std::min(turn, 5);
    rules.reviveSeconds = Seconds(_config.reviveLimit);
    return rules;
}

// Runs `work` on the room's executor. Under Loops it may run inside this call, so a caller must
// not hold a lock the work needs or count on it running later.
template <typename Work>
void GameRoom::FromSocket(Work work) {
    // With one thread per loop, a request from a socket on the room's own loop is taken at once
    // (the room's frames to that socket are then queued at once too, in order); a strand would run
    // it ahead of the room's waiting work, so there it waits its turn.
    if (_config.threadModel == ServerConfig::ThreadModel::Loops) return net::dispatch(_executor, std::move(work));
    net::post(_executor, std::move(work));
}

// Starts the table after readyLimit even if some player never reports ready. Call it once the room
// is owned by a shared pointer.
void GameRoom::Open() {
    net::post(_executor, [self = shared_from_this()] {
        self->_readyTimer.expires_after(self->_config.readyLimit);
        self->_readyTimer.async_wait([self](boost::system::error_code ec) {
            // Start and Abandon cancel this wait, and a cancelled wait must not start the game.
            if (ec) return;
            self->Start();
        });
    });
}

void GameRoom::Ready(int64_t account) {
    FromSocket([self = shared_from_this(), account] {
        int index = self->IndexOf(account);
        if (index < 0) return;
        self->_seats[index].ready = true;
        // Computer seats need no ready message, so the last human's message starts the game
        // without waiting for the timer.
        for (const SeatState& seat : self->_seats)
            if (seat.player.account != 0 && !seat.ready) return;
        self->Start();
    });
}

void GameRoom::Start() {
    // The last Ready and the ready timer can both get here, as a cancel cannot recall a handler
    // already queued. The flag makes the second call do nothing.
    if (_starting || _finished) return;
    _starting = true;
    _readyTimer.cancel();
    std::string gameId = "g" + RandomHex(10);
    int64_t startedAt = NowMillis();
    std::vector<GameSeatRow> humans;
    // The rows carry seat numbers from 1 to 4, and their order also says whose stake is whose when
    // the stakes come back.
    for (int i = 0; i < 4; ++i)
        if (_seats[i].player.account != 0) humans.push_back({_seats[i].player.account, i + 1});
    // The stakes are taken on the store's executor, behind any earlier game end of these players.
    net::post(_storeExecutor, [self = shared_from_this(), gameId, startedAt, humans] {
        std::vector<int64_t> stakes;
        bool saved = true;
        try {
            // Earlier games' ends that waited for the database land before new stakes are taken.
            if (self->_hub.Journal().Waiting() > 0) self->_hub.Journal().Flush();
            stakes = self->_store.StartGame(GameRow{gameId, self->_season.id, startedAt, "playing", {}}, self->_season.propType, humans);
        } catch (const std::exception& e) {
            Logger().error("table {} could not be saved: {}", self->_playId, e.what());
            saved = false;
        }
        // Back to the room's executor, where the seats and the game may be touched.
        net::post(self->_executor, [self, gameId, startedAt, humans, stakes, saved] {
            if (!saved) {
                // A game whose start was not saved is not played: the hub drops the room and Begin
                // is not reached.
                self->_finished = true;
                return self->_hub.RoomClosed(self);
            }
            // stakes[k] belongs to humans[k], and the row's seat counts from 1, so seat 3 fills
            // _seats[2].
            for (std::size_t k = 0; k < humans.size(); ++k) self->_seats[humans[k].seat - 1].player.balance = stakes[k];
            self->Begin(gameId, startedAt, stakes);
        });
    });
}

void GameRoom::Begin(const std::string& gameId, int64_t startedAt, const std::vector<int64_t>&) {
    if (_finished) return;
    std::array<int64_t, 4> balances{};
    for (int i = 0; i < 4; ++i) balances[i] = _seats[i].player.balance;
    // The base for the ledger: NextWrite writes differences from here, so the stakes themselves do
    // not appear as payments.
    _recorded = balances;
    try {
        _game.emplace(RulesFor(), _seed, MajTablePosition::East, balances);
    } catch (const std::exception& e) {
        Logger().error("table {} could not start: {}", _playId, e.what());
        _finished = true;
        // Nothing was played: the ledger gives the stakes back.
        GameWrite write;
        write.gameId = gameId;
        write.end.emplace().status = "abandoned";
        net::post(_storeExecutor, [self = shared_from_this(), write = std::move(write)]() mutable {
            self->_hub.Journal().Write(std::move(write));
        });
        return _hub.RoomClosed(shared_from_this());
    }
    {
        // Info reads both fields from other threads, and a non-empty id is what makes it answer,
        // so they change together under the lock.
        std::lock_guard lock(_mutex);
        _gameId = gameId;
        _startedAt = startedAt;
    }
    if (!_config.replayDirectory.empty()) {
        for (int i = 0; i < 4; ++i) {
            if (_seats[i].player.account == 0) continue;
            // A replay that cannot be opened costs only the replay; the seat plays on without one.
            try {
                _seats[i].replay = std::make_unique<ReplayWriter>(_config.replayDirectory, gameId, ToString(SeatAt(i)), startedAt);
            } catch (const std::exception& e) {
                Logger().warn("game {}: {}", gameId, e.what());
            }
        }
    }
    Logger().info("game {} started in season {}", gameId, _season.id);
    // The hub learns of the game before any client is sent its id.
    _hub.RoomStarted(shared_from_this(), gameId);
    // Marks the deal's decisions, for which Schedule adds dealTime to a player's clock.
    _dealtTurn = _game->Turn();
    const auto pending = _game->Pending();
    PushSnapshots(Message::Type::START_GAME_RESP, pending);
    PushFunds();
    Schedule(pending);
}

MajGame GameRoom::Snapshot(int index) const {
    // The engine builds a view for this one seat, so a snapshot made for one player must not be
    // sent to another. Its balances are plain numbers and are shifted here for display.
    MajGame snapshot = _game->SnapshotFor(SeatAt(index));
    if (snapshot.trade && snapshot.trade->balances)
        for (MajSeatBalance& balance : *snapshot.trade->balances)
            if (balance.balance) balance.balance = DisplayBalance(std::stoll(*balance.balance));
    return snapshot;
}

// One counter serves all four seats, so a single player sees rising numbers with gaps, such as n1,
// n5, n9.
std::string GameRoom::NextPushSeq() { return "n" + std::to_string(++_pushCounter); }

void GameRoom::SendToSeat(int index, std::vector<uint8_t> frame) {
    SeatState& seat = _seats[index];
    if (seat.player.account == 0) return;
    // Recorded before the next statement moves the frame away. Computer seats have returned
    // already, so they have neither replay nor socket.
    if (seat.replay) seat.replay->Record(ReplayWriter::SentToPlayer, frame);
    _hub.SendTo(seat.player.account, std::make_shared<const std::vector<uint8_t>>(std::move(frame)));
}

// Sends each human its own view, with the seats that must decide first. With positions 3 and 1
// pending, the indexes go out as 2, 0, 1, 3.
void GameRoom::PushSnapshots(Message::Type type, const std::vector<rules::PendingSeat>& pending) {
    std::string gameId = _game ? _gameId : std::string();
    std::array<int, 4> order{};
    std::size_t count = 0;
    for (const rules::PendingSeat& seat : pending) {
        const int index = static_cast<int>(seat.seat) - 1;
        // A seat listed twice is taken once; otherwise `order` could run past its four places.
        if (index >= 0 && index < 4 && std::find(order.begin(), order.begin() + count, index) == order.begin() + count)
            order[count++] = index;
    }
    for (int i = 0; i < 4; ++i)
        if (std::find(order.begin(), order.begin() + count, i) == order.begin() + count) order[count++] = i;
    for (int i : order) {
        if (_seats[i].player.account == 0) continue;
        GameStateUpdate update;
        update.gameId = gameId;
        update.state = Snapshot(i);
        SendToSeat(i, wire::EncodeFrame(NextPushSeq(), type, update));
    }
}

// Tells every human about every seat's fund changes since the last call. The stored bankruptcies
// are updated before any frame goes out, so a client that asks about a revive on seeing N_BANKRUPT
// finds the offer there.
void GameRoom::PushFunds() {
    auto changes = _game->TakeFundChanges();
    if (changes.empty()) return;
    NFundUpdate update;
    update.gameId = _gameId;
    update.turn = _game->Turn();
    update.funds.emplace();
    std::vector<NBankrupt> bankruptcies;
    for (const rules::FundChange& change : changes) {
        SeatFundMsg fund;
        fund.seat = change.seat;
        fund.action = ActionOf(change.action);
        fund.balance = DisplayBalance(change.balance);
        update.funds->push_back(fund);
        int index = static_cast<int>(change.seat) - 1;
        // A change for a position outside the four seats stays in the update but has no bankruptcy
        // slot to set.
        if (index < 0 || index > 3) continue;
        // Held for one change at a time, since Bankruptcy reads these slots from other threads; it
        // is released before anything is sent.
        std::lock_guard lock(_mutex);
        if (change.action == rules::FundAction::WaitCharging) {
            _bankrupt[index] = ReviveNeed{_season.propType, change.owed, change.turn};
            NBankrupt bankrupt;
            bankrupt.gameId = _gameId;
            bankrupt.seat = change.seat;
            bankrupt.turn = change.turn;
            bankruptcies.push_back(bankrupt);
        } else {
            // A finished top-up or a lost seat closes the offer, so a later ReviveDone gets
            // NotBankrupt.
            _bankrupt[index].reset();
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (_seats[i].player.account == 0) continue;
        SendToSeat(i, wire::EncodeFrame(NextPushSeq(), Message::Type::N_FUND_UPDATE, update));
        for (const NBankrupt& bankrupt : bankruptcies)
            SendToSeat(i, wire::EncodeFrame(NextPushSeq(), Message::Type::N_BANKRUPT, bankrupt));
    }
}

// Collects what changed since the last write. It advances the step and _recorded, so each result
// must be handed to the journal once: dropping one with lines would lose those payments. With 1000
// recorded and 850 now, the line is -150 and the record becomes 850.
GameWrite GameRoom::NextWrite() {
    GameWrite write;
    write.gameId = _gameId;
    write.step = ++_writes;
    write.turn = _game->Turn();
    for (int i = 0; i < 4; ++i) {
        int64_t balance = _game->Balance(SeatAt(i));
        if (balance == _recorded[i]) continue;
        // Computer seats get lines too, with account 0.
        write.lines.push_back(LedgerRow{i + 1, _seats[i].player.account, write.turn, "play", balance - _recorded[i]});
        _recorded[i] = balance;
    }
    return write;
}

void GameRoom::RecordBalances() {
    GameWrite write = NextWrite();
    // The step is used up even when nothing is written, so a game's steps rise but may have gaps.
    if (write.lines.empty()) return;
    // The store's executor takes tasks one at a time in the order they were posted, so the writes
    // reach the journal in step order.
    net::post(_storeExecutor, [self = shared_from_this(), write = std::move(write)]() mutable {
        self->_hub.Journal().Write(std::move(write));
    });
}

// Must follow every accepted change to the game. The payments are queued for the ledger first,
// then the players get the snapshots and after them the funds. One pending list serves both the
// sending order and the timers.
void GameRoom::Advance() {
    RecordBalances();
    const auto pending = _game->Pending();
    PushSnapshots(Message::Type::N_STATE_UPDATE, pending);
    PushFunds();
    if (_game->IsOver()) return Finish();
    Schedule(pending);
}

void GameRoom::Schedule() { Schedule(_game->Pending()); }

void GameRoom::Schedule(const std::vector<rules::PendingSeat>& pending) {
    for (int i = 0; i < 4; ++i) {
        SeatState& seat = _seats[i];
        auto entry = std::find_if(pending.begin(), pending.end(), [i](const rules::PendingSeat& p) { return p.seat == SeatAt(i); });
        if (entry == pending.end()) {
            // The cancel stops the wait, and clearing timedKind makes OnTimer ignore a handler
            // that was already queued.
            if (seat.timedKind) seat.timer->cancel();
            seat.timedKind.reset();
            continue;
        }
        // The same decision keeps its running clock, so another seat's move does not give this
        // player more time. To force a new delay, clear timedKind first, as SeatDisconnected does.
        if (seat.timedKind == entry->kind && seat.timedTurn == entry->turn) continue;
        seat.timedKind = entry->kind;
        seat.timedTurn = entry->turn;
        const bool automatic = seat.player.account == 0 || seat.hosted;
        // Computer seats and absent players act after botThink; a present player gets the rules'
        // seconds, so 15 becomes 15000 ms. The widening comes before the multiplication so it
        // cannot overflow 32 bits.
        auto delay = automatic ? _config.botThink : std::chrono::milliseconds(int64_t{entry->seconds} * 1000);
        // A player's clock for the first decision starts when the client has shown the deal.
        if (!automatic && entry->turn == _dealtTurn) delay += _config.dealTime;
        // Setting a new expiry also cancels the wait for the seat's previous decision, whose
        // handler then returns on its error code.
        seat.timer->expires_after(delay);
        rules::DecisionKind kind = entry->kind;
        int32_t turn = entry->turn;
        seat.timer->async_wait([self = shared_from_this(), i, kind, turn](boost::system::error_code ec) {
            if (ec) return;
            self->OnTimer(i, kind, turn);
        });
    }
}

void GameRoom::OnTimer(int index, rules::DecisionKind kind, int32_t turn) {
    if (!_game || _finished) return;
    SeatState& seat = _seats[index];
    // A timer can fire just as its decision is settled, and its handler is then already queued
    // without an error. Comparing kind and turn keeps it from playing a newer decision.
    if (seat.timedKind != kind || seat.timedTurn != turn) return;
    // The timer is spent, so Schedule must see none running; otherwise it would skip a seat whose
    // decision is still the same.
    seat.timedKind.reset();
    rules::SubmitResult result;
    try {
        // A computer's seat plays as its season says; a human's seat played while away plays strong.
        const auto computer = seat.player.account == 0 ? _game->Rules().computer : rules::SeasonRules::Computer::Strong;
        // A seat that runs out of time to top up gives up; for other decisions the computer picks
        // a move.
        result = kind == rules::DecisionKind::Charging ? _game->GiveUp(SeatAt(index)) : _game->AutoPlay(SeatAt(index), computer);
    } catch (const std::exception& e) {
        Logger().error("game {}: the engine failed for {}: {}", _gameId, ToString(SeatAt(index)), e.what());
        return;
    }
    if (!result.accepted) {
        Logger().warn("game {}: automatic play for {} refused: {}", _gameId, ToString(SeatAt(index)), result.reason);
        // The decision is still open, so the seat gets a new timer from the current pending list.
        return Schedule();
    }
    if (seat.player.account != 0)
        Logger().debug("game {} turn {}: account {} played by the computer", _gameId, turn, seat.player.account);
    Advance();
}

// Plays a client's move and answers it under the request's own seq, refusals included. `frame` is
// the raw request, kept only for the replay. The caller must make sure request.option is set,
// because it is dereferenced here.
void GameRoom::Submit(int64_t account, std::string seq, std::vector<uint8_t> frame, SubmitOptionReq request) {
    FromSocket([self = shared_from_this(), account, seq = std::move(seq), frame = std::move(frame),
                request = std::move(request)] {
        int index = self->IndexOf(account);
        SubmitOptionResp response;
        if (index >= 0 && self->_seats[index].replay) self->_seats[index].replay->Record(ReplayWriter::SentByPlayer, frame);
        // Also catches a move sent for an earlier game or one that arrives after the end; the
        // answer still carries the turn when there is a game.
        if (!self->_game || self->_finished || index < 0 || request.gameId != self->_gameId) {
            response.turn = self->_game ? self->_game->Turn() : 0;
            response.success = false;
            response.msg = "not a running game of this player";
        } else {
            rules::SubmitResult result;
            try {
                result = self->_game->Submit(SeatAt(index), *request.option, request.showBlock);
            } catch (const std::exception& e) {
                Logger().error("game {}: the engine failed on a submit: {}", self->_gameId, e.what());
                result.accepted = false;
                result.reason = "server error";
                result.turn = self->_game->Turn();
            }
            response.turn = result.turn;
            response.success = result.accepted;
            if (!result.accepted) response.msg = result.reason;
        }
        auto bytes = wire::EncodeFrame(seq, Message::Type::SUBMIT_OPTION_RESP, response);
        // Does by hand what SendToSeat does, because the answer must also reach an account with no
        // seat here.
        if (index >= 0 && self->_seats[index].replay) self->_seats[index].replay->Record(ReplayWriter::SentToPlayer, bytes);
        // To the player's socket wherever it is now (on another node, the answer travels there).
        self->_hub.SendTo(account, std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
        // The answer is sent before Advance, so the player sees its move accepted before the
        // snapshot the move leads to.
        if (response.success) {
            Logger().debug("game {} turn {}: account {} played", self->_gameId, response.turn, account);
            // A move shows the player is back. Clearing this before Advance gives its next
            // decision the full clock instead of botThink.
            self->_seats[index].hosted = false;
            self->Advance();
        }
    });
}

void GameRoom::SeatConnected(int64_t account) {
    FromSocket([self = shared_from_this(), account] {
        int index = self->IndexOf(account);
        // Affects only timers set from now on; a short delay already running for the current
        // decision is kept.
        if (index >= 0) self->_seats[index].hosted = false;
    });
}

void GameRoom::SeatDisconnected(int64_t account) {
    net::post(_executor, [self = shared_from_this(), account] {
        int index = self->IndexOf(account);
        if (index < 0) return;
        // Set even before the game exists, so a player who drops out while the stakes are taken is
        // played for from the first decision.
        self->_seats[index].hosted = true;
        if (!self->_game || self->_finished) return;
        // A pending decision of the absent player is taken over at once.
        if (self->_seats[index].timedKind) {
            // Without this Schedule would take the decision as already timed and leave the
            // player's long clock running.
            self->_seats[index].timedKind.reset();
            self->_seats[index].timer->cancel();
        }
        self->Schedule();
    });
}

// Brings a returning player back in two steps: N_MATCH_RESUME with the table's details at once,
// then the current snapshot after resumeSnapshotDelay. It does nothing before the game has begun
// or after it is over.
void GameRoom::Resume(int64_t account) {
    net::post(_executor, [self = shared_from_this(), account] {
        int index = self->IndexOf(account);
        if (index < 0 || !self->_game || self->_finished) return;
        self->_seats[index].hosted = false;
        Logger().info("game {}: account {} resumes at turn {}", self->_gameId, account, self->_game->Turn());
        NMatchResume resume;
        const std::string& joinedAs = self->_seats[index].player.joinedAs;
        // The season is named as the player joined it, which may be a level family; the table's
        // own season goes in seasonInfo.
        resume.season = joinedAs.empty() ? self->_season.id : joinedAs;
        resume.gameId = self->_gameId;
        resume.players = self->PlayersNow();
        resume.seat = SeatAt(index);
        resume.realSeat = SeatAt(index);
        scmj::Season info;
        info.id = self->_season.id;
        info.rule = self->_season.rule;
        info.name = self->_season.name;
        info.level = self->_season.level;
        resume.seasonInfo = info;
        resume.ghosts = self->_game->Rules().ghosts;
        self->SendToSeat(index, wire::EncodeFrame(self->NextPushSeq(), Message::Type::N_MATCH_RESUME, resume));
        // The player missed the updates of its absence: it gets the current snapshot unless a
        // change meanwhile has already pushed a newer one to it.
        const int32_t resumedTurn = self->_game->Turn();
        auto timer = std::make_shared<net::steady_timer>(self->_executor, self->_config.resumeSnapshotDelay);
        // The handler holds the timer itself. As a plain local it would be destroyed on return,
        // which cancels the wait, and the snapshot would not be sent.
        timer->async_wait([self, timer, index, resumedTurn](boost::system::error_code ec) {
            if (ec || !self->_game || self->_finished || self->_game->Turn() != resumedTurn) return;
            GameStateUpdate update;
            update.gameId = self->_gameId;
            update.state = self->Snapshot(index);
            self->SendToSeat(index, wire::EncodeFrame(self->NextPushSeq(), Message::Type::N_STATE_UPDATE, update));
        });
    });
}

std::vector<Player> GameRoom::PlayersNow() const {
    std::vector<Player> players;
    for (int i = 0; i < 4; ++i) {
        Player player;
        player.user = _seats[i].player.user;
        player.seat = SeatAt(i);
        // The engine's balance once there is a game, the seat's own before that. Computer seats
        // are listed as well.
        player.balance = DisplayBalance(_game ? _game->Balance(SeatAt(i)) : _seats[i].player.balance);
        players.push_back(player);
    }
    return players;
}

// Builds the game-over message and the final write, saves the write on the store's executor, then
// returns to the room's executor to release the table and tell the players.
void GameRoom::Finish() {
    // Set first, so moves and timers that arrive while the result is being saved are refused or
    // ignored.
    _finished = true;
    for (SeatState& seat : _seats) seat.timer->cancel();
    auto result = _game->Result();
    GameOver over;
    over.gameId = _gameId;
    over.players = PlayersNow();
    over.reviews.emplace();
    std::vector<std::pair<int64_t, int64_t>> finals;
    // Without a result the message still goes out, with an empty list of reviews.
    if (result) {
        for (const rules::SeatResult& seatResult : result->seats) {
            CombatRecord record;
            record.gameId = _gameId;
            record.seat = seatResult.seat;
            record.prop = static_cast<PropType>(_season.propType);
            record.victory = seatResult.victory;
            record.gain = std::to_string(seatResult.gain);
            record.loss = std::to_string(seatResult.loss);
            record.settle = std::to_string(seatResult.settle);
            record.wins = seatResult.wins;
            record.blocks = seatResult.blocks;
            record.maxRate = std::to_string(seatResult.maxRate);
            record.maxCombos = seatResult.maxCombos;
            record.maxComboRate = seatResult.maxFan;
            record.maxComboName = seatResult.maxComboName;
            record.kongCount = seatResult.kongCount;
            record.anKongCount = seatResult.anKongCount;
            record.dianKongCount = seatResult.dianKongCount;
            over.reviews->push_back(record);
        }
    }
    // Encoded once: the same bytes are stored as the game's result and sent to each player.
    auto payload = wire::Encode(over);
    for (int i = 0; i < 4; ++i)
        if (_seats[i].player.account != 0) finals.emplace_back(_seats[i].player.account, _game->Balance(SeatAt(i)));
    Logger().info("game {} over after turn {}", _gameId, _game->Turn());
    // The last payments, the end and the statistics are one write, which reaches the database
    // however long it is away.
    GameWrite write = NextWrite();
    GameWrite::End& end = write.end.emplace();
    end.status = "finished";
    end.result = payload;
    if (result)
        for (const rules::SeatResult& seatResult : result->seats) {
            int64_t account = _seats[static_cast<int>(seatResult.seat) - 1].player.account;
            // Computer seats get a review in the message but no statistics.
            if (account == 0) continue;
            // The highest rate is capped to fit 32 bits: 3000000000 is kept as 2147483647.
            end.stats.push_back(SeatStats{account, seatResult.victory,
                                          static_cast<int32_t>(std::min<int64_t>(seatResult.maxRate, INT32_MAX)),
                                          static_cast<int32_t>(seatResult.maxCombos.size()), seatResult.maxFan});
        }
    // The result is saved before the players hear of it, so a next match sees the new balances.
    net::post(_storeExecutor, [self = shared_from_this(), payload, finals, write = std::move(write)]() mutable {
        // Copied now because the next line moves the write away and the log still needs the id.
        const std::string gameId = write.gameId;
        // Absent payouts mean the write waits for the database, so there is nothing to compare
        // yet. The players are told the result either way.
        if (auto payouts = self->_hub.Journal().Write(std::move(write)); payouts && !payouts->empty()) {
            // The ledger and the rules engine must agree to the last bean.
            std::sort(payouts->begin(), payouts->end());
            auto expected = finals;
            std::sort(expected.begin(), expected.end());
            if (*payouts != expected) Logger().error("game {}: the ledger's payouts differ from the final balances", gameId);
        }
        net::post(self->_executor, [self, payload] {
            // The hub hears first, before any player learns of the end and can ask for a next
            // match.
            self->_hub.RoomClosed(self);
            for (int i = 0; i < 4; ++i) {
                if (self->_seats[i].player.account == 0) continue;
                Message message;
                message.seq = self->NextPushSeq();
                message.msgType = Message::Type::N_GAME_OVER;
                message.Payload = payload;
                self->SendToSeat(i, wire::Encode(message));
            }
            // Last, so the game-over frames still go into the replays.
            self->Close();
        });
    });
}

void GameRoom::Close() {
    for (SeatState& seat : _seats)
        if (seat.replay) seat.replay->Close();
}

// Ends the table early and calls `done` exactly once: on the room's executor when no game is
// running, otherwise on the store's executor. A caller that blocks on `done` must therefore not
// occupy either of them.
void GameRoom::Abandon(std::function<void()> done) {
    net::post(_executor, [self = shared_from_this(), done = std::move(done)] {
        self->_readyTimer.cancel();
        if (!self->_game || self->_finished) {
            self->_finished = true;
            return done();
        }
        // Set before the timers are cancelled, so a handler already queued finds the game over and
        // leaves it alone.
        self->_finished = true;
        for (SeatState& seat : self->_seats) seat.timer->cancel();
        for (SeatState& seat : self->_seats)
            if (seat.replay) seat.replay->Close();
        // Settled from the ledger with its last payments, as a restart settles a game a killed
        // process left running: stakes and payments so far stand.
        GameWrite write = self->NextWrite();
        write.end.emplace().status = "abandoned";
        // `done` comes after Write has returned, when the final write is either applied or queued
        // in the journal, so a shutdown that waits for it does not leave the write behind in the
        // room.
        net::post(self->_storeExecutor, [self, done = std::move(done), write = std::move(write)]() mutable {
            self->_hub.Journal().Write(std::move(write));
            Logger().info("game {} abandoned", self->_gameId);
            done();
        });
    });
}

// Callable from other threads: the seats' accounts do not change after construction, so only the
// bankruptcy slot needs the lock.
std::optional<ReviveNeed> GameRoom::Bankruptcy(int64_t account, int32_t turn) const {
    int index = IndexOf(account);
    if (index < 0) return std::nullopt;
    std::lock_guard lock(_mutex);
    // The turn names the bankruptcy: a request for turn 12 does not match an offer made at turn
    // 20.
    if (!_bankrupt[index] || _bankrupt[index]->turn != turn) return std::nullopt;
    return _bankrupt[index];
}

// The balance check and the new stake happen on the caller's thread, and only the engine's part is
// posted to the room. A return of 0 therefore means the stake was added and the revive is on its
// way, not that the engine has accepted it.
int32_t GameRoom::ReviveDone(int64_t account, int32_t turn) {
    auto need = Bankruptcy(account, turn);
    if (!need) return codes::NotBankrupt;
    std::string gameId;
    {
        std::lock_guard lock(_mutex);
        gameId = _gameId;
    }
    // Checked before any stake is added, so a player who has not topped up enough gets StillShort
    // with nothing moved.
    if (_store.Balance(account, need->prop) < need->owed) return codes::StillShort;
    int64_t amount = _store.AddStake(gameId, account);
    if (amount < need->owed) return codes::StillShort;
    int index = IndexOf(account);
    net::post(_executor, [self = shared_from_this(), index, amount, account, gameId] {
        rules::SubmitResult result;
        // The game may have ended between the caller's check and this posted step, so it is tested
        // again here.
        if (self->_game && !self->_finished) {
            try {
                result = self->_game->Revive(SeatAt(index), amount);
            } catch (const std::exception& e) {
                result.reason = e.what();
            }
        }
        if (!result.accepted) {
            // Too late (the seat gave up meanwhile): the money goes back to the account.
            Logger().warn("game {}: revive of {} refused: {}", gameId, ToString(SeatAt(index)), result.reason);
            self->_store.ReturnStake(gameId, account, amount);
            return;
        }
        // The top-up is in the ledger already; only the payments it makes are play.
        self->_recorded[index] += amount;
        // Drops the top-up clock, so a timer handler already queued cannot give up the revived
        // seat and Schedule sets a fresh timer.
        self->_seats[index].timedKind.reset();
        self->_seats[index].timer->cancel();
        self->Advance();
    });
    return 0;
}

std::optional<GamePlayingInfo> GameRoom::Info() const {
    std::lock_guard lock(_mutex);
    // No id yet means the game has not begun, and the caller gets nothing. The id is not cleared
    // at the end, so a finished room still answers.
    if (_gameId.empty()) return std::nullopt;
    GamePlayingInfo info;
    info.gameId = _gameId;
    info.seasonId = _season.id;
    info.seasonRule = _season.rule;
    info.seasonLevel = _season.level;
    info.startAt = _startedAt;
    return info;
}

}  // namespace scmj::server
