#pragma once
// The questions a node's HTTP API asks the node that runs a player's game (the player's socket
// or call came to the one, the game lives on the other), and their answers: typed records, each
// with one fixed byte form carried in a cluster message. A receiver acts only on bytes that
// decode whole.
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace scmj::server {

// What the seat owes for the revive offer of the bankruptcy at `turn`.
struct BankruptcyQuestion {
    int32_t turn = 0;
};
// The player's top-up is made: revive the seat of the bankruptcy at `turn`.
struct ReviveQuestion {
    int32_t turn = 0;
};
using GameQuestion = std::variant<BankruptcyQuestion, ReviveQuestion>;

// Absent: the seat is not bankrupt at that turn.
struct BankruptcyAnswer {
    struct Need {
        int32_t prop = 0;
        int64_t owed = 0;
        int32_t turn = 0;
    };
    std::optional<Need> need;
};
// The revive's result code (0 done).
struct ReviveAnswer {
    int32_t code = 0;
};

std::vector<uint8_t> Encode(const GameQuestion& question);
std::optional<GameQuestion> DecodeQuestion(std::span<const uint8_t> bytes);
std::vector<uint8_t> Encode(const BankruptcyAnswer& answer);
std::vector<uint8_t> Encode(const ReviveAnswer& answer);
std::optional<BankruptcyAnswer> DecodeBankruptcyAnswer(std::span<const uint8_t> bytes);
std::optional<ReviveAnswer> DecodeReviveAnswer(std::span<const uint8_t> bytes);

}  // namespace scmj::server
