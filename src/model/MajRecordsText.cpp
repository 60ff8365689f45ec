// One-line text forms of the snapshot records, for logs and debug panels.
#include <fmt/format.h>

#include "MajExtensions.h"
#include "MajGame.h"

namespace scmj {
namespace {

// fmt would print a bool as "true" or "false"; the record texts use the capitalised forms.
const char* BoolText(bool value) { return value ? "True" : "False"; }

// "[" + each element's text in single quotes, joined with ", " + "]", or "null" when absent.
template <typename Record>
std::string QuotedList(const std::optional<std::vector<Record>>& list) {
    if (!list) return "null";
    std::string out = "[";
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i) out += ", ";
        // Record texts contain ", " themselves, so the quotes show where an element ends. Nothing
        // is escaped, and a MajOption carries quoted blocks inside its own quotes, so the result
        // is for reading, not for parsing.
        out += '\'';
        out += (*list)[i].ToString();
        out += '\'';
    }
    return out + "]";
}

// Elements' text forms joined with `separator`; "null" for an absent list.
template <typename Record>
std::string JoinedList(const std::optional<std::vector<Record>>& list, const char* separator) {
    // An empty list gives an empty text, so "ting=" with nothing after it means present but empty,
    // while "ting=null" means absent.
    if (!list) return "null";
    std::string out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i) out += separator;
        out += (*list)[i].ToString();
    }
    return out;
}

std::string JoinedNames(const std::optional<std::vector<std::string>>& names) {
    return names ? fmt::format("{}", fmt::join(*names, ",")) : "null";
}

std::string Text(const std::optional<std::string>& text) { return text ? *text : "null"; }

}  // namespace

// Every field mixed in here must also be compared by operator==. Otherwise equal tiles could land
// in different slots of the BlockSet in SnapshotDifference, and an unchanged tile could be
// reported as changed.
std::size_t MajBlock::Hash() const {
    // Six small fields mixed as one 64-bit word; lastState and mirror take no part.
    uint64_t h = static_cast<uint32_t>(index);
    // The cast to uint32_t keeps a negative value from spreading its sign over the upper half: -1
    // adds 4294967295. The unsigned arithmetic wraps modulo 2^64 by definition.
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(id);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(lastOwner);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(owner);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(state);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(turn);
    // Multiplication carries only upwards, so the low bits never see the high ones. BlockSet picks
    // its slot from the low bits, and the shift brings high bits down to them.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::string MajBlock::ToString() const {
    // The scmj:: prefix is required: inside a member, plain ToString finds the member without
    // parameters, which hides the free functions.
    return fmt::format("MajBlock({0}, index={1}, lastOwner={2}, owner={3}, state={4}, turn={5}, mirror={6})",
                       MajExtensions::ToMajName(id), index, scmj::ToString(lastOwner),
                       scmj::ToString(owner), scmj::ToString(state), turn, BoolText(mirror));
}

std::string MajBlock::ToSimpleString() const {
    return fmt::format("({0}){1}", index, MajExtensions::ToMajName(id));
}

std::string MajOption::ToString() const {
    // turn is compared by operator== but not printed, so two unequal options can have the same
    // text.
    return fmt::format("MajOption(op={0}, blocks={1})", scmj::ToString(op), QuotedList(blocks));
}

std::string MajAction::ToString() const {
    return fmt::format("MajAction(pos={0}, option={1}, turn={2})", scmj::ToString(pos),
                       option ? option->ToString() : "null", turn);
}

std::string MJSeatState::ToString() const {
    return fmt::format("MJSeatState(seat={0}, state={1}, lacking={2}, action={3}, blockVisible={4})",
                       scmj::ToString(seat), scmj::ToString(state), scmj::ToString(lacking),
                       scmj::ToString(action), BoolText(blockVisible));
}

std::string MajTableData::ToString() const {
    // Wild tiles appear as raw ids: 35 and 36 give "[35,36]", and an empty list gives "[]".
    const std::string ghostText = ghosts ? fmt::format("[{}]", fmt::join(*ghosts, ",")) : "null";
    return fmt::format("MajTableData(dice=[{0},{1}], ghosts={2}, dealerPosition={3}, majBlocks={4})",
                       dice1, dice2, ghostText, scmj::ToString(dealerPosition), QuotedList(majBlocks));
}

std::string MajEffect::ToString() const {
    std::string names;
    if (show) {
        for (std::size_t i = 0; i < show->size(); ++i) {
            if (i) names += ",";
            // Single elements may be absent, which JoinedList can't handle; a name followed by an
            // absent one ends in ",null".
            names += Text((*show)[i]);
        }
    }
    return "MajEffect(show=" + (show ? names : std::string("null")) + ")";
}

std::string MajBill::ToString() const {
    return fmt::format("MajBill(seat={0}, amount={1})", scmj::ToString(seat), amount);
}

std::string MajBills::ToString() const {
    return "MajBills(bills=" + JoinedList(bills, ",") + ", combines=" + JoinedNames(combines) + ")";
}

std::string MajSeatBalance::ToString() const {
    return fmt::format("MajSeatBalance(seat={0}, balance={1})", scmj::ToString(seat), Text(balance));
}

std::string Trade::ToString() const {
    return fmt::format("Trade(pType={0}, bills={1}, balances={2})", scmj::ToString(pType),
                       JoinedList(bills, ","), JoinedList(balances, ","));
}

std::string TingBlock::ToString() const {
    return fmt::format("TingBlock(id={0}, remain={1}, pow={2})", id, remain, pow);
}

std::string WinState::ToString() const {
    return fmt::format("WinState(ting={0}, winBlockCount={1}, rate={2}, amount={3})",
                       JoinedList(ting, ","), winBlockCount, rate, Text(amount));
}

std::string MajGame::ToString() const {
    // Only part of the snapshot is printed: timeout, trade, effect and winState are left out, as
    // are the seats within tableData. Equal log lines therefore don't prove equal snapshots.
    return fmt::format("MajGame(turn={0}, playerPosition={1}, onTurn={2}, tableData={3}, options={4})",
                       turn, scmj::ToString(playerPosition), scmj::ToString(onTurn),
                       tableData ? tableData->ToString() : "null", QuotedList(options));
}

}  // namespace scmj
