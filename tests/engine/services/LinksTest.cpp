#include "engine/services/Links.h"

#include <gtest/gtest.h>

#include "support/TempFiles.h"
#include "engine/core/Log.h"

namespace torvane {
namespace {

struct RecordingLauncher {
    std::vector<std::vector<std::string>> Runs;
    bool Succeeds = true;
    Links::Launcher Get() {
        return [this](const std::vector<std::string>& argv) {
            Runs.push_back(argv);
            return Succeeds;
        };
    }
};

TEST(Links, OpensWebAddressesThroughXdgOpenWithoutAShell) {
    const char* accepted[] = {
        "https://store.example.com/app/12345",
        "http://example.org",
        "HTTPS://Example.COM/path?q=a+b&x=%20#top",
        "https://example.com:8443/",
        "https://[2001:db8::1]:443/x",
        "https://example.com/it's(ok)",
    };
    for (const char* url : accepted) {
        RecordingLauncher launcher;
        Links links(launcher.Get());
        EXPECT_TRUE(links.OpenLink(url)) << url;
        ASSERT_EQ(launcher.Runs.size(), 1u) << url;
        EXPECT_EQ(launcher.Runs[0], (std::vector<std::string>{"xdg-open", url}));
    }
}

TEST(Links, RefusesEverythingElseWithALogLine) {
    const std::string refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "ftp://example.com",
        "https://",
        "https:///path",
        "https://exa mple.com",
        "https://example.com/\nsecond line",
        std::string("https://example.com/\0x", 22),
        "https://example.com/\x1b[31m",
        "https://example.com/caf\xc3\xa9",
        "https://user:pass@example.com/",
        "https://example.com:99999/",
        "https://example.com:/",
        "https://-bad.example.com/",
        "https://example.com/%zz",
        "https://example.com/%2",
        "https://example.com/<script>",
        "https://example.com/`id`",
        "-https://example.com",
        "https://example.com/" + std::string(3000, 'a'),
    };
    for (const auto& url : refused) {
        RecordingLauncher launcher;
        Links links(launcher.Get());
        LogCapture log;
        EXPECT_FALSE(links.OpenLink(url)) << url;
        EXPECT_TRUE(launcher.Runs.empty()) << url;
        EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 1) << url;
        // The log line never carries the raw control characters.
        for (const auto& line : log.Lines())
            for (unsigned char c : line) EXPECT_GE(c, 0x20) << url;
    }
}

TEST(Links, ReportsALauncherThatCannotStart) {
    RecordingLauncher launcher;
    launcher.Succeeds = false;
    Links links(launcher.Get());
    EXPECT_FALSE(links.OpenLink("https://example.com"));
}

TEST(Links, OpensOnlyExistingAbsoluteFolders) {
    testing::TempFolder tmp;
    RecordingLauncher launcher;
    Links links(launcher.Get());
    LogCapture log;
    EXPECT_TRUE(links.OpenFolder(tmp.Path()));
    EXPECT_FALSE(links.OpenFolder("relative/folder"));
    EXPECT_FALSE(links.OpenFolder(tmp / "missing"));
    ASSERT_EQ(launcher.Runs.size(), 1u);
    EXPECT_EQ(launcher.Runs[0], (std::vector<std::string>{"xdg-open", tmp.Path().string()}));
}

}  // namespace
}  // namespace torvane
