#pragma once

namespace torvane {

class SceneCatalog;

// "achievements", "statistics", "leaderboards" and "video": the platform's panels over the
// title, reached by --scene only.
void AddPlatformScreens(SceneCatalog& catalog);

}  // namespace torvane
