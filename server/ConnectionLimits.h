#pragma once
// Counts the open connections in total and per peer address, so one peer cannot hold the server's
// file handles. A connection holds its Slot for as long as it lives, through the upgrade to a game
// socket; the place is free again when the last owner of the connection lets it go. Shared by the
// listener and every connection; any thread.
#include <boost/asio/ip/address.hpp>

#include <memory>
#include <mutex>
#include <map>

namespace scmj::server {

class ConnectionLimits : public std::enable_shared_from_this<ConnectionLimits> {
public:
    class Slot {
    public:
        Slot(std::shared_ptr<ConnectionLimits> limits, boost::asio::ip::address peer)
            : _limits(std::move(limits)), _peer(std::move(peer)) {}
        ~Slot() { _limits->Release(_peer); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        const boost::asio::ip::address& Peer() const { return _peer; }

    private:
        std::shared_ptr<ConnectionLimits> _limits;
        boost::asio::ip::address _peer;
    };

    ConnectionLimits(int total, int perPeer) : _total(total), _perPeer(perPeer) {}

    // A place for a new connection from `peer`, or none when either limit is reached.
    std::unique_ptr<Slot> TryOpen(const boost::asio::ip::address& peer) {
        {
            std::lock_guard lock(_mutex);
            int& fromPeer = _open[peer];
            if (_count >= _total || fromPeer >= _perPeer) {
                if (fromPeer == 0) _open.erase(peer);
                return nullptr;
            }
            ++fromPeer;
            ++_count;
        }
        return std::make_unique<Slot>(shared_from_this(), peer);
    }

    int Open() const {
        std::lock_guard lock(_mutex);
        return _count;
    }

private:
    void Release(const boost::asio::ip::address& peer) {
        std::lock_guard lock(_mutex);
        --_count;
        if (--_open[peer] == 0) _open.erase(peer);
    }

    const int _total;
    const int _perPeer;
    mutable std::mutex _mutex;
    int _count = 0;
    std::map<boost::asio::ip::address, int> _open;
};

}  // namespace scmj::server
