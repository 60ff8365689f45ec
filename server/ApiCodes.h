/*
 * Gives refusals numbers of their own, apart from the HTTP status. The two need not agree:
 * ApiService answers a wrong login code with HTTP 200 and 11001, so a client has to read the code
 * to see that a call failed.
 */
#pragma once
// Result codes of the HTTP API and the game socket besides 0 (success).
#include <cstdint>

namespace scmj::server::codes {

inline constexpr int32_t BadRequest = 10001;
inline constexpr int32_t InvalidToken = 10401;
inline constexpr int32_t MockLoginDisabled = 10403;
inline constexpr int32_t NotFound = 10404;
inline constexpr int32_t MethodNotAllowed = 10405;
// The last code for the same phone number is younger than the configured wait; TooManyAttempts
// instead reports a sliding-window limit that is used up.
inline constexpr int32_t CodeWait = 10429;
inline constexpr int32_t TooManyAttempts = 10430;
inline constexpr int32_t WrongCode = 11001;
inline constexpr int32_t CodeExpired = 11002;
inline constexpr int32_t TooManyTries = 11003;
inline constexpr int32_t NoOutsideLogin = 11010;
inline constexpr int32_t ProfileNotReady = 12012;
inline constexpr int32_t NotEnoughDiamonds = 13001;
inline constexpr int32_t NotBankrupt = 13002;
inline constexpr int32_t UnknownProduct = 13003;
inline constexpr int32_t StillShort = 13004;
inline constexpr int32_t OrderNotPending = 13005;
inline constexpr int32_t NoExchange = 13006;
inline constexpr int32_t UnknownSeason = 20001;
inline constexpr int32_t BalanceOutOfRange = 20002;
inline constexpr int32_t AlreadyMatching = 20003;
inline constexpr int32_t AlreadyPlaying = 20004;
inline constexpr int32_t UnknownPlay = 20005;
inline constexpr int32_t NotInGame = 20006;
inline constexpr int32_t UnknownRequest = 20007;
inline constexpr int32_t BadFrame = 20008;
inline constexpr int32_t ServerError = 59000;

}  // namespace scmj::server::codes
