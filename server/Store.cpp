/*
 * Keeps accounts, login data, balances, orders and games in one SQLite connection that threads
 * share under _mutex. The constructor opens the database and applies the schema; after that,
 * methods lock the mutex, run prepared statements and return plain row structs. Money operations
 * made of several statements run inside a Transaction, so a balance, its order or stake, and the
 * matching ledger line commit together or not at all. A game moves balances into stakes, gathers
 * ledger lines while it is played, and is paid out from the sum of those lines. The helpers
 * ReadAccount, CreateBalances, AddLedger and Settle take neither the lock nor a transaction and
 * rely on their callers for both.
 */
#include "Store.h"

#include <sqlite3.h>

#include "Secrets.h"
#include "detail/PrivateFiles.h"
#include "detail/Sqlite.h"

namespace scmj::server {

using detail::SqliteError;
using detail::Statement;

namespace {

// Run at each opening, so the statements must stay repeatable: IF NOT EXISTS leaves an existing
// table as it is, which also means that editing a column here does not change a database already
// created. The account columns of game_seats and game_ledger have no foreign key, unlike those of
// balances and orders, so a ledger line can carry account 0 for a computer player.
const char* const Schema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL UNIQUE,
  phone TEXT UNIQUE,
  nickname TEXT NOT NULL,
  avatar TEXT NOT NULL DEFAULT '',
  gender INTEGER NOT NULL DEFAULT 0,
  location TEXT NOT NULL DEFAULT '',
  verified INTEGER NOT NULL DEFAULT 0,
  identity_hash TEXT,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(id),
  expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens(expires_at);
CREATE TABLE IF NOT EXISTS login_codes (
  phone TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  sent_at INTEGER NOT NULL,
  tries INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS balances (
  account INTEGER NOT NULL REFERENCES accounts(id),
  prop INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  PRIMARY KEY (account, prop));
CREATE TABLE IF NOT EXISTS stats (
  account INTEGER PRIMARY KEY REFERENCES accounts(id),
  total INTEGER NOT NULL DEFAULT 0,
  victory INTEGER NOT NULL DEFAULT 0,
  rate_max INTEGER NOT NULL DEFAULT 0,
  combo_max INTEGER NOT NULL DEFAULT 0,
  combo_rate INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS orders (
  order_id TEXT PRIMARY KEY,
  trade_no TEXT NOT NULL,
  account INTEGER NOT NULL REFERENCES accounts(id),
  gateway TEXT NOT NULL,
  scene TEXT NOT NULL,
  sku TEXT NOT NULL,
  price INTEGER NOT NULL,
  diamonds INTEGER NOT NULL,
  turn INTEGER NOT NULL,
  status INTEGER NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS games (
  game_id TEXT PRIMARY KEY,
  season TEXT NOT NULL,
  started_at INTEGER NOT NULL,
  status TEXT NOT NULL,
  result BLOB);
CREATE TABLE IF NOT EXISTS game_seats (
  game_id TEXT NOT NULL REFERENCES games(game_id),
  account INTEGER NOT NULL,
  seat INTEGER NOT NULL,
  prop INTEGER NOT NULL,
  stake INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (game_id, seat));
CREATE INDEX IF NOT EXISTS game_seats_account ON game_seats(account);
CREATE TABLE IF NOT EXISTS game_ledger (
  line INTEGER PRIMARY KEY AUTOINCREMENT,
  game_id TEXT NOT NULL REFERENCES games(game_id),
  seat INTEGER NOT NULL,
  account INTEGER NOT NULL,
  turn INTEGER NOT NULL,
  kind TEXT NOT NULL,
  amount INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS game_ledger_game ON game_ledger(game_id, seat);
)sql";

// Rolls back unless committed; the store's mutex is held by the caller.
class Transaction {
public:
    // IMMEDIATE takes SQLite's write lock at once, so what a method reads inside the transaction
    // cannot be changed by another connection before it writes. SQLite does not nest BEGIN, so a
    // method holding a Transaction must not call one that opens its own.
    explicit Transaction(sqlite3* db) : _db(db) { Statement(db, "BEGIN IMMEDIATE").Run(); }
    ~Transaction() {
        // Covers early returns as well as exceptions. The result is ignored because a destructor
        // should not throw, and SQLite may already have rolled back by itself after some errors.
        if (!_done) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Statement(_db, "COMMIT").Run();
        // Set only after COMMIT has run, so if that throws, the destructor still rolls back.
        _done = true;
    }

private:
    sqlite3* _db;
    bool _done = false;
};

}  // namespace

Store::Store(const std::filesystem::path& file, StartingBalances starting) : _starting(starting) {
    if (file != ":memory:") {
        // SQLite gives the journal and WAL files the database file's mode.
        if (file.has_parent_path()) detail::CreatePrivateDirectories(file.parent_path());
        // Comes before sqlite3_open_v2, because a file that SQLite creates itself gets SQLite's
        // default permissions.
        detail::CreatePrivateFile(file);
    }
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and leaves it null only when
        // it could not allocate one. The message is copied before the close because its buffer
        // belongs to the connection. The close has to happen here, since ~Store does not run for a
        // constructor that throws.
        std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw SqliteError("cannot open database " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(_db, 5000);
    Exec("PRAGMA journal_mode=WAL");
    // In WAL mode, NORMAL skips the sync at each commit: a power loss can drop the latest commits
    // but does not corrupt the database.
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
    Exec(Schema);
}

Store::~Store() { sqlite3_close(_db); }

// Uses sqlite3_exec because it runs a whole script of statements separated by semicolons, which
// Schema is. Throws on the first statement that fails.
void Store::Exec(const char* sql) {
    // Only for the fixed schema text above; never for anything built from input.
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The text is allocated by SQLite and may be null, so it is copied before being released
        // with sqlite3_free.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError("database setup failed: " + message);
    }
}

namespace {

// Takes one step of the select and maps its columns by position, so the indexes must follow the
// order in SCMJ_ACCOUNT_COLUMNS. No row gives nullopt.
std::optional<AccountRow> RowOf(Statement& select) {
    if (!select.Step()) return std::nullopt;
    AccountRow row;
    row.id = select.Int(0);
    row.userId = select.Text(1);
    row.nickname = select.Text(2);
    row.avatar = select.Text(3);
    row.gender = static_cast<int32_t>(select.Int(4));
    row.location = select.Text(5);
    row.verified = select.Int(6) != 0;
    row.createdAt = select.Int(7);
    return row;
}

}  // namespace

// Expects SQL with a single text parameter. It does not lock, because AccountWhere calls it with
// the mutex already held.
std::optional<AccountRow> Store::ReadAccount(const char* sql, const std::string& value) {
    Statement select(_db, sql);
    select.Bind(1, value);
    return RowOf(select);
}

// Shared start of the account selects, joined to a WHERE clause as adjacent string literals; the
// trailing space keeps the two apart. A column added or moved here needs the same change in RowOf.
// Phone and identity_hash are not read back.
#define SCMJ_ACCOUNT_COLUMNS "SELECT id, user_id, nickname, avatar, gender, location, verified, created_at FROM accounts "

// Gives a new account its three currency rows and an empty statistics row. OR IGNORE keeps rows
// that already exist, so a repeated call does not reset a balance.
void Store::CreateBalances(int64_t account) {
    // Ordered by prop number: prop 1 takes amounts[0], diamonds, and prop 3 takes amounts[2],
    // coins.
    const int64_t amounts[] = {_starting.diamonds, _starting.beans, _starting.coins};
    for (int prop = 1; prop <= 3; ++prop)
        Statement(_db, "INSERT OR IGNORE INTO balances(account, prop, amount) VALUES (?, ?, ?)")
            .Bind(1, account)
            .Bind(2, prop)
            .Bind(3, amounts[prop - 1])
            .Run();
    Statement(_db, "INSERT OR IGNORE INTO stats(account) VALUES (?)").Bind(1, account).Run();
}

// Finds the account or creates it on first use. The lock spans both the lookup and the insert, so
// two threads asking for the same new value get one account; against another process, the UNIQUE
// columns refuse the second row.
AccountRow Store::AccountWhere(const char* column, const std::string& value) {
    std::lock_guard lock(_mutex);
    // The column name only chooses between two fixed statements and is never put into SQL.
    // Anything other than "phone" is handled as a user_id.
    const bool byPhone = std::string(column) == "phone";
    const char* select = byPhone ? SCMJ_ACCOUNT_COLUMNS "WHERE phone = ?" : SCMJ_ACCOUNT_COLUMNS "WHERE user_id = ?";
    if (auto row = ReadAccount(select, value)) return *row;
    Transaction transaction(_db);
    // Phone accounts get a generated outside id; the number itself is never shown as a name.
    std::string userId = byPhone ? "p" + RandomHex(8) : value;
    // Shows just the last four bytes of the number: "0001234" has 7, so the cut starts at 3 and
    // gives 玩家1234. A value shorter than four is used whole.
    std::string nickname = byPhone ? "玩家" + value.substr(value.size() >= 4 ? value.size() - 4 : 0) : value;
    Statement insert(_db, "INSERT INTO accounts(user_id, phone, nickname, created_at) VALUES (?, ?, ?, ?)");
    insert.Bind(1, userId);
    if (byPhone)
        insert.Bind(2, value);
    else
        insert.BindNull(2);
    // For user_id accounts phone is bound as NULL rather than as empty text, because a UNIQUE
    // column accepts many NULLs but only one empty string.
    insert.Bind(3, nickname).Bind(4, NowMillis()).Run();
    // The rowid is the account's id, as id is an INTEGER PRIMARY KEY. It must be read before the
    // next insert on this connection, and CreateBalances inserts more rows.
    CreateBalances(sqlite3_last_insert_rowid(_db));
    transaction.Commit();
    // Read again rather than built by hand, so the result carries the column defaults and the
    // stored creation time.
    return *ReadAccount(select, value);
}

AccountRow Store::AccountByUserId(const std::string& userId) { return AccountWhere("user_id", userId); }
AccountRow Store::AccountByPhone(const std::string& phone) { return AccountWhere("phone", phone); }

std::optional<AccountRow> Store::Account(int64_t id) {
    std::lock_guard lock(_mutex);
    Statement select(_db, SCMJ_ACCOUNT_COLUMNS "WHERE id = ?");
    select.Bind(1, id);
    return RowOf(select);
}

// An unknown account id matches no row and changes nothing, without telling the caller.
void Store::SetVerified(int64_t account, const std::string& identityHash) {
    std::lock_guard lock(_mutex);
    Statement(_db, "UPDATE accounts SET verified = 1, identity_hash = ? WHERE id = ?").Bind(1, identityHash).Bind(2, account).Run();
}

void Store::StoreToken(const std::string& tokenHash, int64_t account, int64_t expiresAt) {
    std::lock_guard lock(_mutex);
    // Clears out expired tokens whenever a new one is stored, so the table does not grow without
    // end; the tokens_expiry index serves this delete. The bound mirrors TokenAccount: a token
    // expiring at 1000 is invalid at 1000 and may be deleted from then on.
    Statement(_db, "DELETE FROM tokens WHERE expires_at <= ?").Bind(1, NowMillis()).Run();
    Statement(_db, "INSERT INTO tokens(hash, account, expires_at) VALUES (?, ?, ?)")
        .Bind(1, tokenHash)
        .Bind(2, account)
        .Bind(3, expiresAt)
        .Run();
}

std::optional<int64_t> Store::TokenAccount(const std::string& tokenHash, int64_t now) {
    std::lock_guard lock(_mutex);
    Statement select(_db, "SELECT account FROM tokens WHERE hash = ? AND expires_at > ?");
    select.Bind(1, tokenHash).Bind(2, now);
    if (!select.Step()) return std::nullopt;
    return select.Int(0);
}

void Store::DeleteToken(const std::string& tokenHash) {
    std::lock_guard lock(_mutex);
    Statement(_db, "DELETE FROM tokens WHERE hash = ?").Bind(1, tokenHash).Run();
}

void Store::StoreCode(const std::string& phone, const LoginCodeRow& code) {
    std::lock_guard lock(_mutex);
    // The phone is the primary key, so a new code replaces the one before and its count of tries
    // starts again at 0, whatever code.tries holds.
    Statement(_db, "INSERT OR REPLACE INTO login_codes(phone, code_hash, expires_at, sent_at, tries) VALUES (?, ?, ?, ?, 0)")
        .Bind(1, phone)
        .Bind(2, code.codeHash)
        .Bind(3, code.expiresAt)
        .Bind(4, code.sentAt)
        .Run();
}

// Also returns a code that has expired or been tried many times: unlike TokenAccount, the query
// has no time check, so the caller must compare expiresAt and tries.
std::optional<LoginCodeRow> Store::Code(const std::string& phone) {
    std::lock_guard lock(_mutex);
    Statement select(_db, "SELECT code_hash, expires_at, sent_at, tries FROM login_codes WHERE phone = ?");
    select.Bind(1, phone);
    if (!select.Step()) return std::nullopt;
    return LoginCodeRow{select.Text(0), select.Int(1), select.Int(2), static_cast<int32_t>(select.Int(3))};
}

void Store::CountCodeTry(const std::string& phone) {
    std::lock_guard lock(_mutex);
    // Added up inside the UPDATE rather than read and written back, so no guess is lost between
    // two callers.
    Statement(_db, "UPDATE login_codes SET tries = tries + 1 WHERE phone = ?").Bind(1, phone).Run();
}

void Store::DeleteCode(const std::string& phone) {
    std::lock_guard lock(_mutex);
    Statement(_db, "DELETE FROM login_codes WHERE phone = ?").Bind(1, phone).Run();
}

int64_t Store::Balance(int64_t account, int32_t prop) {
    std::lock_guard lock(_mutex);
    Statement select(_db, "SELECT amount FROM balances WHERE account = ? AND prop = ?");
    select.Bind(1, account).Bind(2, prop);
    // A currency the account has no row for counts as 0.
    return select.Step() ? select.Int(0) : 0;
}

void Store::AddBalance(int64_t account, int32_t prop, int64_t delta) {
    std::lock_guard lock(_mutex);
    Statement(_db,
              "INSERT INTO balances(account, prop, amount) VALUES (?, ?, ?) "
              "ON CONFLICT(account, prop) DO UPDATE SET amount = amount + excluded.amount")
        .Bind(1, account)
        .Bind(2, prop)
        .Bind(3, delta)
        .Run();
}

bool Store::Spend(int64_t account, int32_t prop, int64_t amount) {
    std::lock_guard lock(_mutex);
    // Check and deduction are one statement, so the balance cannot change between them. With 30
    // stored and 50 asked, no row matches and nothing is taken; with exactly 50 stored, 0 is left.
    Statement update(_db, "UPDATE balances SET amount = amount - ? WHERE account = ? AND prop = ? AND amount >= ?");
    update.Bind(1, amount).Bind(2, account).Bind(3, prop).Bind(4, amount).Run();
    // One changed row means the payment was taken; 0 means too little money or no such row. The
    // count belongs to the connection, so it has to be read before the lock is released.
    return sqlite3_changes(_db) == 1;
}

// Spend and AddBalance joined in one transaction, so a failure while giving `got` also restores
// `pay`.
bool Store::Exchange(int64_t account, int32_t payProp, int64_t pay, int32_t gotProp, int64_t got) {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    Statement update(_db, "UPDATE balances SET amount = amount - ? WHERE account = ? AND prop = ? AND amount >= ?");
    update.Bind(1, pay).Bind(2, account).Bind(3, payProp).Bind(4, pay).Run();
    // Not covered: the return destroys the transaction, which rolls back.
    if (sqlite3_changes(_db) != 1) return false;
    Statement(_db,
              "INSERT INTO balances(account, prop, amount) VALUES (?, ?, ?) "
              "ON CONFLICT(account, prop) DO UPDATE SET amount = amount + excluded.amount")
        .Bind(1, account)
        .Bind(2, gotProp)
        .Bind(3, got)
        .Run();
    transaction.Commit();
    return true;
}

CombatStats Store::Stats(int64_t account) {
    std::lock_guard lock(_mutex);
    Statement select(_db, "SELECT total, victory, rate_max, combo_max, combo_rate FROM stats WHERE account = ?");
    select.Bind(1, account);
    // No games recorded yet reads as all zeros.
    if (!select.Step()) return {};
    return CombatStats{static_cast<int32_t>(select.Int(0)), static_cast<int32_t>(select.Int(1)),
                       static_cast<int32_t>(select.Int(2)), static_cast<int32_t>(select.Int(3)),
                       static_cast<int32_t>(select.Int(4))};
}

void Store::AddResult(int64_t account, bool victory, int32_t rate, int32_t combos, int32_t comboRate) {
    std::lock_guard lock(_mutex);
    // Makes sure there is a row to update, for an account whose statistics row was never created.
    Statement(_db, "INSERT OR IGNORE INTO stats(account) VALUES (?)").Bind(1, account).Run();
    Statement(_db,
              "UPDATE stats SET total = total + 1, victory = victory + ?, rate_max = MAX(rate_max, ?), "
              "combo_max = MAX(combo_max, ?), combo_rate = MAX(combo_rate, ?) WHERE account = ?")
        .Bind(1, victory ? 1 : 0)
        .Bind(2, rate)
        .Bind(3, combos)
        .Bind(4, comboRate)
        .Bind(5, account)
        .Run();
}

// The order starts as status 0 and with the current time, whatever order.status says. A repeated
// order_id breaks the primary key, so an existing order is not overwritten.
void Store::CreateOrder(const OrderRow& order) {
    std::lock_guard lock(_mutex);
    Statement(_db,
              "INSERT INTO orders(order_id, trade_no, account, gateway, scene, sku, price, diamonds, turn, status, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)")
        .Bind(1, order.orderId)
        .Bind(2, order.tradeNo)
        .Bind(3, order.account)
        .Bind(4, order.gateway)
        .Bind(5, order.scene)
        .Bind(6, order.sku)
        .Bind(7, order.price)
        .Bind(8, order.diamonds)
        .Bind(9, order.turn)
        .Bind(10, NowMillis())
        .Run();
}

std::optional<OrderRow> Store::Order(const std::string& orderId) {
    std::lock_guard lock(_mutex);
    Statement select(_db,
                     "SELECT order_id, trade_no, account, gateway, scene, sku, price, diamonds, turn, status FROM orders "
                     "WHERE order_id = ?");
    select.Bind(1, orderId);
    if (!select.Step()) return std::nullopt;
    OrderRow row;
    row.orderId = select.Text(0);
    row.tradeNo = select.Text(1);
    row.account = select.Int(2);
    row.gateway = select.Text(3);
    row.scene = select.Text(4);
    row.sku = select.Text(5);
    row.price = select.Int(6);
    row.diamonds = select.Int(7);
    row.turn = static_cast<int32_t>(select.Int(8));
    row.status = static_cast<int32_t>(select.Int(9));
    return row;
}

// Turns an order from 0 to 1 and credits its diamonds in the same transaction. A repeated call
// finds status 1, matches nothing and returns false, so the diamonds are credited once. The
// account must be the order's own.
bool Store::PayOrder(const std::string& orderId, int64_t account) {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    Statement select(_db, "SELECT diamonds FROM orders WHERE order_id = ? AND account = ? AND status = 0");
    select.Bind(1, orderId).Bind(2, account);
    if (!select.Step()) return false;
    int64_t diamonds = select.Int(0);
    Statement(_db, "UPDATE orders SET status = 1 WHERE order_id = ?").Bind(1, orderId).Run();
    Statement(_db,
              "INSERT INTO balances(account, prop, amount) VALUES (?, 1, ?) "
              "ON CONFLICT(account, prop) DO UPDATE SET amount = amount + excluded.amount")
        .Bind(1, account)
        .Bind(2, diamonds)
        .Run();
    transaction.Commit();
    return true;
}

// Puts the whole balance of `prop` at stake for each seat. If one seat fails, the game and the
// stakes already taken are rolled back together.
std::vector<int64_t> Store::StartGame(const GameRow& game, int32_t prop, const std::vector<GameSeatRow>& seats) {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    // Inserted first because the seat and ledger rows refer to it by foreign key. The status is
    // fixed here and game.status is not read; AbandonPlaying finds games by this exact text.
    Statement(_db, "INSERT INTO games(game_id, season, started_at, status) VALUES (?, ?, ?, 'playing')")
        .Bind(1, game.gameId)
        .Bind(2, game.seasonId)
        .Bind(3, game.startedAt)
        .Run();
    std::vector<int64_t> stakes;
    for (const GameSeatRow& seat : seats) {
        Statement select(_db, "SELECT amount FROM balances WHERE account = ? AND prop = ?");
        select.Bind(1, seat.account).Bind(2, prop);
        // An account without a balance row plays with a stake of 0, and still gets its seat and
        // ledger line.
        int64_t stake = select.Step() ? select.Int(0) : 0;
        Statement(_db, "UPDATE balances SET amount = 0 WHERE account = ? AND prop = ?").Bind(1, seat.account).Bind(2, prop).Run();
        Statement(_db, "INSERT INTO game_seats(game_id, account, seat, prop, stake) VALUES (?, ?, ?, ?, ?)")
            .Bind(1, game.gameId)
            .Bind(2, seat.account)
            .Bind(3, seat.seat)
            .Bind(4, prop)
            .Bind(5, stake)
            .Run();
        // Mirrors the balance change: 500 held becomes balance 0, stake 500 and a line of +500.
        // Turn 0 is used for the lines that are not payments during play.
        AddLedger(game.gameId, LedgerRow{seat.seat, seat.account, 0, "stake", stake});
        stakes.push_back(stake);
    }
    transaction.Commit();
    return stakes;
}

// Moves money that reached the account during the game into its seat, adding to the stake already
// there. Returns 0, with nothing written, when the account has no seat in the game or holds
// nothing.
int64_t Store::AddStake(const std::string& gameId, int64_t account) {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    Statement seat(_db, "SELECT prop, seat FROM game_seats WHERE game_id = ? AND account = ?");
    seat.Bind(1, gameId).Bind(2, account);
    if (!seat.Step()) return 0;
    // The currency comes from the seat, so a top-up is always in the one the game was started
    // with.
    int64_t prop = seat.Int(0);
    int32_t seatNumber = static_cast<int32_t>(seat.Int(1));
    Statement select(_db, "SELECT amount FROM balances WHERE account = ? AND prop = ?");
    select.Bind(1, account).Bind(2, prop);
    int64_t amount = select.Step() ? select.Int(0) : 0;
    if (amount <= 0) return 0;
    Statement(_db, "UPDATE balances SET amount = 0 WHERE account = ? AND prop = ?").Bind(1, account).Bind(2, prop).Run();
    Statement(_db, "UPDATE game_seats SET stake = stake + ? WHERE game_id = ? AND account = ?")
        .Bind(1, amount)
        .Bind(2, gameId)
        .Bind(3, account)
        .Run();
    AddLedger(gameId, LedgerRow{seatNumber, account, 0, "topup", amount});
    transaction.Commit();
    return amount;
}

// Makes the writes of AddStake with the signs turned round. After a top-up of 200, a line of -200
// joins the +200 one, so the seat's ledger sum is back where it was and settlement does not pay
// the money a second time. Without a seat nothing is changed.
void Store::ReturnStake(const std::string& gameId, int64_t account, int64_t amount) {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    Statement seat(_db, "SELECT seat FROM game_seats WHERE game_id = ? AND account = ?");
    seat.Bind(1, gameId).Bind(2, account);
    if (!seat.Step()) return;
    AddLedger(gameId, LedgerRow{static_cast<int32_t>(seat.Int(0)), account, 0, "topup", -amount});
    Statement(_db, "UPDATE game_seats SET stake = stake - ? WHERE game_id = ? AND account = ?")
        .Bind(1, amount)
        .Bind(2, gameId)
        .Bind(3, account)
        .Run();
    Statement(_db,
              "UPDATE balances SET amount = amount + ? WHERE account = ? AND "
              "prop = (SELECT prop FROM game_seats WHERE game_id = ? AND account = ?)")
        .Bind(1, amount)
        .Bind(2, account)
        .Bind(3, gameId)
        .Bind(4, account)
        .Run();
    transaction.Commit();
}

// Call it inside the transaction that moves the money, so a line is not stored without its change
// or the other way round.
void Store::AddLedger(const std::string& gameId, const LedgerRow& row) {
    Statement(_db, "INSERT INTO game_ledger(game_id, seat, account, turn, kind, amount) VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(1, gameId)
        .Bind(2, row.seat)
        .Bind(3, row.account)
        .Bind(4, row.turn)
        .Bind(5, row.kind)
        .Bind(6, row.amount)
        .Run();
}

void Store::RecordPlay(const std::string& gameId, int32_t turn, const std::vector<LedgerRow>& changes) {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    // Iterates by copy because turn and kind are overwritten: the caller's values for both are
    // ignored, and the lines are all stored as "play".
    for (LedgerRow row : changes) {
        row.turn = turn;
        row.kind = "play";
        AddLedger(gameId, row);
    }
    transaction.Commit();
}

// Closes one game and pays its seats. The caller holds the lock and the transaction, which lets
// EndGame settle one game and AbandonPlaying several in a single transaction.
std::vector<std::pair<int64_t, int64_t>> Store::Settle(const std::string& gameId, const std::string& status,
                                                       const std::vector<uint8_t>& result) {
    Statement(_db, "UPDATE games SET status = ?, result = ? WHERE game_id = ?").Bind(1, status).Bind(2, result).Bind(3, gameId).Run();
    // A seat is due the sum of its ledger lines: a stake of 500, a top-up of 200 and a play line
    // of -150 give 550. SUM over no lines is NULL, and then the seat's stored stake is used.
    Statement seats(_db,
                    "SELECT s.seat, s.account, s.prop, COALESCE((SELECT SUM(l.amount) FROM game_ledger l "
                    "WHERE l.game_id = s.game_id AND l.seat = s.seat), s.stake) FROM game_seats s WHERE s.game_id = ? ORDER BY s.seat");
    seats.Bind(1, gameId);
    std::vector<std::pair<int64_t, int64_t>> payouts;
    struct Payout {
        int32_t seat;
        int64_t account, prop, amount;
    };
    // The seats are read in full before anything is paid, because the loop below writes to the
    // tables this select reads, and SQLite does not define whether a running select sees such
    // changes.
    std::vector<Payout> due;
    // A seat whose lines sum below zero is paid 0, so settlement never takes money from a balance.
    while (seats.Step())
        due.push_back({static_cast<int32_t>(seats.Int(0)), seats.Int(1), seats.Int(2), std::max<int64_t>(0, seats.Int(3))});
    for (const Payout& payout : due) {
        Statement(_db,
                  "INSERT INTO balances(account, prop, amount) VALUES (?, ?, ?) "
                  "ON CONFLICT(account, prop) DO UPDATE SET amount = amount + excluded.amount")
            .Bind(1, payout.account)
            .Bind(2, payout.prop)
            .Bind(3, payout.amount)
            .Run();
        // The negative line brings the example's 550 down to 0. Settling the same game again would
        // therefore find 0 due and pay nothing more.
        AddLedger(gameId, LedgerRow{payout.seat, payout.account, 0, "payout", -payout.amount});
        Statement(_db, "UPDATE game_seats SET stake = 0 WHERE game_id = ? AND seat = ?").Bind(1, gameId).Bind(2, payout.seat).Run();
        payouts.emplace_back(payout.account, payout.amount);
    }
    return payouts;
}

// Adds the lock and transaction that Settle needs, so the final status, the result and the payouts
// are stored together.
std::vector<std::pair<int64_t, int64_t>> Store::EndGame(const std::string& gameId, const std::string& status,
                                                        const std::vector<uint8_t>& result) {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    auto payouts = Settle(gameId, status, result);
    transaction.Commit();
    return payouts;
}

std::vector<LedgerRow> Store::Ledger(const std::string& gameId) {
    std::lock_guard lock(_mutex);
    // The line number grows with each insert, so this is the order in which the money moved.
    Statement select(_db, "SELECT seat, account, turn, kind, amount FROM game_ledger WHERE game_id = ? ORDER BY line");
    select.Bind(1, gameId);
    std::vector<LedgerRow> rows;
    while (select.Step())
        rows.push_back({static_cast<int32_t>(select.Int(0)), select.Int(1), static_cast<int32_t>(select.Int(2)), select.Text(3),
                        select.Int(4)});
    return rows;
}

std::optional<GameRow> Store::Game(const std::string& gameId) {
    std::lock_guard lock(_mutex);
    Statement select(_db, "SELECT game_id, season, started_at, status, result FROM games WHERE game_id = ?");
    select.Bind(1, gameId);
    if (!select.Step()) return std::nullopt;
    return GameRow{select.Text(0), select.Text(1), select.Int(2), select.Text(3), select.Blob(4)};
}

std::vector<GameSeatRow> Store::GameSeats(const std::string& gameId) {
    std::lock_guard lock(_mutex);
    Statement select(_db, "SELECT account, seat FROM game_seats WHERE game_id = ? ORDER BY seat");
    select.Bind(1, gameId);
    std::vector<GameSeatRow> seats;
    while (select.Step()) seats.push_back({select.Int(0), static_cast<int32_t>(select.Int(1))});
    return seats;
}

// Settles the games still marked playing, each from the ledger lines that were committed. One
// transaction covers them all: a failure in one leaves the whole set as it was, ready for another
// call.
int Store::AbandonPlaying() {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    // The ids are gathered first because Settle changes the status this select filters on.
    std::vector<std::string> playing;
    Statement select(_db, "SELECT game_id FROM games WHERE status = 'playing'");
    while (select.Step()) playing.push_back(select.Text(0));
    // There is no final result to keep for these games, so an empty one is stored.
    for (const std::string& gameId : playing) Settle(gameId, "abandoned", {});
    transaction.Commit();
    return static_cast<int>(playing.size());
}

}  // namespace scmj::server
