/*
 * Compile-time tables that let one piece of generic code walk the members of many different
 * structs. Visit passes each member to the callable by reference, so a single table serves a
 * callable that writes values out as well as one that fills them in. Nothing here touches bytes,
 * keeps state or looks inside a member: a nested record or a list arrives as one value, and going
 * into it is the callable's job. The concepts Record and EmptyRecord sort types for that generic
 * code, so it can choose its path before it calls Visit.
 */
#pragma once
// The key table of every record: its name and, in writing order, each key with its field. Encoder
// and decoder both walk these tables, so a record's layout is written down once.
// Fields<R>::Visit(f, record) calls f("Key", record.field) for each field; `record` may be const.
// A record without fields has `empty` instead and travels as an empty array.
#include <string_view>

#include "wire/Records.h"

namespace scmj::wire::detail {

// Declared but not defined, so a type without a specialization has an incomplete Fields<R>.
// Looking up a member in it makes the concepts below false, but is a compile error in ordinary
// code. A new record's specialization must be visible before its first use, since specializing
// after the template was instantiated for that type is ill-formed.
template <typename R>
struct Fields;

// The presence of `name` is what makes a struct a record. The match is on the exact type:
// Fields<const MajBlock> is the undefined primary template, so const and references must be
// stripped before asking.
template <typename R>
concept Record = requires { Fields<R>::name; };

// Tests that `empty` exists, not that it is true; a member set to false would still count. Because
// it builds on Record, an overload constrained with EmptyRecord is preferred to one constrained
// with Record when both fit.
template <typename R>
concept EmptyRecord = Record<R> && requires { Fields<R>::empty; };

// ---- game model ----

template <>
struct Fields<MajBlock> {
    static constexpr std::string_view name = "MajBlock";
    // `auto& r` deduces const for a const record, which gives the callable members it can read but
    // not assign. `f` is one object called again for each key, so a counter or a reader position
    // kept inside it carries over from field to field.
    static void Visit(auto&& f, auto& r) {
        // Key letters are local to a record. Here `i` is the index and `d` the id, whereas
        // TingBlock uses `i` for its id, so a letter's meaning can't be carried from one table to
        // another. As a MessagePack string a one-letter key takes two bytes, a header and the
        // letter.
        f("i", r.index); f("d", r.id); f("l", r.lastOwner); f("o", r.owner);
        f("e", r.lastState); f("s", r.state); f("t", r.turn); f("m", r.mirror);
    }
};

template <>
struct Fields<MajOption> {
    static constexpr std::string_view name = "MajOption";
    static void Visit(auto&& f, auto& r) {
        // A key need not resemble its member: `Kind` goes with `op`. Renaming the C++ member
        // leaves the wire as it is, while editing the string changes what the other side must send
        // and expect.
        f("Kind", r.op); f("Blocks", r.blocks); f("Turn", r.turn);
    }
};

template <>
struct Fields<MajAction> {
    static constexpr std::string_view name = "MajAction";
    static void Visit(auto&& f, auto& r) {
        // `Seat` goes with `pos` and `Action` with `option`, unlike MJSeatState, where the same
        // two keys go with `seat` and `action`.
        f("Seat", r.pos); f("Action", r.option); f("Turn", r.turn);
    }
};

template <>
struct Fields<MJSeatState> {
    static constexpr std::string_view name = "MJSeatState";
    static void Visit(auto&& f, auto& r) {
        f("Seat", r.seat); f("State", r.state); f("Lacking", r.lacking); f("Action", r.action);
        f("BlockVisible", r.blockVisible);
    }
};

template <>
struct Fields<MajTableData> {
    static constexpr std::string_view name = "MajTableData";
    static void Visit(auto&& f, auto& r) {
        f("Dice1", r.dice1); f("Dice2", r.dice2); f("Ghosts", r.ghosts);
        f("Dealer", r.dealerPosition); f("Blocks", r.majBlocks); f("Seats", r.seats);
    }
};

template <>
struct Fields<MajEffect> {
    static constexpr std::string_view name = "MajEffect";
    static void Visit(auto&& f, auto& r) {
        f("Show", r.show);
    }
};

template <>
struct Fields<MajBill> {
    static constexpr std::string_view name = "MajBill";
    static void Visit(auto&& f, auto& r) {
        f("Seat", r.seat); f("Amount", r.amount);
    }
};

template <>
struct Fields<MajBills> {
    static constexpr std::string_view name = "MajBills";
    static void Visit(auto&& f, auto& r) {
        f("Bills", r.bills); f("Combines", r.combines);
    }
};

template <>
struct Fields<MajSeatBalance> {
    static constexpr std::string_view name = "MajSeatBalance";
    static void Visit(auto&& f, auto& r) {
        f("Seat", r.seat); f("Balance", r.balance);
    }
};

template <>
struct Fields<Trade> {
    static constexpr std::string_view name = "Trade";
    static void Visit(auto&& f, auto& r) {
        f("PType", r.pType); f("Bills", r.bills); f("Balances", r.balances);
    }
};

template <>
struct Fields<TingBlock> {
    static constexpr std::string_view name = "TingBlock";
    static void Visit(auto&& f, auto& r) {
        // `r` is `remain` here but `rate` in WinState, and `c` is `pow`.
        f("i", r.id); f("r", r.remain); f("c", r.pow);
    }
};

template <>
struct Fields<WinState> {
    static constexpr std::string_view name = "WinState";
    static void Visit(auto&& f, auto& r) {
        f("t", r.ting); f("w", r.winBlockCount); f("r", r.rate); f("a", r.amount);
    }
};

template <>
struct Fields<MajGame> {
    static constexpr std::string_view name = "MajGame";
    static void Visit(auto&& f, auto& r) {
        // Each member is handed over as one value, so the keys of whatever it holds stay on their
        // own level and may repeat names used here, such as `Turn` or `Seat`.
        f("Turn", r.turn); f("Table", r.tableData); f("Seat", r.playerPosition);
        f("Options", r.options); f("OnTurn", r.onTurn); f("Timeout", r.timeout);
        f("Trade", r.trade); f("Effect", r.effect); f("WinState", r.winState);
    }
};

// ---- envelopes ----

template <>
struct Fields<Message> {
    static constexpr std::string_view name = "Message";
    static void Visit(auto&& f, auto& r) {
        // Seq and MsgType are written ahead of Payload, so a front-to-back reader of these bytes
        // knows the message type before it reaches the body. That holds for what is written from
        // this table; the table itself can't impose an order on incoming bytes.
        f("Seq", r.seq); f("MsgType", r.msgType); f("Payload", r.Payload);
    }
};

template <>
struct Fields<Error> {
    static constexpr std::string_view name = "Error";
    static void Visit(auto&& f, auto& r) {
        f("Code", r.code); f("Msg", r.msg);
    }
};

template <>
struct Fields<HttpMessage> {
    static constexpr std::string_view name = "HttpMessage";
    static void Visit(auto&& f, auto& r) {
        f("Code", r.code); f("Msg", r.msg); f("Data", r.data);
    }
};

// ---- match and game messages ----

template <>
struct Fields<User> {
    static constexpr std::string_view name = "User";
    static void Visit(auto&& f, auto& r) {
        f("Id", r.id); f("Nickname", r.nickname); f("Avatar", r.avatar); f("Gender", r.gender);
    }
};

template <>
struct Fields<Player> {
    static constexpr std::string_view name = "Player";
    static void Visit(auto&& f, auto& r) {
        f("User", r.user); f("Seat", r.seat); f("Balance", r.balance);
    }
};

template <>
struct Fields<Season> {
    static constexpr std::string_view name = "Season";
    static void Visit(auto&& f, auto& r) {
        f("Id", r.id); f("Rule", r.rule); f("Name", r.name); f("Level", r.level);
    }
};

template <>
struct Fields<PingReq> {
    static constexpr std::string_view name = "PingReq";
    static void Visit(auto&& f, auto& r) {
        f("Time", r.time);
    }
};

template <>
struct Fields<PingResp> {
    static constexpr std::string_view name = "PingResp";
    static void Visit(auto&& f, auto& r) {
        // The same single key as PingReq, so the bytes alone don't tell a request from a response.
        f("Time", r.time);
    }
};

template <>
struct Fields<JoinMatchReq> {
    static constexpr std::string_view name = "JoinMatchReq";
    static void Visit(auto&& f, auto& r) {
        f("Season", r.season); f("Type", r.type); f("Players", r.players);
    }
};

template <>
struct Fields<JoinMatchResp> {
    static constexpr std::string_view name = "JoinMatchResp";
    static void Visit(auto&& f, auto& r) {
        f("Season", r.season); f("Seat", r.seat);
    }
};

template <>
struct Fields<LeaveMatchReq> {
    static constexpr std::string_view name = "LeaveMatchReq";
    static void Visit(auto&& f, auto& r) {
        f("Season", r.season);
    }
};

template <>
struct Fields<LeaveMatchResp> {
    static constexpr std::string_view name = "LeaveMatchResp";
    // There is no Visit here, so generic code has to test for EmptyRecord first; calling Visit on
    // this record doesn't compile. Giving it a field means replacing `empty` with a Visit, which
    // also changes its form on the wire from an empty array to keyed values.
    static constexpr bool empty = true;
};

template <>
struct Fields<PlayReadyReq> {
    static constexpr std::string_view name = "PlayReadyReq";
    static void Visit(auto&& f, auto& r) {
        f("PlayId", r.playId);
    }
};

template <>
struct Fields<PlayReadyResp> {
    static constexpr std::string_view name = "PlayReadyResp";
    static constexpr bool empty = true;
};

template <>
struct Fields<NMatchSuccess> {
    static constexpr std::string_view name = "NMatchSuccess";
    static void Visit(auto&& f, auto& r) {
        f("Season", r.season); f("PlayId", r.playId); f("Players", r.players);
        f("SeasonInfo", r.seasonInfo);
    }
};

template <>
struct Fields<NMatchTimeout> {
    static constexpr std::string_view name = "NMatchTimeout";
    static void Visit(auto&& f, auto& r) {
        f("Season", r.season);
    }
};

template <>
struct Fields<NMatchResume> {
    static constexpr std::string_view name = "NMatchResume";
    static void Visit(auto&& f, auto& r) {
        // Shares `Season`, `Players` and `SeasonInfo` with NMatchSuccess, but carries `GameId`
        // where that record has `PlayId`. The two are separate keys, and neither table accepts one
        // for the other.
        f("Season", r.season); f("GameId", r.gameId); f("Players", r.players); f("Seat", r.seat);
        f("RealSeat", r.realSeat); f("SeasonInfo", r.seasonInfo); f("Ghosts", r.ghosts);
    }
};

template <>
struct Fields<GameStateUpdate> {
    static constexpr std::string_view name = "GameStateUpdate";
    static void Visit(auto&& f, auto& r) {
        f("GameId", r.gameId); f("State", r.state);
    }
};

template <>
struct Fields<SubmitOptionReq> {
    static constexpr std::string_view name = "SubmitOptionReq";
    static void Visit(auto&& f, auto& r) {
        f("GameId", r.gameId); f("Option", r.option); f("ShowBlock", r.showBlock);
    }
};

template <>
struct Fields<SubmitOptionResp> {
    static constexpr std::string_view name = "SubmitOptionResp";
    static void Visit(auto&& f, auto& r) {
        // Single letters again, although the request uses whole words. `e` carries `msg` and `s`
        // carries `success`, while in MajBlock the same letters are `lastState` and `state`.
        f("t", r.turn); f("s", r.success); f("e", r.msg);
    }
};

template <>
struct Fields<NBankrupt> {
    static constexpr std::string_view name = "NBankrupt";
    static void Visit(auto&& f, auto& r) {
        f("GameId", r.gameId); f("Seat", r.seat); f("Turn", r.turn);
    }
};

template <>
struct Fields<SeatFundMsg> {
    static constexpr std::string_view name = "SeatFundMsg";
    static void Visit(auto&& f, auto& r) {
        f("Seat", r.seat); f("Action", r.action); f("Balance", r.balance);
    }
};

template <>
struct Fields<NFundUpdate> {
    static constexpr std::string_view name = "NFundUpdate";
    static void Visit(auto&& f, auto& r) {
        f("GameId", r.gameId); f("Turn", r.turn); f("Funds", r.funds);
    }
};

template <>
struct Fields<NDebugLog> {
    static constexpr std::string_view name = "NDebugLog";
    static void Visit(auto&& f, auto& r) {
        f("GameId", r.gameId); f("Log", r.log);
    }
};

template <>
struct Fields<CombatRecord> {
    static constexpr std::string_view name = "CombatRecord";
    static void Visit(auto&& f, auto& r) {
        // Sixteen entries in all. MessagePack's one-byte map header counts up to 15, so written as
        // a map this record needs the three-byte header.
        f("GameId", r.gameId); f("Seat", r.seat); f("Prop", r.prop); f("Victory", r.victory);
        f("Gain", r.gain); f("Loss", r.loss); f("Settle", r.settle); f("Wins", r.wins);
        f("Blocks", r.blocks); f("MaxRate", r.maxRate); f("MaxCombos", r.maxCombos);
        f("MaxComboRate", r.maxComboRate); f("MaxComboName", r.maxComboName);
        f("KongCount", r.kongCount); f("AnKongCount", r.anKongCount);
        f("DianKongCount", r.dianKongCount);
    }
};

template <>
struct Fields<GameOver> {
    static constexpr std::string_view name = "GameOver";
    static void Visit(auto&& f, auto& r) {
        f("GameId", r.gameId); f("Players", r.players); f("Reviews", r.reviews);
    }
};

// ---- account, season and shop ----

template <>
struct Fields<Empty> {
    static constexpr std::string_view name = "Empty";
    static constexpr bool empty = true;
};

template <>
struct Fields<PayData> {
    static constexpr std::string_view name = "PayData";
    static constexpr bool empty = true;
};

template <>
struct Fields<TokenResp> {
    static constexpr std::string_view name = "TokenResp";
    static void Visit(auto&& f, auto& r) {
        f("Token", r.token); f("Expire", r.expire);
    }
};

template <>
struct Fields<NLoginProfile> {
    static constexpr std::string_view name = "NLoginProfile";
    static void Visit(auto&& f, auto& r) {
        // `Id` and `UserId` are two different members, so a value sent under one key doesn't fill
        // the other.
        f("Id", r.id); f("UserId", r.userId); f("Nickname", r.nickname); f("Avatar", r.avatar);
        f("Gender", r.gender); f("Location", r.location); f("Verified", r.verified);
    }
};

template <>
struct Fields<NLogin> {
    static constexpr std::string_view name = "NLogin";
    static void Visit(auto&& f, auto& r) {
        // Repeats the `Token` and `Expire` keys of TokenResp instead of nesting that record, so a
        // key added to TokenResp doesn't appear here by itself.
        f("Profile", r.profile); f("Token", r.token); f("Expire", r.expire);
    }
};

template <>
struct Fields<PhoneCodeResp> {
    static constexpr std::string_view name = "PhoneCodeResp";
    static void Visit(auto&& f, auto& r) {
        f("WaitSecs", r.waitSecs);
    }
};

template <>
struct Fields<FCMResp> {
    static constexpr std::string_view name = "FCMResp";
    static void Visit(auto&& f, auto& r) {
        f("Status", r.status); f("Reason", r.reason);
    }
};

template <>
struct Fields<SeasonModel> {
    static constexpr std::string_view name = "SeasonModel";
    static void Visit(auto&& f, auto& r) {
        // Opens with the four keys of Season in the same order, then adds six of its own. The
        // tables are not linked, so a renamed key has to be changed in both.
        f("Id", r.id); f("Rule", r.rule); f("Name", r.name); f("Level", r.level);
        f("Online", r.online); f("Ticket", r.ticket); f("BalanceMin", r.balanceMin);
        f("BalanceMax", r.balanceMax); f("Cardinal", r.cardinal); f("PropType", r.propType);
    }
};

template <>
struct Fields<SeasonResponse> {
    static constexpr std::string_view name = "SeasonResponse";
    static void Visit(auto&& f, auto& r) {
        f("List", r.list);
    }
};

template <>
struct Fields<CombatProfile> {
    static constexpr std::string_view name = "CombatProfile";
    static void Visit(auto&& f, auto& r) {
        f("Total", r.total); f("Victory", r.victory); f("RateMax", r.rateMax);
        f("ComboMax", r.comboMax); f("ComboRate", r.comboRate);
    }
};

template <>
struct Fields<GamePlayingInfo> {
    static constexpr std::string_view name = "GamePlayingInfo";
    static void Visit(auto&& f, auto& r) {
        // The season's id, rule and level sit directly in this record under prefixed keys, where
        // NMatchSuccess puts its season details under the one key `SeasonInfo`.
        f("GameId", r.gameId); f("SeasonId", r.seasonId); f("SeasonRule", r.seasonRule);
        f("SeasonLevel", r.seasonLevel); f("StartAt", r.startAt);
    }
};

template <>
struct Fields<GamePlayingData> {
    static constexpr std::string_view name = "GamePlayingData";
    static void Visit(auto&& f, auto& r) {
        f("List", r.list);
    }
};

template <>
struct Fields<RechargeItem> {
    static constexpr std::string_view name = "RechargeItem";
    static void Visit(auto&& f, auto& r) {
        f("SKU", r.sku); f("Price", r.price); f("Amount", r.amount); f("Present", r.present);
        f("Charged", r.charged);
    }
};

template <>
struct Fields<Recharge> {
    static constexpr std::string_view name = "Recharge";
    static void Visit(auto&& f, auto& r) {
        // The same five keys in the same order as RechargeItem, written out a second time; a
        // change to one table leaves the other as it was.
        f("SKU", r.sku); f("Price", r.price); f("Amount", r.amount); f("Present", r.present);
        f("Charged", r.charged);
    }
};

template <>
struct Fields<RechargeListResp> {
    static constexpr std::string_view name = "RechargeListResp";
    static void Visit(auto&& f, auto& r) {
        f("List", r.list);
    }
};

template <>
struct Fields<OrderReq> {
    static constexpr std::string_view name = "OrderReq";
    static void Visit(auto&& f, auto& r) {
        // `Sku` here but `SKU` in RechargeItem and Recharge. The strings differ in case, so they
        // are different keys.
        f("Gateway", r.gateway); f("Scene", r.scene); f("Sku", r.sku);
    }
};

template <>
struct Fields<OrderData> {
    static constexpr std::string_view name = "OrderData";
    static void Visit(auto&& f, auto& r) {
        f("UesrId", r.userId); f("TradeNo", r.tradeNo); f("Gateway", r.gateway);
        f("OrderId", r.orderId); f("Price", r.price); f("Status", r.status);
    }
};

template <>
struct Fields<ExchangeData> {
    static constexpr std::string_view name = "ExchangeData";
    static void Visit(auto&& f, auto& r) {
        f("Diamonds", r.diamonds); f("Beans", r.beans); f("Coins", r.coins);
    }
};

template <>
struct Fields<Exchange> {
    static constexpr std::string_view name = "Exchange";
    static void Visit(auto&& f, auto& r) {
        f("Pay", r.pay); f("Got", r.got); f("Prop", r.prop); f("Multi", r.multi);
    }
};

template <>
struct Fields<ReviveItem> {
    static constexpr std::string_view name = "ReviveItem";
    static void Visit(auto&& f, auto& r) {
        f("Diamonds", r.diamonds); f("Recharge", r.recharge); f("Exchange", r.exchange);
    }
};

template <>
struct Fields<ReviveData> {
    static constexpr std::string_view name = "ReviveData";
    static void Visit(auto&& f, auto& r) {
        // `List` goes with `item` here; the other list records keep theirs in a member called
        // `list`.
        f("List", r.item);
    }
};

// A list of any record type; RecordName adds the element type.
template <typename T>
struct Fields<ListData<T>> {
    // T is unconstrained, so ListData of a type that is no record still satisfies Record. Whether
    // its elements can be handled is settled when the callable receives `list`.
    static constexpr std::string_view name = "ListData";
    static void Visit(auto&& f, auto& r) {
        f("List", r.list);
    }
};

}  // namespace scmj::wire::detail
