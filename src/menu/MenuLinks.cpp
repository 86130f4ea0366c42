/*
 * Gives the menu's links their values from build macros, so changing one needs a rebuild.
 */
#include "menu/MenuLinks.h"

namespace torvane::MenuLinks {

const char* const StorePage = TORVANE_LINK_STORE;
const char* const ChatInvite = TORVANE_LINK_CHAT;
const char* const Website = TORVANE_LINK_WEBSITE;
const char* const OtherGame = TORVANE_LINK_OTHER_GAME;

}  // namespace torvane::MenuLinks
