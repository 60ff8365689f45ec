/*
 * Turns the callback-style token request into an awaitable result, true only for code 0 with a
 * token in the reply.
 */
#include "scenes/LocalAccount.h"

#include "engine/Log.h"
#include "engine/Signal.h"
#include "net/MajApi.h"

#include <memory>
#include <optional>

namespace scmj {

engine::Task<bool> LocalAccount::ObtainToken(std::string accountId) {
    struct Answer {
        engine::Signal done;
        bool stored = false;
    };
    // Shared with the callback, which may run after the waiting coroutine is gone.
    auto answer = std::make_shared<Answer>();
    MajApi::GetToken(accountId, [answer](int32_t code, std::string msg, std::optional<TokenResp> token) {
        answer->stored = code == 0 && token && token->token;
        if (!answer->stored) engine::Log::Error("local account token refused: {} {}", code, msg);
        answer->done.Set();
    });
    co_await answer->done.Wait();
    co_return answer->stored;
}

}  // namespace scmj
