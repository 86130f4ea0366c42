#pragma once
// The files besides the save slots that the game replaces whole in the data
// folder. Named once here, so the start-up sweep of interrupted writes
// (SaveLoadManager::RemoveStaleTemporaries) knows every one their writers use.
#include <array>
#include <string_view>

namespace torvane::data_files {

inline constexpr std::string_view Stats = "stats.json";
inline constexpr std::string_view Deals = "deals.json";
inline constexpr std::string_view PlatformStore = "platform_store.json";

inline constexpr std::array<std::string_view, 3> ReplacedWhole = {Stats, Deals, PlatformStore};

}  // namespace torvane::data_files
