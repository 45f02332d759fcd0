#pragma once

// One bound parameter of a query, as both database back ends take it.

#include <cstdint>
#include <string>
#include <vector>

namespace scores::sql {

struct Parameter {
    enum class Kind { bytes, integer, text };
    Kind kind;
    std::string value;  // the bytes, the text, or the integer in decimal
    std::int64_t number = 0;

    static Parameter Bytes(const std::string& bytes) { return {Kind::bytes, bytes, 0}; }
    static Parameter Text(const std::string& text) { return {Kind::text, text, 0}; }
    static Parameter Integer(std::int64_t number) { return {Kind::integer, std::to_string(number), number}; }
};

using Parameters = std::vector<Parameter>;

// The schema's statements with the dialect's words put in.
struct Dialect;
std::vector<std::string> SchemaStatements(const Dialect& dialect);

}  // namespace scores::sql
