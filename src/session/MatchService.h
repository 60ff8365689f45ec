#pragma once
// Joins and leaves matchmaking from a menu scene and reacts to the server's match notifications:
// a success hands the match over to the game scene, a timeout returns to the hall. A component of
// each scene that can start a match; it holds its notifications only while it is enabled.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "model/MajTablePosition.h"
#include "wire/Records.h"
#include "session/detail/BoundHandler.h"

namespace scmj {

class MatchService : public engine::Component {
public:
    using JoinCallback = std::function<void(int code, const JoinMatchResp* answer)>;

    ~MatchService() override;

    void StartMatch(const std::string& season, MatchType type, JoinCallback callback);
    void CancelMatch(const std::string& season);
    void AddNotify();
    void RemoveNotify();

    // The season being matched and the seat the join answer named.
    std::string _season;
    MajTablePosition _seat = MajTablePosition::Center;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnMatchSuccess(const NMatchSuccess& success);
    void OnMatchTimeout();

    // A handler for the connection that does nothing once this service is gone.
    template <typename Record, typename Callback>
    std::function<void(int32_t, std::optional<Record>)> Handler(Callback callback) {
        return detail::BoundHandler<Record>(Lifetime(), std::move(callback));
    }

    // The connection the notifications are registered with (Connection::Serial), if any.
    std::optional<uint64_t> _notifying;
};

}  // namespace scmj
