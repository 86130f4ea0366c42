#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace torvane {

// Writes whole files (Files::WriteFileAtomic) off the game thread, so that a
// flush to a busy disk does not stall a frame. The caller builds the bytes on
// its frame, so what is written is the state at that moment; one writer thread
// writes them in the order they were asked. A write of a file still waiting
// in the queue is replaced by a later write of the same file (the later bytes
// take the earlier one's reports along). Anything that reads, moves or
// deletes one of these files calls Drain() first.
//
// Until Start() (and after Stop()) there is no thread and Write() writes at
// once on the caller's thread, reports included: the simulator and the tests
// stay synchronous and deterministic. The app starts it after the data folder
// is known and stops it on the way out, whatever the way.
//
// Reports run on the game thread only (the log is not shared between
// threads): from Pump(), which the game calls once a frame while writes are
// outstanding, and from Drain().
class FileWriter {
public:
    // The result of one write: empty on success.
    using Report = std::function<void(std::error_code)>;

    static void Start();
    // Drains, runs the reports and joins the thread; Write() is synchronous
    // again afterwards.
    static void Stop();
    static bool Running();

    // Replaces `path` with `bytes` all or nothing, creating the parent folder
    // first when `createFolder`. `report` (may be null) gets the result.
    static void Write(std::filesystem::path path, std::string bytes, Report report, bool createFolder = false);
    // Waits until every write asked so far is on disk, then runs their
    // reports. Cheap when nothing is queued.
    static void Drain();
    // Runs the reports of the writes that finished (game thread).
    static void Pump();
    // Writes asked and not yet reported.
    static std::size_t Outstanding();
    // True while a write of `path` waits or runs.
    static bool Queued(const std::filesystem::path& path);
    // While held the thread starts no write of its own accord, only for a
    // Drain(): tests see the queue as a slow disk would leave it.
    static void Hold(bool held);

    // Called on the game thread when a write is queued while running (the
    // game wakes its per-frame Pump with it). Null by default.
    static inline std::function<void()> OnQueued;
};

}  // namespace torvane
