#pragma once
// Helpers for the scene tests: a component that writes its hooks into a
// journal, and vector comparisons with a tolerance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane::testing {

struct Journal {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
    // Lines since the last Take, then forgets them.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Probe : public Component {
public:
    Probe(Journal& journal, std::string name, bool updates = false)
        : journal_(&journal), name_(std::move(name)), updates_(updates) {}
    void OnChildrenChanged() override { ++childrenChanged; }
    int childrenChanged = 0;

protected:
    void Awake() override {
        Log("Awake");
        if (updates_) SetWantsUpdate(true);
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) { journal_->Add(name_ + ":" + hook); }
    Journal* journal_;
    std::string name_;
    bool updates_;
};

inline void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

using Lines = std::vector<std::string>;

}  // namespace torvane::testing
