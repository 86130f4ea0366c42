/*
 * Checks an address or folder and hands it to a launcher as an argument list. OpenLink passes only
 * what IsOpenableUrl accepts, and OpenFolder only an existing absolute folder. The default
 * launcher is Spawn, which starts the program without waiting for it and keeps its process id in
 * children_. ReapChildren collects finished ones at the next Spawn and at destruction.
 */
#include "engine/services/Links.h"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include "engine/core/Log.h"

extern char** environ;

namespace torvane {
namespace {

constexpr std::size_t MaxUrlLength = 2048;
constexpr const char* Opener = "xdg-open";

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The characters an address may carry unescaped (unreserved + reserved).
bool IsUrlChar(char c) {
    // strchr also matches the terminating zero, so a zero byte would pass here; IsOpenableUrl
    // turns control characters away before it asks.
    return IsAlpha(c) || IsDigit(c) || std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool Refuse(std::string* reason, const char* why) {
    if (reason) *reason = why;
    return false;
}

// For the log: an address that was refused may hold control characters.
std::string Printable(std::string_view s) {
    std::string out;
    // Unsigned, so that a byte such as 0xe9 fails the range test and prints as \xe9 instead of as
    // a negative number.
    for (unsigned char c : s.substr(0, 200)) {
        if (c < 0x20 || c >= 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    if (s.size() > 200) out += "...";
    return out;
}

bool IsValidHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {  // an IPv6 literal
        // At least one character must stand between the brackets: "[]" is refused.
        if (host.size() < 3 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!IsHex(c) && c != ':' && c != '.') return false;
        return true;
    }
    if (host.front() == '-' || host.front() == '.') return false;
    for (char c : host)
        if (!IsAlpha(c) && !IsDigit(c) && c != '-' && c != '.') return false;
    return true;
}

bool IsValidPort(std::string_view port) {
    // Five digits at most keep the value below 100000, so the sum cannot overflow; "70000" then
    // fails the range check, and so does "0".
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value > 0 && value <= 65535;
}

}  // namespace

// The lambda holds `this`, so the object must stay where it was built; the class is not copyable
// for that to hold.
Links::Links() : launcher_([this](const std::vector<std::string>& argv) { return Spawn(argv); }) {}

Links::Links(Launcher launcher) : launcher_(std::move(launcher)) {}

Links::~Links() { ReapChildren(); }

bool Links::IsOpenableUrl(std::string_view url, std::string* reason) {
    if (url.size() > MaxUrlLength) return Refuse(reason, "address too long");
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return Refuse(reason, "space, control or non-ASCII character");
        if (!IsUrlChar(c)) return Refuse(reason, "character not allowed in an address");
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return Refuse(reason, "not an http or https address");

    // The authority ends at the first '/', '?' or '#', or at the end of the address, so an '@'
    // later in the path is still allowed.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return Refuse(reason, "user name in address");
    std::string_view host = authority;
    std::string_view port;
    std::size_t colon = authority.rfind(':');
    // The last colon starts a port unless a ']' follows it. "[::1]:8080" gives host "[::1]" and
    // port "8080", while in "[::1]" the colon belongs to the address and the port stays unset.
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (!IsValidPort(port)) return Refuse(reason, "bad port");
    }
    if (!IsValidHost(host)) return Refuse(reason, "missing or bad host name");

    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] != '%') continue;
        // Both digits must lie inside the address: "%4" at the very end is refused, "%41" is
        // accepted.
        if (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2]))
            return Refuse(reason, "bad percent escape");
    }
    return true;
}

bool Links::OpenLink(std::string_view url) {
    std::string reason;
    if (!IsOpenableUrl(url, &reason)) {
        Log::Warningf("Link refused ({}): \"{}\"", reason, Printable(url));
        return false;
    }
    Log::Infof("Opening link: {}", url);
    return launcher_({Opener, std::string(url)});
}

bool Links::OpenFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // An absolute path starts with '/', so the opener cannot mistake it for an option.
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, ec)) {
        Log::Warningf("Folder not opened (not an existing absolute folder): \"{}\"", Printable(folder.string()));
        return false;
    }
    return launcher_({Opener, folder.string()});
}

bool Links::Spawn(const std::vector<std::string>& argv) {
    ReapChildren();
    // The pointers refer to the strings in `argv`, which outlive the call, and the list must end
    // with a null pointer. `argv` must not be empty, since its first entry names the program.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    // Looks the program up in PATH and returns the error number itself, which is why `rc` and not
    // errno goes to strerror.
    int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        Log::Errorf("Could not start {}: {}", argv.front(), std::strerror(rc));
        return false;
    }
    children_.push_back(static_cast<int>(pid));
    return true;
}

void Links::ReapChildren() {
    // Never blocks: a child still running is looked at again on the next call.
    std::erase_if(children_, [](int pid) {
        int status = 0;
        pid_t done = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        // Zero means still running, so the id is kept. A collected child gives its id and a failed
        // wait gives -1; both drop the entry.
        return done != 0;
    });
}

}  // namespace torvane
