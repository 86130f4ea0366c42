#include "engine/sdl/BandPool.h"

#include <algorithm>

namespace torvane {

namespace {
// More threads than this buy little: the bands then fight over memory bandwidth.
constexpr int kMostDrawThreads = 8;
}  // namespace

int BandPool::MachineThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMostDrawThreads);
}

BandPool::~BandPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void BandPool::Run(int pieces, int threads, const std::function<void(int)>& job) {
    if (pieces <= 0) return;
    const int helpers = std::min(threads, pieces) - 1;
    if (helpers <= 0) {
        for (int i = 0; i < pieces; ++i) job(i);
        return;
    }
    while (static_cast<int>(threads_.size()) < helpers) threads_.emplace_back([this, from = round_] { Work(from); });
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        pieces_ = pieces;
        next_.store(0, std::memory_order_relaxed);
        busy_ = static_cast<int>(threads_.size());
        ++round_;
    }
    wake_.notify_all();
    Take();
    // Every pool thread checks in, even one that found nothing left, so the
    // job is not touched after this returns.
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
}

void BandPool::Take() {
    for (int i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < pieces_;) (*job_)(i);
}

void BandPool::Work(std::uint64_t seen) {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || round_ != seen; });
            if (stop_) return;
            seen = round_;
        }
        Take();
        bool last = false;
        {
            std::lock_guard lock(mutex_);
            last = --busy_ == 0;
        }
        if (last) done_.notify_one();
    }
}

}  // namespace torvane
