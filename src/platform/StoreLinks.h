#pragma once
// Addresses the platform layer opens: the game's store pages and the maker's
// site. Settings of the build, kept in one place; every address goes through
// Links, which opens only http and https.
#include <string_view>

namespace torvane::store_links {

inline constexpr std::string_view MakerSite = "https://torvane.example.org";
// The phone stores' pages, opened through their own apps' link schemes on
// the device; on the desktop their web pages stand in.
inline constexpr std::string_view GooglePlayPackage = "org.example.torvane";
inline constexpr std::string_view GooglePlayPage = "https://play.google.com/store/apps/details?id=org.example.torvane";
inline constexpr std::string_view AppStoreId = "1000000000";
inline constexpr std::string_view AppStorePage = "https://apps.apple.com/app/id1000000000";

}  // namespace torvane::store_links
