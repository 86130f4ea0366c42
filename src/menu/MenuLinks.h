#pragma once
// The outside links the menu opens: settings of the build (CMake cache
// variables TORVANE_LINK_*), opened through Links (http and https only).
namespace torvane::MenuLinks {

// The game's own store page: the rate and more buttons.
extern const char* const StorePage;
// The players' chat group.
extern const char* const ChatInvite;
extern const char* const Website;
// The store page of the maker's other game (the cross-promotion panel).
extern const char* const OtherGame;

}  // namespace torvane::MenuLinks
