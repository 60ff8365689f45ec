#pragma once
// The writes of running games on their way to the database. A write that the database cannot
// take now (it restarted, it is away) waits here, in order, in a file beside the node, and is
// applied again until it lands: on a timer, before the next write, and at the next start of the
// node. So a game that ended in memory ends in the database too, with every payment players were
// shown. Owned by the hub; every call runs on the store's executor (one thread).
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Store.h"
#include "detail/Backoff.h"

namespace scmj::server {

class GameJournal {
public:
    // `file` empty: the writes wait in memory only.
    GameJournal(Store& store, std::filesystem::path file, boost::asio::any_io_executor executor);

    // Applies `write` behind every write still waiting; the payouts when it was applied and settled
    // its game, absent when it waits for the database.
    std::optional<std::vector<std::pair<int64_t, int64_t>>> Write(GameWrite write);
    // Applies what waits (an earlier process's file included); false while some still waits.
    bool Flush();
    // No more retries on the timer (what waits stays in the file for the next start); from any
    // thread, before the executor's threads are joined.
    void Stop();
    // Writes waiting for the database; callable from any thread.
    std::size_t Waiting() const { return _waiting.load(); }

    // The file's encoding of waiting writes, and back (throws std::runtime_error on damage).
    static std::vector<uint8_t> Encode(const std::deque<GameWrite>& writes);
    static std::deque<GameWrite> Decode(const std::vector<uint8_t>& bytes);

private:
    void Save();
    void ScheduleRetry();

    Store& _store;
    std::filesystem::path _file;
    boost::asio::any_io_executor _executor;
    // Made on the first retry and gone at the stop, before the executor's context is.
    std::unique_ptr<boost::asio::steady_timer> _retry;
    detail::Backoff _backoff{std::chrono::milliseconds(200), std::chrono::milliseconds(5000)};
    bool _retrying = false;
    bool _stopped = false;
    std::deque<GameWrite> _pending;
    std::atomic<std::size_t> _waiting{0};
    // Whether the database refused the last write: the next log line says when it is back.
    bool _failing = false;
};

}  // namespace scmj::server
