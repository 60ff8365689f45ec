// One-line text forms of the wire records, for logs and the dump command.
#include <fmt/format.h>

#include <array>

#include "model/detail/EnumNames.h"
#include "wire/Records.h"

namespace scmj {
namespace {

// Capitalised on purpose of the text format: fmt would print a bool as true or false.
const char* BoolText(bool value) { return value ? "True" : "False"; }

// The string goes in as it is, without quotes or escaping: an empty one leaves nothing after its
// label, and one that reads "null" looks the same as an absent one.
std::string Text(const std::optional<std::string>& text) { return text ? *text : "null"; }

// Gives the number of elements without their contents: an empty list prints 0, an absent one null.
template <typename T>
std::string CountText(const std::optional<std::vector<T>>& list) {
    return list ? std::to_string(list->size()) : "null";
}

// Only the branch that matches T is instantiated, so strings and numbers need no ToString member,
// while any other element type must have one.
template <typename T>
std::string ElementText(const T& element) {
    if constexpr (std::is_same_v<T, std::string>) {
        return element;
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Prints small integer types as numbers: a uint8_t of 65 gives "65", not "A".
        return std::to_string(element);
    } else {
        return element.ToString();
    }
}

// The elements' text forms joined with `separator`, or "null" for an absent list.
template <typename T>
std::string Joined(const std::optional<std::vector<T>>& list, const char* separator = ",") {
    if (!list) return "null";
    std::string out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Puts the separator before every element but the first, so a and b give "a,b" and an
        // empty list gives an empty string.
        if (i) out += separator;
        out += ElementText((*list)[i]);
    }
    return out;
}

// As Joined, in square brackets.
template <typename T>
std::string Bracketed(const std::optional<std::vector<T>>& list, const char* separator = ",") {
    // The brackets tell an empty list, "[]", from an absent one, which is a bare null.
    return list ? "[" + Joined(list, separator) + "]" : "null";
}

// Embeds the record's own text form, so its type prefix, where it has one, appears inside the
// outer text.
template <typename T>
std::string Nested(const std::optional<T>& record) {
    return record ? record->ToString() : "null";
}

using detail::EnumName;
using detail::NameOf;

// Reports the size alone, so the bytes themselves don't reach the text.
std::string Length(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::to_string(bytes->size()) : "null";
}

}  // namespace

// ---- envelopes ----

std::string ToString(Message::Type type) {
    // The array size has to match the number of rows: a larger size would leave zeroed rows at the
    // end, and a smaller one doesn't compile. A new message type needs a row here and the size
    // raised by one.
    static constexpr std::array<EnumName, 37> names{{
        {0, "EMPTY"},
        {1, "ERROR"},
        {10, "PING_REQ"},
        {11, "PING_RESP"},
        {20, "OPEN_GAME_REQ"},
        {21, "OPEN_GAME_RESP"},
        {30, "END_GAME_REQ"},
        {31, "END_GAME_RESP"},
        {38, "GET_SEASONS_REQ"},
        {39, "GET_SEASONS_RESP"},
        {40, "JOIN_MATCH_REQ"},
        {42, "LEAVE_MATCH_REQ"},
        {44, "KEEP_MATCH_REQ"},
        {45, "PLAY_READY_RESP"},
        {50, "START_GAME_REQ"},
        {51, "START_GAME_RESP"},
        {60, "SUBMIT_OPTION_REQ"},
        {61, "SUBMIT_OPTION_RESP"},
        {400, "GET_BILLBOARD_REQ"},
        {401, "GET_BILLBOARD_RESP"},
        {500, "N_STATE_UPDATE"},
        {501, "N_GAME_OVER"},
        {502, "N_BANKRUPT"},
        {503, "N_FUND_UPDATE"},
        {599, "N_MATCH_RESUME"},
        {600, "N_MATCH_SUCCESS"},
        {601, "N_MATCH_TIMEOUT"},
        {700, "N_ACTION_EVENT"},
        {1000, "N_SERVER_DRAIN"},
        {1001, "N_NEW_BARRAGE"},
        {1002, "N_NEW_BILLBOARD"},
        {1003, "N_DEBUG_LOG"},
        {2000, "N_GAME_MATCHED"},
        {10000, "CLI_MAX_TYPE"},
        {1000000, "SERVER_ONLY_TYPE"},
        {1000001, "SERVER_CONN_CONNECTED"},
        {1000002, "SERVER_CONN_DISCONNECT"},
    }};
    return NameOf(names, static_cast<int32_t>(type));
}

std::string Message::ToString() const {
    // The scmj:: prefix is required here and in the other members: inside a member function, plain
    // ToString finds the class's own ToString and hides the free overloads for enums.
    return fmt::format("seq={0}, msgType={1}, Payload.Length={2}", Text(seq), scmj::ToString(msgType),
                       Length(Payload));
}

std::string Error::ToString() const { return fmt::format("Error(code={0}, msg={1})", code, Text(msg)); }

// As with Message, data is shown by its length only, with null for an absent body.
std::string HttpMessage::ToString() const {
    return fmt::format("HttpMessage(code={0}, msg={1}, Data.Length={2})", code, Text(msg), Length(data));
}

// ---- match and game messages ----

std::string ToString(MatchType type) {
    // These numbers are matched against the enum's underlying values, so renumbering MatchType
    // means changing this table too. The same goes for the PropType and Action tables below.
    static constexpr std::array<EnumName, 4> names{
        {{0, "Default"}, {1, "Restart"}, {2, "Refresh"}, {3, "Rejoin"}}};
    return NameOf(names, static_cast<int32_t>(type));
}

std::string ToString(PropType type) {
    static constexpr std::array<EnumName, 4> names{
        {{0, "None"}, {1, "Diamond"}, {2, "Bean"}, {3, "Coin"}}};
    return NameOf(names, static_cast<int32_t>(type));
}

std::string ToString(SeatFundMsg::Action action) {
    static constexpr std::array<EnumName, 5> names{
        {{0, "None"}, {1, "WaitCharging"}, {2, "ChargeDone"}, {3, "Paying"}, {4, "Lose"}}};
    return NameOf(names, static_cast<int32_t>(action));
}

std::string User::ToString() const {
    return fmt::format("User(id={0}, nickname={1}, avatar={2}, gender={3})", Text(id), Text(nickname),
                       Text(avatar), scmj::ToString(gender));
}

// An absent user prints as user=null; a present one nests its whole form, as in
// Player(user=User(id=...), seat=..., balance=...).
std::string Player::ToString() const {
    return fmt::format("Player(user={0}, seat={1}, balance={2})", Nested(user), scmj::ToString(seat),
                       Text(balance));
}

// The three strings may be absent and go through Text; level is a plain value and is formatted
// directly.
std::string Season::ToString() const {
    return fmt::format("Season(id={0}, rule={1}, name={2}, level={3})", Text(id), Text(rule), Text(name),
                       level);
}

std::string PingReq::ToString() const { return fmt::format("PingReq({0})", time); }

std::string PingResp::ToString() const { return fmt::format("PingResp({0})", time); }

// The players are written out one by one here, whereas NMatchSuccess and NMatchResume give only
// their number.
std::string JoinMatchReq::ToString() const {
    return fmt::format("JoinMatchReq(season={0}, type={1}, players={2})", Text(season),
                       scmj::ToString(type), Bracketed(players));
}

std::string JoinMatchResp::ToString() const {
    return fmt::format("JoinMatchResp(season={0}, seat={1})", Text(season), scmj::ToString(seat));
}

std::string LeaveMatchReq::ToString() const { return "LeaveMatchReq(season=" + Text(season) + ")"; }

// A constant text: it reads the same for every instance.
std::string LeaveMatchResp::ToString() const { return "LeaveMatchResp()"; }

std::string PlayReadyReq::ToString() const { return "PlayReadyReq(playId=" + Text(playId) + ")"; }

std::string PlayReadyResp::ToString() const { return "PlayReadyResp()"; }

// The values are unlabelled, so their order is their meaning: season, playId, number of players,
// season info.
std::string NMatchSuccess::ToString() const {
    return fmt::format("NMatchSuccess({0}, {1}, {2}, {3})", Text(season), Text(playId), CountText(players),
                       Nested(seasonInfo));
}

std::string NMatchTimeout::ToString() const { return "NMatchTimeout(season=" + Text(season) + ")"; }

std::string NMatchResume::ToString() const {
    // The adjacent literals join into one format string, so the argument numbers run on from one
    // line to the next and must follow the order of the arguments below.
    return fmt::format(
        "NMatchResume(season={0}, gameId={1}, players={2}, seat={3}, realSeat={4}, seasonInfo={5}, "
        "ghosts={6})",
        Text(season), Text(gameId), CountText(players), scmj::ToString(seat), scmj::ToString(realSeat),
        Nested(seasonInfo), Bracketed(ghosts));
}

// Nests the full text of the state, so the length of this line depends on that record.
std::string GameStateUpdate::ToString() const {
    return fmt::format("GameStateUpdate(gameId={0}, state={1})", Text(gameId), Nested(state));
}

std::string SubmitOptionReq::ToString() const {
    return fmt::format("SubmitOptionReq(gameId={0}, option={1}, showBlock={2})", Text(gameId),
                       Nested(option), BoolText(showBlock));
}

std::string SubmitOptionResp::ToString() const {
    return fmt::format("SubmitOptionResp(turn={0}, success={1}, msg={2})", turn, BoolText(success),
                       Text(msg));
}

// Unlabelled values in the order game, seat, turn.
std::string NBankrupt::ToString() const {
    return fmt::format("NBankrupt({0}, {1}, {2})", Text(gameId), scmj::ToString(seat), turn);
}

std::string SeatFundMsg::ToString() const {
    return fmt::format("SeatFundMsg({0}, {1}, {2})", scmj::ToString(seat), scmj::ToString(action),
                       Text(balance));
}

// The funds are written in full between brackets, joined by commas without spaces.
std::string NFundUpdate::ToString() const {
    return fmt::format("NFundUpdate({0}, {1}, {2})", Text(gameId), turn, Bracketed(funds));
}

// The log is inserted whole, at whatever length it has.
std::string NDebugLog::ToString() const { return "NDebugLog(" + Text(gameId) + ", " + Text(log) + ")"; }

// The text starts straight at gameId, without the type name that most records here put first.
// Blocks are joined with a comma and a space but maxCombos with a bare comma: blocks=[a, b]
// against maxCombos=[a,b].
std::string CombatRecord::ToString() const {
    return fmt::format(
        "gameId={0}, seat={1}, prop={2}, victory={3}, gain={4}, loss={5}, settle={6}, wins={7}, "
        "blocks={8}, maxRate={9}, maxCombos={10}, maxComboRate={11}, maxComboName={12}",
        Text(gameId), scmj::ToString(seat), scmj::ToString(prop), BoolText(victory), Text(gain),
        Text(loss), Text(settle), wins, Bracketed(blocks, ", "), Text(maxRate), Bracketed(maxCombos),
        maxComboRate, Text(maxComboName));
}

// Has no type name in front either, and gives the two lists by size, so a missing list shows as
// Length=null and an empty one as Length=0.
std::string GameOver::ToString() const {
    return fmt::format("gameId={0}, players.Length={1}, reviews.Length={2}", Text(gameId),
                       CountText(players), CountText(reviews));
}

// ---- account, season and shop ----

std::string Empty::ToString() const { return "Empty()"; }

std::string PayData::ToString() const { return "PayData()"; }

// Shows the expiry alone; whatever else the record carries doesn't appear in the log.
std::string TokenResp::ToString() const { return "TokenResp(expire=" + Text(expire) + ")"; }

std::string NLoginProfile::ToString() const {
    return fmt::format(
        "NLoginProfile(id={0}, userId={1}, nickname={2}, avatar={3}, gender={4}, location={5}, "
        "verified={6})",
        id, Text(userId), Text(nickname), Text(avatar), scmj::ToString(gender), Text(location),
        BoolText(verified));
}

// The nested profile prints its own labelled form, or null when the login carries none.
std::string NLogin::ToString() const {
    return fmt::format("NLogin(profile={0}, expire={1})", Nested(profile), Text(expire));
}

std::string PhoneCodeResp::ToString() const { return fmt::format("PhoneCodeResp(waitSecs={0})", waitSecs); }

std::string FCMResp::ToString() const {
    return fmt::format("FCMResp(status={0}, reason={1})", scmj::ToString(status), Text(reason));
}

// Here propType is formatted as it stands, not through the PropType name table that CombatRecord
// uses for its prop.
std::string SeasonModel::ToString() const {
    return fmt::format(
        "SeasonModel(id={0}, rule={1}, name={2}, level={3}, online={4}, ticket={5}, balanceMin={6}, "
        "balanceMax={7}, cardinal={8}, propType={9})",
        Text(id), Text(rule), Text(name), level, online, ticket, balanceMin, balanceMax, cardinal,
        propType);
}

std::string SeasonResponse::ToString() const { return "SeasonResponse(list=" + Bracketed(list) + ")"; }

std::string CombatProfile::ToString() const {
    // Total has a capital and no space follows the comma before comboRate, so anything that
    // matches on this text must expect both.
    return fmt::format("CombatProfile(Total={0}, victory={1}, rateMax={2}, comboMax={3},comboRate={4})",
                       total, victory, rateMax, comboMax, comboRate);
}

std::string GamePlayingInfo::ToString() const {
    // The prefix in the text is SeasonInfo, not the type's name; that is the word to search for in
    // logs.
    return fmt::format("SeasonInfo({0}, {1}, {2}, {3}, {4})", Text(gameId), Text(seasonId),
                       Text(seasonRule), seasonLevel, startAt);
}

std::string GamePlayingData::ToString() const { return "GamePlayingData(list=" + Bracketed(list) + ")"; }

std::string RechargeItem::ToString() const {
    return fmt::format("RechargeItem({0}, {1}, {2}, {3}, {4})", Text(sku), price, amount, present,
                       charged);
}

// Has the same five values in the same order as RechargeItem, so only the prefix tells the two
// apart in a log.
std::string Recharge::ToString() const {
    return fmt::format("Recharge({0}, {1}, {2}, {3}, {4})", Text(sku), price, amount, present, charged);
}

std::string RechargeListResp::ToString() const {
    return "RechargeListResp(list=" + Bracketed(list) + ")";
}

std::string OrderReq::ToString() const {
    return "OrderReq(" + Text(gateway) + ", " + Text(scene) + ", " + Text(sku) + ")";
}

// The price and status are formatted directly, while the four strings before them can each print
// as null.
std::string OrderData::ToString() const {
    return fmt::format("OrderData({0}, {1}, {2}, {3}, {4}, {5})", Text(userId), Text(tradeNo),
                       Text(gateway), Text(orderId), price, status);
}

std::string ExchangeData::ToString() const {
    return "ExchangeData(" + Text(diamonds) + ", " + Text(beans) + ", " + Text(coins) + ")";
}

std::string Exchange::ToString() const {
    return fmt::format("Exchange({0}, {1}, {2}, {3})", pay, got, prop, multi);
}

// Each part can be absent by itself, so an item with nothing set prints as ReviveItem(null, null,
// null).
std::string ReviveItem::ToString() const {
    return fmt::format("ReviveItem({0}, {1}, {2})", Text(diamonds), Nested(recharge), Nested(exchange));
}

// Uses Joined, so the items sit directly in the parentheses: an absent list gives ReviveData(null)
// and an empty one ReviveData().
std::string ReviveData::ToString() const { return "ReviveData(" + Joined(item) + ")"; }

}  // namespace scmj
