#pragma once
// The server's storage: accounts, tokens (hashed), balances per currency, game statistics, login
// codes, orders and games with their ledgers. Kept in a SQLite file (the embedded default) or a
// PostgreSQL database shared by several nodes; both take the same versioned schema and the same
// prepared statements, and every change of money is one transaction that a concurrent one cannot
// interleave with. Owned by the Server; used from any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scmj::server {

namespace detail {
class Database;
class SqlSession;
}  // namespace detail

struct AccountRow {
    int64_t id = 0;
    std::string userId;
    std::string nickname;
    std::string avatar;
    int32_t gender = 0;
    std::string location;
    bool verified = false;
    int64_t createdAt = 0;
};

struct StartingBalances {
    int64_t diamonds = 0;
    int64_t beans = 0;
    int64_t coins = 0;
};

struct LoginCodeRow {
    std::string codeHash;
    int64_t expiresAt = 0;
    int64_t sentAt = 0;
    int32_t tries = 0;
};

struct CombatStats {
    int32_t total = 0;
    int32_t victory = 0;
    int32_t rateMax = 0;
    int32_t comboMax = 0;
    int32_t comboRate = 0;
};

struct OrderRow {
    std::string orderId;
    std::string tradeNo;
    int64_t account = 0;
    std::string gateway;
    std::string scene;
    std::string sku;
    int64_t price = 0;
    // Diamonds credited when the order is paid.
    int64_t diamonds = 0;
    int32_t turn = 0;
    // 0 created, 1 paid.
    int32_t status = 0;
};

struct GameSeatRow {
    int64_t account = 0;
    int32_t seat = 0;
};

// One line of a game's ledger: money moving into a seat (positive) or out of it (negative).
// A game's stakes, top-ups, payments and the payout at its end are all lines, so every balance
// change traces to a stored record, and a seat's lines sum to zero once the game is settled.
struct LedgerRow {
    int32_t seat = 0;
    // 0 for a computer player.
    int64_t account = 0;
    int32_t turn = 0;
    // "stake", "topup", "play" or "payout".
    std::string kind;
    int64_t amount = 0;
};

struct GameRow {
    std::string gameId;
    std::string seasonId;
    int64_t startedAt = 0;
    // "playing", "finished" or "abandoned".
    std::string status;
    std::vector<uint8_t> result;
};

// A seat's line for the statistics, counted once with the game's end.
struct SeatStats {
    int64_t account = 0;
    bool victory = false;
    int32_t rate = 0;
    int32_t combos = 0;
    int32_t comboRate = 0;
};

// One write of a game's progress that must reach the database: the payments of one step, and
// with `end` the game's end. A write applied twice (its first answer was lost) lands once: play
// lines are keyed by the game's step, and a game is settled once.
struct GameWrite {
    struct End {
        // "finished" or "abandoned".
        std::string status;
        std::vector<uint8_t> result;
        std::vector<SeatStats> stats;
    };
    std::string gameId;
    int32_t step = 0;
    int32_t turn = 0;
    std::vector<LedgerRow> lines;
    std::optional<End> end;
};

// What a node's lease in the database says when it is renewed or taken.
struct NodeLease {
    // Raised each time another node settles the node: the node's fence.
    int64_t epoch = 0;
    bool held = false;
};

class Store {
public:
    // Opens a PostgreSQL database (a postgresql:// URL, through at most `connections` connections)
    // or a SQLite file (created when needed; ":memory:" gives a private in-memory one), and brings
    // its schema up to this version.
    // Games are started under the name `node`, and AbandonPlaying settles only that node's games.
    explicit Store(const std::string& location, StartingBalances starting = {}, int connections = 8,
                   std::string node = "main");
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The account of an outside id, created with the starting balances on first use.
    AccountRow AccountByUserId(const std::string& userId);
    AccountRow AccountByPhone(const std::string& phone);
    std::optional<AccountRow> Account(int64_t id);
    void SetVerified(int64_t account, const std::string& identityHash);

    void StoreToken(const std::string& tokenHash, int64_t account, int64_t expiresAt);
    // The account of a token hash that has not expired at `now`.
    std::optional<int64_t> TokenAccount(const std::string& tokenHash, int64_t now);
    void DeleteToken(const std::string& tokenHash);

    // Stores the number's new code only when the one before was sent at least `waitMillis` before
    // it, checked and written in one statement; false when the wait still runs.
    bool StoreCodeAfterWait(const std::string& phone, const LoginCodeRow& code, int64_t waitMillis);
    // Counts one guess at the number's code in the same step as the check that the code is still
    // there, unexpired at `now` and below `maxTries` guesses; the code as it was guessed at, absent
    // when no guess may be made.
    std::optional<LoginCodeRow> TakeCodeTry(const std::string& phone, int32_t maxTries, int64_t now);
    // Deletes the number's code when it is still `codeHash`: true for the one caller that used it.
    bool UseCode(const std::string& phone, const std::string& codeHash);
    std::optional<LoginCodeRow> Code(const std::string& phone);
    void DeleteCode(const std::string& phone);

    // prop: 1 diamonds, 2 beans, 3 coins.
    int64_t Balance(int64_t account, int32_t prop);
    void AddBalance(int64_t account, int32_t prop, int64_t delta);
    // Takes `amount` away only when the balance covers it.
    bool Spend(int64_t account, int32_t prop, int64_t amount);
    // Takes `pay` of one currency and gives `got` of another in one transaction.
    bool Exchange(int64_t account, int32_t payProp, int64_t pay, int32_t gotProp, int64_t got);

    CombatStats Stats(int64_t account);
    void AddResult(int64_t account, bool victory, int32_t rate, int32_t combos, int32_t comboRate);

    void CreateOrder(const OrderRow& order);
    std::optional<OrderRow> Order(const std::string& orderId);
    // Marks a created order paid and credits its diamonds, once; false when it was not pending.
    bool PayOrder(const std::string& orderId, int64_t account);

    // Records a new game and moves each seated account's whole balance of `prop` into the game's
    // stake (a "stake" line); returns the stakes in the order of `seats`.
    std::vector<int64_t> StartGame(const GameRow& game, int32_t prop, const std::vector<GameSeatRow>& seats);
    // Moves what the account holds now (a recharge or exchange) into its stake ("topup"); the
    // amount moved.
    int64_t AddStake(const std::string& gameId, int64_t account);
    // Undoes AddStake when the game could not take the money.
    void ReturnStake(const std::string& gameId, int64_t account, int64_t amount);
    // The balance changes of one step of the game ("play" lines, computer players' seats too).
    void RecordPlay(const std::string& gameId, int32_t turn, const std::vector<LedgerRow>& changes);
    // Ends a game ("finished" or "abandoned") and settles it from its ledger: each account is paid
    // its seat's stakes, top-ups and payments (a "payout" line). Returns (account, payout) pairs.
    std::vector<std::pair<int64_t, int64_t>> EndGame(const std::string& gameId, const std::string& status,
                                                     const std::vector<uint8_t>& result);
    // Applies one write of a game in one transaction: its play lines (while the game is playing)
    // and its end, with the seats' statistics counted only when this write settled the game.
    // The payouts of the settlement, empty when there was none.
    std::vector<std::pair<int64_t, int64_t>> ApplyGameWrite(const GameWrite& write);
    std::vector<LedgerRow> Ledger(const std::string& gameId);
    std::optional<GameRow> Game(const std::string& gameId);
    std::vector<GameSeatRow> GameSeats(const std::string& gameId);
    // Every game of this node still marked playing (left by a process that was killed) is settled
    // from its ledger and marked abandoned, exactly as a stop saves a running game; the count of
    // such games. Games other nodes run on the same database are left alone.
    int AbandonPlaying();
    // The same for the games of another node, one that stopped or died and will not settle them.
    int AbandonPlayingOf(const std::string& node);

    // The lease of this node in the database, the one authority on whether a node is alive. Renew
    // takes the lease (at `epoch` 0: as a new holder, raising the epoch) or extends the one held
    // at `epoch`, for `ttl` by the database's clock; `held` is false when another node settled
    // this one meanwhile (the epoch moved on), and then nothing was changed.
    NodeLease RenewLease(int64_t epoch, int64_t ttlMillis);
    // Settles `node`'s games (as AbandonPlayingOf) only when its lease has expired by the
    // database's clock, raising its epoch in the same transaction so the node, should it come
    // back, finds itself fenced; the count of games settled, absent when the lease still holds.
    std::optional<int> SettleExpired(const std::string& node);
    // Whether `node` holds a lease that has not run out.
    bool LeaseHeld(const std::string& node);
    // Drops this node's lease (a clean stop): the others need not wait for it to expire.
    void ReleaseLease(int64_t epoch);

    // The file or URL (password masked), for logs.
    std::string Describe() const;
    bool IsPostgres() const;
    // The number of schema steps applied.
    int SchemaVersion();

private:
    void Migrate();
    AccountRow AccountWhere(const char* column, const std::string& value);
    void CreateBalances(detail::SqlSession& session, int64_t account);

    std::unique_ptr<detail::Database> _database;
    StartingBalances _starting;
    std::string _node;
};

}  // namespace scmj::server
