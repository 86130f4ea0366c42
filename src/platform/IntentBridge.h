#pragma once
// Hands a picture and a text to the system's share sheet. On a phone this is
// the platform's intent bridge (an ACTION_SEND intent wrapped in a chooser);
// the fields are built here the way the phone wants them. The desktop
// backend logs the intent and answers by telling the player where the
// picture was saved, with a button that shows its folder.
#include <filesystem>
#include <string>

namespace torvane {

class World;

struct ShareIntent {
    std::string Action;
    std::string Stream;  // "file://" + the picture's path
    std::string Text;
    std::string Type;
    std::string ChooserTitle;

    // The intent for sharing `picture` with `text`.
    static ShareIntent For(const std::filesystem::path& picture, const std::string& text, const std::string& title);
};

class IntentBridge {
public:
    virtual ~IntentBridge() = default;
    // Starts the chooser; false when it could not.
    virtual bool StartChooser(const ShareIntent& intent) = 0;
};

class DesktopShareBridge : public IntentBridge {
public:
    explicit DesktopShareBridge(World& world) : world_(&world) {}
    bool StartChooser(const ShareIntent& intent) override;

private:
    World* world_;
};

}  // namespace torvane
