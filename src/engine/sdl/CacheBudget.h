#pragma once
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace torvane {

// One byte budget shared by the renderer's caches (rasterised pictures,
// composed text, tinted, sliced and turned bitmaps), sized from the window
// a few frame buffers' worth, so memory follows the window and not the
// length of a session. Every use of an entry takes a stamp from the budget;
// Trim drops the least recently used entries across all caches until the
// total fits. The renderer trims between frames, so a pointer into a cache
// stays valid for the rest of the frame that got it. What the frame just
// drawn used is spared: a frame whose pictures alone exceed the budget keeps
// them (they would all be needed again next frame) rather than rasterise the
// first of them again every frame. Owned by the renderer.
class CacheBudget {
public:
    // A cache that spends the budget.
    class Pool {
    public:
        virtual std::size_t Bytes() const = 0;
        // The stamp of its least recently used entry; nullopt when empty.
        virtual std::optional<std::uint64_t> OldestUse() const = 0;
        virtual void DropOldest() = 0;

    protected:
        ~Pool() = default;
    };

    explicit CacheBudget(std::size_t limit) : limit_(limit) {}
    CacheBudget(const CacheBudget&) = delete;
    CacheBudget& operator=(const CacheBudget&) = delete;

    std::size_t Limit() const { return limit_; }
    void SetLimit(std::size_t bytes) { limit_ = bytes; }
    std::size_t Bytes() const {
        std::size_t total = 0;
        for (const Pool* p : pools_) total += p->Bytes();
        return total;
    }
    // A fresh stamp: later uses have larger ones.
    std::uint64_t Use() { return ++clock_; }
    // A frame begins: Trim spares what is used from now on.
    void BeginFrame() { frameStart_ = clock_; }
    // Drops the oldest entries, whichever cache holds them, until within the
    // limit or down to what the frame since BeginFrame used.
    void Trim() {
        for (std::size_t total = Bytes(); total > limit_;) {
            Pool* oldest = nullptr;
            std::uint64_t stamp = 0;
            for (Pool* p : pools_)
                if (auto s = p->OldestUse(); s && (!oldest || *s < stamp)) oldest = p, stamp = *s;
            if (!oldest || stamp > frameStart_) return;
            const std::size_t before = oldest->Bytes();
            oldest->DropOldest();
            total -= before - oldest->Bytes();
        }
    }

    void Join(Pool& p) { pools_.push_back(&p); }
    void Leave(Pool& p) { std::erase(pools_, &p); }

private:
    std::size_t limit_;
    std::uint64_t clock_ = 0;
    std::uint64_t frameStart_ = UINT64_MAX;  // no frame begun: nothing spared
    std::vector<Pool*> pools_;
};

// A cache of values by key, least recently used first out, spending a
// shared CacheBudget. Keeping never evicts (the budget's Trim does), so what
// Find and Keep return lives until the next Trim.
template <class T>
class LruPool final : public CacheBudget::Pool {
public:
    explicit LruPool(CacheBudget& budget) : budget_(budget) { budget_.Join(*this); }
    ~LruPool() { budget_.Leave(*this); }
    LruPool(const LruPool&) = delete;
    LruPool& operator=(const LruPool&) = delete;

    // The value under `key`, now the most recently used; null when absent.
    T* Find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        lru_.splice(lru_.begin(), lru_, it->second);
        it->second->Used = budget_.Use();
        return &it->second->Value;
    }
    // Keeps `value` (of `bytes`) under `key`, replacing what was there.
    T& Keep(std::string key, T value, std::size_t bytes) {
        if (auto it = index_.find(key); it != index_.end()) Erase(it->second);
        lru_.push_front(Entry{std::move(key), std::move(value), bytes, budget_.Use()});
        index_[lru_.front().Key] = lru_.begin();
        bytes_ += bytes;
        return lru_.front().Value;
    }
    // Whether `key` is kept, without counting as a use.
    bool Contains(const std::string& key) const { return index_.contains(key); }
    std::size_t Count() const { return lru_.size(); }
    std::size_t Bytes() const override { return bytes_; }
    std::optional<std::uint64_t> OldestUse() const override {
        if (lru_.empty()) return std::nullopt;
        return lru_.back().Used;
    }
    void DropOldest() override {
        if (!lru_.empty()) Erase(std::prev(lru_.end()));
    }

private:
    struct Entry {
        std::string Key;
        T Value;
        std::size_t Bytes = 0;
        std::uint64_t Used = 0;
    };
    void Erase(typename std::list<Entry>::iterator it) {
        bytes_ -= it->Bytes;
        index_.erase(it->Key);
        lru_.erase(it);
    }

    CacheBudget& budget_;
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

}  // namespace torvane
