#pragma once
// A list of subscribers to one notification. Subscribers may connect or
// disconnect (themselves or others) while the signal is being raised.
#include <functional>
#include <memory>
#include <vector>

namespace torvane {

template <typename... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;
    using Id = int;

    Id Connect(Slot slot) {
        slots_.push_back({nextId_, std::make_shared<Slot>(std::move(slot))});
        return nextId_++;
    }
    void Disconnect(Id id) {
        std::erase_if(slots_, [id](const Entry& e) { return e.id == id; });
    }
    void DisconnectAll() { slots_.clear(); }
    bool Empty() const { return slots_.empty(); }
    std::size_t Count() const { return slots_.size(); }

    // Calls, in the order they connected, the slots connected before the call
    // began; one connected meanwhile waits for the next round, and one removed
    // meanwhile is skipped.
    void Emit(Args... args) const {
        // Slots stay in id order (ids grow, removal keeps the order), so the
        // next one to call is the first after the last called.
        const Id limit = nextId_;
        std::size_t i = 0;
        while (i < slots_.size() && slots_[i].id < limit) {
            const Id called = slots_[i].id;
            const std::shared_ptr<Slot> slot = slots_[i].slot;  // alive even if it disconnects itself
            (*slot)(args...);
            if (i < slots_.size() && slots_[i].id == called) {
                ++i;
            } else {
                i = 0;
                while (i < slots_.size() && slots_[i].id <= called) ++i;
            }
        }
    }
    void operator()(Args... args) const { Emit(args...); }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Slot> slot;
    };
    std::vector<Entry> slots_;
    Id nextId_ = 1;
};

}  // namespace torvane
