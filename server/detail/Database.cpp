/*
 * Converts the cells of a query result to the type the caller asks for, accepting a few other
 * stored forms, and tells PostgreSQL URLs from other database locations by their prefix.
 */
#include "detail/Database.h"

#include <charconv>

namespace scmj::server::detail {

int64_t SqlRows::Int(std::size_t row, std::size_t column) const {
    const SqlValue& value = rows.at(row).at(column);
    if (const auto* number = std::get_if<int64_t>(&value)) return *number;
    if (const auto* text = std::get_if<std::string>(&value)) {
        int64_t number = 0;
        auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
        // The whole text must parse: "42" gives 42, while "42a" stops before its end and "" has no
        // digits, so both throw.
        if (error == std::errc() && end == text->data() + text->size()) return number;
        throw DatabaseError("column " + std::to_string(column) + " is not a whole number: " + *text);
    }
    // NULL reads as 0, just like a stored 0; only IsNull tells them apart.
    if (std::holds_alternative<std::nullptr_t>(value)) return 0;
    throw DatabaseError("column " + std::to_string(column) + " is not a whole number");
}

std::string SqlRows::Text(std::size_t row, std::size_t column) const {
    const SqlValue& value = rows.at(row).at(column);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
    if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) return std::string(bytes->begin(), bytes->end());
    return {};
}

std::vector<uint8_t> SqlRows::Blob(std::size_t row, std::size_t column) const {
    const SqlValue& value = rows.at(row).at(column);
    if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) return *bytes;
    if (const auto* text = std::get_if<std::string>(&value)) return std::vector<uint8_t>(text->begin(), text->end());
    // NULL and integers both come out as no bytes, without an error.
    return {};
}

bool IsPostgresUrl(std::string_view location) {
    // Searching backwards from position 0 can match only at the very start.
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

}  // namespace scmj::server::detail
