#pragma once
// Joins the theme layer to the main menu: the prize machine and the
// collection on their menu screens, the guardian on transitions, the theme's
// effects back after the machine, the background-animation setting, the
// story reader's re-skinning and the ad manager's free draw. The menu's
// builder installs them once; each hook checks that what it needs exists.
namespace torvane {

void InstallThemeMenuHooks();

}  // namespace torvane
