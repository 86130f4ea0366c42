/*
 * Saves files on one background thread, in queue order, so callers need not wait for the disk.
 * Write queues a job, WriterLoop performs it and leaves its result in Finished, and Pump, Drain or
 * Stop runs the reports on the thread that calls them. Until Start has run, and again after Stop,
 * Write does the work and the report before returning.
 */
#include "engine/services/FileWriter.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/services/Files.h"

namespace torvane {
namespace fs = std::filesystem;

namespace {

struct WriteJob {
    fs::path Path;
    std::string Bytes;
    bool CreateFolder = false;
    std::vector<FileWriter::Report> Reports;
};

struct FinishedWrite {
    std::vector<FileWriter::Report> Reports;
    std::error_code Error;
};

// Everything the two threads share sits behind the one mutex.
struct WriterState {
    std::mutex Mutex;
    std::condition_variable Work;
    std::condition_variable Idle;
    std::deque<WriteJob> Waiting;
    // The path being written now; its job has already left Waiting, so Drain, Outstanding and
    // Queued must look here too.
    std::optional<fs::path> Writing;
    std::vector<FinishedWrite> Finished;
    bool Stopping = false;
    bool Held = false;
    // A count rather than a flag, so overlapping drains each keep the writer going; above zero it
    // overrides Held.
    int Draining = 0;
    std::thread Thread;

    // A writer left running at exit still finishes what it was given.
    ~WriterState() {
        if (!Thread.joinable()) return;
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
        }
        Work.notify_all();
        Thread.join();
    }
};

WriterState& State() {
    static WriterState state;
    return state;
}

std::error_code PerformWrite(const WriteJob& job) {
    if (job.CreateFolder && job.Path.has_parent_path())
        if (auto ec = Files::CreateDirs(job.Path.parent_path())) return ec;
    return Files::WriteFileAtomic(job.Path, job.Bytes);
}

void RunReports(std::vector<FinishedWrite>& finished) {
    for (FinishedWrite& write : finished)
        for (auto& report : write.Reports)
            if (report) report(write.Error);
}

void WriterLoop() {
    WriterState& s = State();
    std::unique_lock lock(s.Mutex);
    for (;;) {
        s.Work.wait(lock, [&] { return s.Stopping || (!s.Waiting.empty() && (!s.Held || s.Draining > 0)); });
        // The wait lets an empty queue through only when stopping, so jobs still waiting are
        // written before the thread ends.
        if (s.Waiting.empty()) return;
        WriteJob job = std::move(s.Waiting.front());
        s.Waiting.pop_front();
        s.Writing = job.Path;
        // The disk work runs unlocked so callers can go on queueing. A new write to this same path
        // meanwhile becomes a job of its own and lands afterwards.
        lock.unlock();
        const std::error_code error = PerformWrite(job);
        lock.lock();
        s.Writing.reset();
        s.Finished.push_back({std::move(job.Reports), error});
        s.Idle.notify_all();
    }
}

}  // namespace

void FileWriter::Start() {
    WriterState& s = State();
    if (s.Thread.joinable()) return;
    {
        std::lock_guard lock(s.Mutex);
        s.Stopping = false;
    }
    s.Thread = std::thread(WriterLoop);
}

void FileWriter::Stop() {
    WriterState& s = State();
    if (!s.Thread.joinable()) return;
    // Finishes the queue and runs its reports while the thread still runs, so a write requested by
    // a report is queued as usual.
    Drain();
    {
        std::lock_guard lock(s.Mutex);
        s.Stopping = true;
        s.Held = false;
    }
    s.Work.notify_all();
    s.Thread.join();
    // A report that asked for another write got it queued before the stop.
    Pump();
}

void FileWriter::Hold(bool held) {
    WriterState& s = State();
    {
        std::lock_guard lock(s.Mutex);
        s.Held = held;
    }
    s.Work.notify_all();
}

bool FileWriter::Running() { return State().Thread.joinable(); }

void FileWriter::Write(fs::path path, std::string bytes, Report report, bool createFolder) {
    WriteJob job{std::move(path), std::move(bytes), createFolder, {}};
    if (report) job.Reports.push_back(std::move(report));
    WriterState& s = State();
    if (!s.Thread.joinable()) {
        std::vector<FinishedWrite> now;
        // Braced initialisers run left to right: the reports are moved out first, and PerformWrite
        // needs only the path, bytes and folder flag.
        now.push_back({std::move(job.Reports), PerformWrite(job)});
        RunReports(now);
        return;
    }
    {
        std::lock_guard lock(s.Mutex);
        // The older bytes were never started: only the newer ones go to disk,
        // at the newer one's place in the order, and answer both callers.
        auto older = std::find_if(s.Waiting.begin(), s.Waiting.end(), [&](const WriteJob& w) { return w.Path == job.Path; });
        if (older != s.Waiting.end()) {
            job.Reports.insert(job.Reports.begin(), std::make_move_iterator(older->Reports.begin()),
                               std::make_move_iterator(older->Reports.end()));
            s.Waiting.erase(older);
        }
        s.Waiting.push_back(std::move(job));
    }
    s.Work.notify_one();
    if (OnQueued) OnQueued();
}

void FileWriter::Drain() {
    WriterState& s = State();
    std::vector<FinishedWrite> finished;
    {
        std::unique_lock lock(s.Mutex);
        ++s.Draining;
        s.Work.notify_all();
        // Idle is signalled after every job, so the condition is checked again until nothing is
        // waiting or being written.
        s.Idle.wait(lock, [&] { return s.Waiting.empty() && !s.Writing; });
        --s.Draining;
        finished.swap(s.Finished);
    }
    // Run after the mutex is released: a report may call Write, which locks it again and would
    // otherwise deadlock.
    RunReports(finished);
}

void FileWriter::Pump() {
    WriterState& s = State();
    std::vector<FinishedWrite> finished;
    {
        std::lock_guard lock(s.Mutex);
        finished.swap(s.Finished);
    }
    RunReports(finished);
}

std::size_t FileWriter::Outstanding() {
    WriterState& s = State();
    std::lock_guard lock(s.Mutex);
    // Finished writes count until their reports are taken: two waiting, one being written and one
    // finished make 4.
    return s.Waiting.size() + (s.Writing ? 1 : 0) + s.Finished.size();
}

bool FileWriter::Queued(const fs::path& path) {
    WriterState& s = State();
    std::lock_guard lock(s.Mutex);
    // An empty Writing equals no path, so an idle writer falls through to the queue.
    if (s.Writing == path) return true;
    return std::any_of(s.Waiting.begin(), s.Waiting.end(), [&](const WriteJob& w) { return w.Path == path; });
}

}  // namespace torvane
