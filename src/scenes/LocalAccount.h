#pragma once
// Local play without a phone: before the login scene starts, the application asks the server it
// embeds for a token of one local account (the development login, which that server allows on
// loopback) and stores it, so that the login scene logs in with the stored token by itself.
// `scmj client` against any other server keeps the phone and code login.
#include "engine/Task.h"

#include <string>

namespace scmj {

struct LocalAccount {
    // The account local play uses.
    static constexpr const char* DefaultId = "local";

    // Fetches a token for the account and stores it with its expiry (as every token is stored);
    // true once stored, false when the server refused or did not answer.
    static engine::Task<bool> ObtainToken(std::string accountId = DefaultId);
};

}  // namespace scmj
