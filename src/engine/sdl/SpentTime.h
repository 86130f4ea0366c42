#pragma once
#include <chrono>

namespace torvane {

// Adds the seconds from its making to its end to a running total: how the
// caches tell the frame log what a frame spent making pictures and text.
class SpentTime {
public:
    explicit SpentTime(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~SpentTime() { total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    SpentTime(const SpentTime&) = delete;
    SpentTime& operator=(const SpentTime&) = delete;

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace torvane
