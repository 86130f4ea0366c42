#pragma once
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/GameSaveInfo.h"

namespace torvane {

class BinaryReader;
class BinaryWriter;

// Owns the save file on disk: where each slot lives, writing it whole,
// reading it back into the live managers, and the crash report a failed load
// leaves. A static service with no instances: anything that changed the
// player's progress calls Save(GameControl.SaveSlotIndex). The record's bytes
// are made before Save returns; the file is written by FileWriter, at once
// without its thread, else off the frame. A load while a slot's write is out
// reads the bytes that write carries (what the slot is about to hold) without
// waiting for the disk; a delete or a move of a slot waits for the writes
// asked before it. The app sets the data folder once at start-up.
//
// A save is built in memory, then written to a temp file beside the slot,
// flushed and renamed over it: a failed or interrupted save keeps the previous
// complete file and never leaves a partial one. A load reads the whole file
// into a fresh record first and applies it only once every byte made sense,
// so a failed load leaves every manager as it was.
class SaveLoadManager {
public:
    static constexpr std::int16_t SAVE_FILE_VERSION = GameSaveInfo::CurrentVersion;
    // Larger files are refused unread; a real save is about two kilobytes.
    static constexpr std::size_t MaxSaveFileBytes = 1u << 20;

    // Only the newest crash reports are kept; older ones are removed as a new
    // one is written.
    static constexpr std::size_t MaxCrashReports = 5;

    // The persistent data folder ("{0}" in the paths). Until it is set no save
    // can be made and no slot exists. Setting it removes the temporary files an
    // interrupted save left there (RemoveStaleTemporaries).
    static void SetDataDirectory(std::filesystem::path folder);
    // Removes the temporaries whose writer is gone (Files::StaleTemporaries)
    // of the slots and of the other files replaced whole there (DataFiles.h);
    // anything else in the folder is left alone.
    static void RemoveStaleTemporaries();
    static const std::filesystem::path& DataDirectory();

    // "{0}/SavedGame{1}.obsave"
    static std::string SaveSlotPath(int index);
    // A save on its way to the slot counts.
    static bool SaveFileExists(int slotIndex);
    // Logs "Saving Path: ", on failure "Save Game Failed" and the exception,
    // and always "Save complete in N.NNms." (with the writer thread, when the
    // write is done: on a later frame or at a drain). False on a failure known
    // now; true on success, or, with the writer thread, once queued. Without
    // a data folder it writes and logs nothing and answers false.
    static bool Save(int slotIndex);
    // False for a missing slot (nothing but the timing line is logged) and for
    // a file that cannot be read whole ("Load Game Failed", the exception, a
    // crash report). Always logs "Load complete in N.NNNs.".
    static bool Load(int slotIndex);
    // True from a load that found the slot's file and could not read it until
    // that file has been kept aside: no save writes a damaged slot, so what the
    // player had is never replaced by a fresh record.
    static bool IsSlotDamaged(int slotIndex);
    // Logs "Delete Game file Failed" and the exception when it cannot.
    static void DeleteSaveFile(int slotIndex);
    // Moves a slot's file that failed to load out of the way, beside it as
    // "SavedGame{1}.obsave.damaged" (or ".damaged-2", ...), so a fresh start
    // cannot overwrite what support might still recover. Returns the new path,
    // or empty when there was no file or it could not be moved (logged).
    static std::string KeepDamagedFileAside(int slotIndex);

    // Logs "Loading Save Data Path: " and the path, then returns the whole
    // file's bytes (a save's still on its way to the slot: those). Throws
    // when it is missing, unreadable or too large.
    static std::string GetFileStream(int slotIndex);
    // A record filled from the live managers, written to `writer`.
    static void SaveGameSaveInfo(BinaryWriter& writer);
    static GameSaveInfo LoadGameSaveInfo(BinaryReader& reader, int saveFileVersion);
    // The slot's record as stored; applies nothing and lets exceptions through.
    static GameSaveInfo LoadGameSaveInfo(int slotIndex, int* saveFileVersion = nullptr);

    // A whole file's bytes: the 16-bit version, then the record.
    static std::string WriteSaveBytes(const GameSaveInfo& info);
    // Reads a whole file's bytes; throws BinaryReadError on damage. Bytes after
    // the record are ignored.
    static GameSaveInfo ReadSaveBytes(std::string_view bytes, int& saveFileVersion,
                                      std::string* dateText = nullptr);

    // "{0}/Data.obdata": only the path is offered; nothing writes it.
    static std::string DataPath();
    // Writes "{0}/Crash Report {1}.txt" ({1} a fresh random name): the date and
    // time, the exception's text, then the log buffer, one item per line.
    // Keeps the newest MaxCrashReports.
    static void SaveCrashReport(const std::exception& error);
    // Appends a line to the buffer the crash report copies; a load clears it.
    static void Log(std::string message);
    static const std::vector<std::string>& LogBuffer();

    struct Color32 {
        std::uint8_t R = 0, G = 0, B = 0, A = 255;
        bool operator==(const Color32&) const = default;
    };
    // Red, green, blue, then alpha when asked. Not used by the current record.
    static void Write(BinaryWriter& writer, Color32 color, bool includeAlpha);
    // Alpha is 255 when not read.
    static Color32 ReadColor32(BinaryReader& reader, bool includeAlpha);

    // The game screen's name for failure lines, set by the game screen while it
    // is open; empty or unset when it is not.
    static inline std::function<std::string()> GameScreenContext;
    // Eight letters or digits, a dot and three more. Replaceable for tests.
    static inline std::function<std::string()> RandomFileName;

private:
    static void RemoveOldCrashReports();
};

}  // namespace torvane
