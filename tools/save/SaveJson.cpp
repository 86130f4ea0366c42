/*
 * Turns a save record into JSON and back, both ways driven by the table from
 * GameSaveInfo::Fields(), which pairs each name with a pointer to member held in a variant. ToJson
 * walks the table and writes a key per entry; FromJson walks the JSON and looks each key up in the
 * table. Both pick the conversion with std::visit on the pointer's type, and both leave reserved
 * flags out.
 */
#include "SaveJson.h"

#include <fmt/format.h>

#include <limits>
#include <stdexcept>

namespace torvane::savetool {

namespace {

using G = GameSaveInfo;

// Joins several lambdas into one callable, so std::visit picks the one that matches the variant's
// current type. A type added to the field variant without a lambda to take it stops the build at
// each visit.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

constexpr const char* kCardBacks = "CardBackCollection";

// The library keeps unsigned and signed integers apart, so each is range-checked in its own 64-bit
// type before narrowing. 2147483648 is refused and does not wrap to a negative; 1.0 is a
// floating-point number and is refused too.
std::int32_t ToInt(const nlohmann::json& value, const std::string& where) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(hi)) return static_cast<std::int32_t>(u);
        } else {
            const auto i = value.get<std::int64_t>();
            if (i >= lo && i <= hi) return static_cast<std::int32_t>(i);
        }
    }
    throw std::invalid_argument(fmt::format("{} must be an integer from {} to {}", where, lo, hi));
}

}  // namespace

nlohmann::ordered_json ToJson(const GameSaveInfo& info, int version, const std::string& dateText) {
    nlohmann::ordered_json out;
    out["version"] = version;
    for (const auto& field : G::Fields()) {
        std::visit(Overloaded{
                       [&](bool G::*m) { out[field.Name] = info.*m; },
                       [&](std::int32_t G::*m) { out[field.Name] = info.*m; },
                       [&](std::vector<std::int32_t> G::*m) { out[field.Name] = info.*m; },
                       [&](LocalDateTime G::*m) {
                           // The stored text wins, so a dump shows the date as the file had it and
                           // not as reformatted.
                           out[field.Name] = dateText.empty() ? FormatDate(info.*m) : dateText;
                       },
                       [&](G::ReservedFlag) {},
                   },
                   field.Target);
        // Not in the file, but a field of the record all the same.
        if (std::string_view(field.Name) == "PatternCollection") out[kCardBacks] = info.CardBackCollection;
    }
    return out;
}

GameSaveInfo FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("the top level must be an object");
    GameSaveInfo info;
    // Walking the JSON's keys, not the table, is what catches unknown names; a field with no key
    // keeps its default.
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Named copies rather than a structured binding: lambdas below capture them.
        const std::string key = it.key();
        const nlohmann::json& value = it.value();
        if (key == "version") continue;
        const std::string where = "field \"" + key + "\"";
        if (key == kCardBacks) {
            // Never written: accepted so a dump reads back, but must stay empty.
            if (!value.is_array() || !value.empty())
                throw std::invalid_argument(where + " must be an empty array");
            continue;
        }
        const G::Field* found = nullptr;
        // A reserved flag never matches, so its name in the JSON is reported as unknown.
        for (const auto& field : G::Fields())
            if (key == field.Name && !std::holds_alternative<G::ReservedFlag>(field.Target)) found = &field;
        if (!found) throw std::invalid_argument("unknown " + where);
        std::visit(Overloaded{
                       [&](bool G::*m) {
                           if (!value.is_boolean())
                               throw std::invalid_argument(where + " must be true or false");
                           info.*m = value.get<bool>();
                       },
                       [&](std::int32_t G::*m) { info.*m = ToInt(value, where); },
                       [&](std::vector<std::int32_t> G::*m) {
                           if (!value.is_array())
                               throw std::invalid_argument(where + " must be an array of integers");
                           std::vector<std::int32_t> entries;
                           // Entries count from 0 in the message: in [5, "x"] the text is entry 1.
                           for (std::size_t i = 0; i < value.size(); ++i)
                               entries.push_back(ToInt(value[i], fmt::format("entry {} of {}", i, where)));
                           info.*m = std::move(entries);
                       },
                       [&](LocalDateTime G::*m) {
                           // A value that is not a string becomes nullopt, so it gets the same
                           // message as text that does not parse.
                           const auto when =
                               value.is_string() ? ParseDate(value.get<std::string>()) : std::nullopt;
                           if (!when)
                               throw std::invalid_argument(
                                   where + " must be a date text such as \"03/07/2021 16:05:09\"");
                           info.*m = *when;
                       },
                       [&](G::ReservedFlag) {},
                   },
                   found->Target);
    }
    return info;
}

}  // namespace torvane::savetool
