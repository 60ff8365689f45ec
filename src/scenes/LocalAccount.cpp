#include "scenes/LocalAccount.h"

#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "net/MajApi.h"

#include <memory>
#include <optional>

namespace scmj {

engine::Task<bool> LocalAccount::ObtainToken(std::string accountId) {
    auto stored = std::make_shared<std::optional<bool>>();
    MajApi::GetToken(accountId, [stored](int32_t code, std::string msg, std::optional<TokenResp> token) {
        const bool ok = code == 0 && token && token->token;
        if (!ok) engine::Log::Error("local account token refused: {} {}", code, msg);
        *stored = ok;
    });
    while (!stored->has_value()) co_await engine::NextFrame();
    co_return **stored;
}

}  // namespace scmj
