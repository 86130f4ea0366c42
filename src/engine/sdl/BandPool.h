#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace torvane {

// A few threads that share out one job in numbered pieces: the renderer
// draws a large frame as horizontal bands, one piece each. The calling
// thread takes pieces too, so a pool of n threads works on n + 1 at once.
// Threads start on the first Run that needs them. Owned by the renderer;
// Run is called from one thread at a time.
class BandPool {
public:
    BandPool() = default;
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // Runs job(0) ... job(pieces - 1), each once, on up to `threads` threads
    // (the caller's among them), and returns when all have finished.
    void Run(int pieces, int threads, const std::function<void(int)>& job);

    // How many threads a machine has for drawing: one per core up to a cap,
    // one on a single core.
    static int MachineThreads();

private:
    // Joins each round after `seen`.
    void Work(std::uint64_t seen);
    void Take();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int pieces_ = 0;
    std::atomic<int> next_{0};
    int busy_ = 0;                 // pool threads still on this round
    std::uint64_t round_ = 0;      // counts Runs, so a thread joins each once
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace torvane
