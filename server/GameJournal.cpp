/*
 * Carries game writes to the store in order. Write applies one directly when nothing waits;
 * otherwise it goes behind the queue, which Flush drains from the front, stopping at the first
 * failure. Save mirrors the queue in a file whose form Encode and Decode define, and the
 * constructor loads it so the next run carries on. A failed apply arms a single backoff timer that
 * calls Flush again. The queue, flags and timer have no lock and rely on the one executor; only
 * the _waiting count may be read from other threads.
 */
#include "GameJournal.h"

#include <boost/asio/post.hpp>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ServerLog.h"
#include "detail/PrivateFiles.h"

namespace scmj::server {

namespace {

// Leads the file, and Decode refuses anything that starts otherwise. Nothing else marks the
// layout, so a changed field order or width needs a changed text here.
constexpr std::string_view Magic = "scmj game writes 1\n";

class Writer {
public:
    void Number(int64_t value) {
        // Eight bytes, highest first: 258 becomes six zero bytes, then 1 and 2. A negative amount
        // goes through the unsigned cast and comes back unchanged in Reader::Number.
        for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>((static_cast<uint64_t>(value) >> shift) & 0xFF));
    }
    void Bytes(const void* data, std::size_t size) {
        // The length goes first so the reader knows where the data ends; empty data is just a zero
        // length.
        Number(static_cast<int64_t>(size));
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
    }
    void Text(const std::string& text) { Bytes(text.data(), text.size()); }
    std::vector<uint8_t> bytes;
};

// Reads values back in the order Writer put them. It keeps a reference, so the vector must outlive
// it.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : _bytes(bytes) {}
    int64_t Number() {
        Need(8);
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value = (value << 8) | _bytes[_at++];
        return static_cast<int64_t>(value);
    }
    std::size_t Count() {
        const int64_t count = Number();
        // A counted element takes at least one byte, so a count above the bytes left is damage:
        // with 10 left, 11 throws. This keeps a corrupt number from causing a huge allocation in
        // Decode.
        if (count < 0 || static_cast<uint64_t>(count) > _bytes.size() - _at) throw std::runtime_error("the game writes file is damaged");
        return static_cast<std::size_t>(count);
    }
    std::vector<uint8_t> Bytes() {
        const std::size_t size = Count();
        std::vector<uint8_t> out(_bytes.begin() + static_cast<std::ptrdiff_t>(_at), _bytes.begin() + static_cast<std::ptrdiff_t>(_at + size));
        _at += size;
        return out;
    }
    std::string Text() {
        auto bytes = Bytes();
        return std::string(bytes.begin(), bytes.end());
    }
    bool Done() const { return _at == _bytes.size(); }
    void Skip(std::size_t size) {
        Need(size);
        _at += size;
    }

private:
    void Need(std::size_t size) const {
        // Written as a subtraction because _at stays within the size, while _at + size could wrap
        // for a huge size.
        if (_bytes.size() - _at < size) throw std::runtime_error("the game writes file is damaged");
    }
    const std::vector<uint8_t>& _bytes;
    std::size_t _at = 0;
};

}  // namespace

// A damaged file makes Decode throw out of the constructor, so no later Save replaces it. Loaded
// writes are not applied here and no timer is armed; they go out with the next Write or Flush.
GameJournal::GameJournal(Store& store, std::filesystem::path file, boost::asio::any_io_executor executor)
    : _store(store), _file(std::move(file)), _executor(std::move(executor)) {
    if (_file.empty() || !std::filesystem::exists(_file)) return;
    std::ifstream in(_file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    _pending = Decode(bytes);
    // Must match the queue from the start: GameRoom::Start looks at Waiting() to decide whether to
    // flush before it takes stakes.
    _waiting = _pending.size();
    if (!_pending.empty()) Logger().warn("{} game writes an earlier run could not save wait for the database", _pending.size());
}

std::vector<uint8_t> GameJournal::Encode(const std::deque<GameWrite>& writes) {
    Writer out;
    out.bytes.assign(Magic.begin(), Magic.end());
    out.Number(static_cast<int64_t>(writes.size()));
    for (const GameWrite& write : writes) {
        out.Text(write.gameId);
        out.Number(write.step);
        out.Number(write.turn);
        out.Number(static_cast<int64_t>(write.lines.size()));
        for (const LedgerRow& line : write.lines) {
            out.Number(line.seat);
            out.Number(line.account);
            out.Number(line.amount);
        }
        // A flag of 1 or 0 tells Decode whether the end's fields follow or the next write begins.
        out.Number(write.end ? 1 : 0);
        if (!write.end) continue;
        out.Text(write.end->status);
        out.Bytes(write.end->result.data(), write.end->result.size());
        out.Number(static_cast<int64_t>(write.end->stats.size()));
        for (const SeatStats& seat : write.end->stats) {
            out.Number(seat.account);
            out.Number(seat.victory ? 1 : 0);
            out.Number(seat.rate);
            out.Number(seat.combos);
            out.Number(seat.comboRate);
        }
    }
    return std::move(out.bytes);
}

std::deque<GameWrite> GameJournal::Decode(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < Magic.size() || !std::equal(Magic.begin(), Magic.end(), bytes.begin()))
        throw std::runtime_error("not a file of game writes");
    Reader in(bytes);
    in.Skip(Magic.size());
    std::deque<GameWrite> writes(in.Count());
    for (GameWrite& write : writes) {
        write.gameId = in.Text();
        write.step = static_cast<int32_t>(in.Number());
        write.turn = static_cast<int32_t>(in.Number());
        write.lines.resize(in.Count());
        for (LedgerRow& line : write.lines) {
            line.seat = static_cast<int32_t>(in.Number());
            line.account = in.Number();
            line.amount = in.Number();
            // The kind is not in the file; GameRoom makes only "play" lines, so it is put back
            // here.
            line.kind = "play";
        }
        if (in.Number() == 0) continue;
        GameWrite::End& end = write.end.emplace();
        end.status = in.Text();
        end.result = in.Bytes();
        end.stats.resize(in.Count());
        for (SeatStats& seat : end.stats) {
            seat.account = in.Number();
            seat.victory = in.Number() != 0;
            seat.rate = static_cast<int32_t>(in.Number());
            seat.combos = static_cast<int32_t>(in.Number());
            seat.comboRate = static_cast<int32_t>(in.Number());
        }
    }
    // Leftover bytes mean the counts and the content disagree, which is damage as much as missing
    // bytes are.
    if (!in.Done()) throw std::runtime_error("the game writes file is damaged");
    return writes;
}

std::optional<std::vector<std::pair<int64_t, int64_t>>> GameJournal::Write(GameWrite write) {
    // While older writes wait, this one must not overtake them, so it queues behind them when
    // Flush fails. Flush has then armed the retry already.
    if (!_pending.empty() && !Flush()) {
        _pending.push_back(std::move(write));
        ++_waiting;
        Save();
        return std::nullopt;
    }
    try {
        return _store.ApplyGameWrite(write);
    } catch (const std::exception& e) {
        // The exchange logs only the first failure of an outage; Flush clears the flag once the
        // queue is empty.
        if (!std::exchange(_failing, true)) Logger().error("game writes wait for the database: {}", e.what());
        _pending.push_back(std::move(write));
        ++_waiting;
        Save();
        ScheduleRetry();
        return std::nullopt;
    }
}

bool GameJournal::Flush() {
    const std::size_t before = _pending.size();
    while (!_pending.empty()) {
        try {
            _store.ApplyGameWrite(_pending.front());
        } catch (const std::exception& e) {
            if (!std::exchange(_failing, true)) Logger().error("game writes wait for the database: {}", e.what());
            // Rewrites the file only when some writes landed; otherwise it already holds this
            // list.
            if (_pending.size() != before) Save();
            ScheduleRetry();
            return false;
        }
        // Removed only after the store took it, so a throw leaves the write at the front for the
        // next try. The file is rewritten after the loop, so a crash in between can present the
        // same write to the store again.
        _pending.pop_front();
        --_waiting;
    }
    if (before > 0) {
        Logger().info("{} game writes that waited for the database are saved", before);
        Save();
    }
    _failing = false;
    _backoff.Reset();
    return true;
}

void GameJournal::Save() {
    if (_file.empty()) return;
    try {
        if (_pending.empty()) {
            // A missing file means an empty queue, which is how the constructor reads it.
            std::filesystem::remove(_file);
            return;
        }
        // Written aside and renamed, so a crash leaves the old list or the new one, never half.
        const auto temporary = _file.string() + ".new";
        // A bare file name has an empty parent path, so the current directory stands in for it.
        detail::CreatePrivateDirectories(_file.parent_path().empty() ? "." : _file.parent_path());
        detail::CreatePrivateFile(temporary);
        const auto bytes = Encode(_pending);
        {
            // The flush and check come before the rename, so a full disk leaves the old file in
            // place. The block closes the stream first.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            out.flush();
            if (!out) throw std::runtime_error("cannot write " + temporary);
        }
        std::filesystem::rename(temporary, _file);
    } catch (const std::exception& e) {
        // Only logged: the writes stay in _pending and this process still applies them, but they
        // may not survive its end.
        Logger().error("the game writes that wait cannot be kept in {}: {}", _file.string(), e.what());
    }
}

void GameJournal::Stop() {
    // Posted because Stop may come from any thread while the flag and timer belong to the
    // executor. Destroying the timer ends its wait with an error, and the handler then skips
    // Flush.
    boost::asio::post(_executor, [this] {
        _stopped = true;
        _retry.reset();
    });
}

void GameJournal::ScheduleRetry() {
    // One wait at a time, however many writes fail meanwhile; after Stop no new timer is made.
    if (_retrying || _stopped) return;
    _retrying = true;
    if (!_retry) _retry = std::make_unique<boost::asio::steady_timer>(_executor);
    _retry->expires_after(_backoff.Next());
    _retry->async_wait([this](boost::system::error_code ec) {
        // Cleared before Flush, or a Flush that fails again could not arm the next retry.
        _retrying = false;
        if (ec) return;
        Flush();
    });
}

}  // namespace scmj::server
