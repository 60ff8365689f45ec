/*
 * Turns the questions and answers about a game on another node into short byte records and back. A
 * record is a tag byte followed by fixed-width numbers, highest byte first, written by Put and
 * read by Fields. The decoders return nothing unless the tag, the values and the total length all
 * fit, so one kind of record is not taken for another.
 */
#include "GameQuestions.h"

namespace scmj::server {

namespace {

// The first byte names the record.
enum Tag : uint8_t { Bankruptcy = 1, Revive = 2, BankruptcyReply = 3, ReviveReply = 4 };

// Writes the lowest `bytes` bytes of the value: 258 in four bytes gives 0, 0, 1, 2.
void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Reads fixed-width numbers from the front; Whole says whether every byte was taken.
class Fields {
public:
    explicit Fields(std::span<const uint8_t> bytes) : _bytes(bytes) {}
    std::optional<uint64_t> Take(int bytes) {
        // _at stays within the size, so the subtraction cannot wrap. A failed take leaves _at
        // where it was.
        if (_bytes.size() - _at < static_cast<std::size_t>(bytes)) return std::nullopt;
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = (value << 8) | _bytes[_at++];
        return value;
    }
    std::optional<int32_t> Int32() {
        auto value = Take(4);
        // The step through uint32_t keeps the 32 bits and restores the sign: 0xFFFFFFFF becomes
        // -1.
        return value ? std::optional<int32_t>(static_cast<int32_t>(static_cast<uint32_t>(*value))) : std::nullopt;
    }
    std::optional<int64_t> Int64() {
        auto value = Take(8);
        return value ? std::optional<int64_t>(static_cast<int64_t>(*value)) : std::nullopt;
    }
    bool Whole() const { return _at == _bytes.size(); }

private:
    std::span<const uint8_t> _bytes;
    std::size_t _at = 0;
};

// Needs at least the tag byte, which callers check first, since subspan(1) is undefined on an
// empty span. Succeeds for exactly five bytes.
std::optional<int32_t> NumberAfterTag(std::span<const uint8_t> bytes) {
    Fields fields(bytes.subspan(1));
    auto turn = fields.Int32();
    return turn && fields.Whole() ? turn : std::nullopt;
}

}  // namespace

std::vector<uint8_t> Encode(const GameQuestion& question) {
    std::vector<uint8_t> out;
    std::visit(
        [&](const auto& asked) {
            using Asked = std::decay_t<decltype(asked)>;
            // Whatever is not a BankruptcyQuestion gets the Revive tag, so a third kind of
            // question needs its own case here.
            out.push_back(std::is_same_v<Asked, BankruptcyQuestion> ? Bankruptcy : Revive);
            Put(out, static_cast<uint32_t>(asked.turn), 4);
        },
        question);
    return out;
}

std::optional<GameQuestion> DecodeQuestion(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    auto turn = NumberAfterTag(bytes);
    if (!turn) return std::nullopt;
    // Both questions share one layout, so the tag alone decides which one the turn belongs to.
    if (bytes[0] == Bankruptcy) return BankruptcyQuestion{*turn};
    if (bytes[0] == Revive) return ReviveQuestion{*turn};
    return std::nullopt;
}

std::vector<uint8_t> Encode(const BankruptcyAnswer& answer) {
    // The second byte says whether a need follows: the record is 2 bytes without one and 18 with
    // one.
    std::vector<uint8_t> out{BankruptcyReply, static_cast<uint8_t>(answer.need ? 1 : 0)};
    if (answer.need) {
        Put(out, static_cast<uint32_t>(answer.need->prop), 4);
        Put(out, static_cast<uint64_t>(answer.need->owed), 8);
        Put(out, static_cast<uint32_t>(answer.need->turn), 4);
    }
    return out;
}

std::vector<uint8_t> Encode(const ReviveAnswer& answer) {
    std::vector<uint8_t> out{ReviveReply};
    Put(out, static_cast<uint32_t>(answer.code), 4);
    return out;
}

std::optional<BankruptcyAnswer> DecodeBankruptcyAnswer(std::span<const uint8_t> bytes) {
    // A flag above 1 is refused, so each answer has just one byte form.
    if (bytes.size() < 2 || bytes[0] != BankruptcyReply || bytes[1] > 1) return std::nullopt;
    BankruptcyAnswer answer;
    Fields fields(bytes.subspan(2));
    if (bytes[1] == 1) {
        // The order must match Encode: prop, owed, turn.
        auto prop = fields.Int32();
        auto owed = fields.Int64();
        auto turn = fields.Int32();
        if (!prop || !owed || !turn) return std::nullopt;
        answer.need = BankruptcyAnswer::Need{*prop, *owed, *turn};
    }
    // With flag 0 this refuses anything after the second byte; with flag 1, anything after the
    // turn.
    if (!fields.Whole()) return std::nullopt;
    return answer;
}

std::optional<ReviveAnswer> DecodeReviveAnswer(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes[0] != ReviveReply) return std::nullopt;
    auto code = NumberAfterTag(bytes);
    if (!code) return std::nullopt;
    return ReviveAnswer{*code};
}

}  // namespace scmj::server
