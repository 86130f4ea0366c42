#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// Opens outside links (the store page, the chat invitation, the maker's site) and
// local folders in the desktop's own programs, through "xdg-open". Only http and
// https addresses of plain printable characters are opened; everything else is
// refused with a log line. The program is started directly with an argument
// list, never through a shell. Owned by the app and handed to the menu and the
// platform layer. Tests give it a launcher that records instead of starting.
class Links {
public:
    // Starts argv[0] with the arguments argv; returns false when it could not.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    Links();  // starts real programs
    explicit Links(Launcher launcher);
    ~Links();
    Links(const Links&) = delete;
    Links& operator=(const Links&) = delete;

    // Opens `url` in the browser; false when it was refused or could not start.
    bool OpenLink(std::string_view url);
    // Shows a folder of this machine in the file manager (the share step's
    // "reveal the screenshot"); it must be an absolute path to a folder.
    bool OpenFolder(const std::filesystem::path& folder);

    // Whether `url` is an address OpenLink would open; `reason` says why not.
    static bool IsOpenableUrl(std::string_view url, std::string* reason = nullptr);

private:
    bool Spawn(const std::vector<std::string>& argv);
    void ReapChildren();

    Launcher launcher_;
    std::vector<int> children_;  // started, not yet reaped
};

}  // namespace torvane
