// Tile naming, the tile factory, enumerator names.
#include <fmt/format.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "FCMStatus.h"
#include "MJSeatState.h"
#include "MajBlockBuilder.h"
#include "MajError.h"
#include "MajExtensions.h"
#include "MajOperation.h"
#include "MajState.h"
#include "Trade.h"
#include "UserGender.h"
#include "detail/EnumNames.h"

namespace scmj {
namespace {

using detail::EnumName;
using detail::NameOf;

// One entry per MajSet value. MajNameToMajId keeps its own list of the same six spellings, so a
// name changed only here could no longer be parsed back.
constexpr std::array<EnumName, 6> kSetNames{{{0, "Characters"},
                                             {1, "Bamboo"},
                                             {2, "Dots"},
                                             {3, "Winds"},
                                             {4, "Dragons"},
                                             {5, "Flowers"}}};

}  // namespace

std::string ToString(MajSet set) { return NameOf(kSetNames, static_cast<int32_t>(set)); }

std::string ToString(MajTablePosition position) {
    static constexpr std::array<EnumName, 5> names{
        {{0, "Center"}, {1, "East"}, {2, "South"}, {3, "West"}, {4, "North"}}};
    return NameOf(names, static_cast<int32_t>(position));
}

// The entries carry their numbers because the values have a gap: MayKongHu is 21, not 7. It needs
// an entry of its own to stay distinct from Kong, although 21 & 15 is 5.
std::string ToString(MajState state) {
    static constexpr std::array<EnumName, 8> names{{{0, "Init"},
                                                    {1, "Hand"},
                                                    {2, "Discard"},
                                                    {3, "Chow"},
                                                    {4, "Pong"},
                                                    {5, "Kong"},
                                                    {6, "Win"},
                                                    {21, "MayKongHu"}}};
    return NameOf(names, static_cast<int32_t>(state));
}

// The winning variants are Win plus 16, 32 and 48, which gives 22, 38 and 54. ShowBlock doesn't
// follow that pattern: 99 & 15 is 3, the value of Chow, so it has to be compared as a whole value
// and not by its low bits.
std::string ToString(MajOperation operation) {
    static constexpr std::array<EnumName, 14> names{{{0, "None"},
                                                     {1, "Pass"},
                                                     {2, "Discard"},
                                                     {3, "Chow"},
                                                     {4, "Pong"},
                                                     {5, "Kong"},
                                                     {6, "Win"},
                                                     {7, "Lacking"},
                                                     {8, "Exchange"},
                                                     {9, "Draw"},
                                                     {22, "SelfDrawn"},
                                                     {38, "KongFlower"},
                                                     {54, "KongHu"},
                                                     {99, "ShowBlock"}}};
    return NameOf(names, static_cast<int32_t>(operation));
}

std::string ToString(UserGender gender) {
    static constexpr std::array<EnumName, 3> names{{{0, "None"}, {1, "Man"}, {2, "Woman"}}};
    return NameOf(names, static_cast<int32_t>(gender));
}

std::string ToString(FCMStatus status) {
    static constexpr std::array<EnumName, 5> names{
        {{0, "None"}, {1, "NO"}, {2, "Progress"}, {3, "Done"}, {4, "Fail"}}};
    return NameOf(names, static_cast<int32_t>(status));
}

std::string ToString(MJSeatState::State state) {
    static constexpr std::array<EnumName, 6> names{{{0, "Normal"},
                                                    {1, "Ting"},
                                                    {2, "Hu"},
                                                    {3, "Lacking"},
                                                    {4, "Exchanging"},
                                                    {5, "Lose"}}};
    return NameOf(names, static_cast<int32_t>(state));
}

// These texts aren't those of MajSet: Character and Dot are singular, and the values are one
// higher (Bamboo is 2 here, 1 in MajSet). MajNameToMajId would refuse "Dot_3".
std::string ToString(MJSeatState::Lack lack) {
    static constexpr std::array<EnumName, 4> names{
        {{0, "None"}, {1, "Character"}, {2, "Bamboo"}, {3, "Dot"}}};
    return NameOf(names, static_cast<int32_t>(lack));
}

std::string ToString(MJSeatState::Action action) {
    static constexpr std::array<EnumName, 3> names{{{0, "Playing"}, {1, "Charging"}, {2, "Paying"}}};
    return NameOf(names, static_cast<int32_t>(action));
}

std::string ToString(Trade::PropType type) {
    static constexpr std::array<EnumName, 4> names{
        {{0, "None"}, {1, "Diamond"}, {2, "Bean"}, {3, "Coin"}}};
    return NameOf(names, static_cast<int32_t>(type));
}

std::string MajExtensions::ToSymbol(MajSet set) {
    static constexpr std::array<const char*, 6> symbols{"万", "条", "筒", "风", "元", "花"};
    const auto value = static_cast<int32_t>(set);
    // ToMajSet can yield anything from 0 to 15, so the bounds test keeps sets 6 to 15 from reading
    // past the six symbols.
    return value >= 0 && value < 6 ? symbols[value] : "未知";
}

// Decodes both halves of the id without refusing any: 35 is 2 * 16 + 3, so the set gives 筒 and the
// low bits give 3. Log texts can therefore print a malformed id too.
std::string MajExtensions::ToMajName(int32_t id) {
    return fmt::format("{0}{1}", ToSymbol(ToMajSet(id)), ToMajNumber(id));
}

std::string MajExtensions::ToAudioName(int32_t id) {
    // The empty first entry lines these lists up with numbers that start at 1: id 50 is 3 * 16 +
    // 2, so Winds 2 gives "nan".
    static const std::vector<std::string> winds{"", "dong", "nan", "xi", "bei"};
    static const std::vector<std::string> dragons{"", "hongzhong", "facai", "baiban"};
    const int32_t number = ToMajNumber(id);
    switch (ToMajSet(id)) {
        case MajSet::Characters: return fmt::format("{0}w", number);
        case MajSet::Bamboo: return fmt::format("{0}t", number);
        case MajSet::Dots: return fmt::format("{0}b", number);
        // at() throws std::out_of_range for a number beyond the list, such as id 53 (Winds 5),
        // where plain indexing would be undefined. A number of 0 gives the empty text.
        case MajSet::Winds: return winds.at(static_cast<std::size_t>(number));
        case MajSet::Dragons: return dragons.at(static_cast<std::size_t>(number));
        default: return "";
    }
}

// Center has no place in the turn order, so it ends in the throw, as does a value outside the
// enumeration. SichuanMajRule::NewMajTable passes the old dealer through here, so an old table
// whose dealer is still the default Center raises MajError.
MajTablePosition MajExtensions::Next(MajTablePosition position) {
    switch (position) {
        case MajTablePosition::East: return MajTablePosition::South;
        case MajTablePosition::South: return MajTablePosition::West;
        case MajTablePosition::West: return MajTablePosition::North;
        case MajTablePosition::North: return MajTablePosition::East;
        default: throw MajError("MajTablePosition has No Next");
    }
}

int32_t MajBlockBuilder::MajSetAndNumberToMajId(MajSet set, int32_t number) {
    // Highest number of each set, indexed by the MajSet value, so the order must follow the
    // enumeration.
    static constexpr std::array<int32_t, 6> highest{9, 9, 9, 4, 3, 8};
    const auto value = static_cast<int32_t>(set);
    // A value outside the six sets would make no tile id (and overflow for large ones).
    if (value < 0 || value >= 6) throw MajError(fmt::format("Set {0} isn't a MajSet", value));
    if (number < 1 || number > highest[value])
        throw MajError(fmt::format("Number {0} isn't in Set of {1}", number, ToString(set)));
    // The number is at most 9 and stays within the low four bits, so ToMajSet and ToMajNumber
    // recover both parts. Dots 3 gives 2 * 16 + 3 = 35; valid ids lie between 1 and 88 (Flowers
    // 8).
    return value * 16 + number;
}

int32_t MajBlockBuilder::MajNameToMajId(std::string_view str) {
    // Split at "_" into at most two parts, empty parts dropped: "_Bamboo__9" is Bamboo and 9.
    const auto skipSeparators = [](std::string_view text) {
        const auto first = text.find_first_not_of('_');
        return first == std::string_view::npos ? std::string_view() : text.substr(first);
    };
    const std::string_view rest = skipSeparators(str);
    const auto cut = rest.find('_');
    // Without a separator cut is npos, and the whole text becomes the set name; the number stays
    // empty and the name is refused below.
    const std::string_view setName = rest.substr(0, cut);
    const std::string_view numberText =
        cut == std::string_view::npos ? std::string_view() : skipSeparators(rest.substr(cut));
    if (setName.empty() || numberText.empty())
        throw MajError(fmt::format("Tile name {0} has no number", str));
    int32_t number = 0;
    const auto [end, error] =
        std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
    // from_chars stops at the first character that isn't part of the number, so the end must be
    // checked as well: "Dots_3_4" parses 3 and stops at "_". A value too large for int32_t is
    // reported through error. A minus sign does parse, and the range check in
    // MajSetAndNumberToMajId then refuses the number.
    if (error != std::errc() || end != numberText.data() + numberText.size())
        throw MajError(fmt::format("Tile number {0} of {1} isn't a number", numberText, str));

    static constexpr std::array<std::pair<const char*, MajSet>, 6> sets{{{"Dots", MajSet::Dots},
                                                                         {"Bamboo", MajSet::Bamboo},
                                                                         {"Characters", MajSet::Characters},
                                                                         {"Winds", MajSet::Winds},
                                                                         {"Dragons", MajSet::Dragons},
                                                                         {"Flowers", MajSet::Flowers}}};
    // The match is exact, including case: "bamboo_9" reaches the throw.
    for (const auto& [name, set] : sets)
        if (setName == name) return MajSetAndNumberToMajId(set, number);
    throw MajError(fmt::format("Can't convert str:{0} to MajSet", setName));
}

// The id is computed and checked before NewMajBlockById runs, so a refused number uses up no
// index.
MajBlock MajBlockBuilder::NewMajBlock(MajSet set, int32_t number) {
    return NewMajBlockById(MajSetAndNumberToMajId(set, number));
}

// Takes the id as given, without a range check. The other fields keep their defaults, so the tile
// starts in the wall with owner Center and state Init.
MajBlock MajBlockBuilder::NewMajBlockById(int32_t id) {
    MajBlock block;
    // The tile gets the value before the increment, so a fresh builder hands out 0 first. Tiles of
    // one table should come from one builder, or their indices would repeat.
    block.index = index++;
    block.id = id;
    return block;
}

}  // namespace scmj
