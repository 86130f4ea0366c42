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

    void Emit(Args... args) const {
        // A snapshot, so edits during the call do not disturb this round; a slot
        // removed meanwhile is skipped.
        auto snapshot = slots_;
        for (auto& e : snapshot) {
            bool live = false;
            for (auto& cur : slots_) live |= cur.id == e.id;
            if (live) (*e.slot)(args...);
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
