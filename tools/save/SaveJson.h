#pragma once
// A save record as JSON, for torvane-save: "version", then every field of
// GameSaveInfo under its own name in file order, collections as arrays of
// integers and the date as text.
#include <nlohmann/json.hpp>
#include <string>

#include "progress/GameSaveInfo.h"

namespace torvane::savetool {

// `dateText` is the date as the file stored it; empty uses the record's date.
nlohmann::ordered_json ToJson(const GameSaveInfo& info, int version, const std::string& dateText = {});

// Reads a record from such JSON. Missing fields stay empty and "version" is
// ignored (a record is always written at the current version). Throws
// std::invalid_argument naming the field for an unknown key or a value of the
// wrong kind or range.
GameSaveInfo FromJson(const nlohmann::json& json);

}  // namespace torvane::savetool
