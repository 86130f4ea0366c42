#pragma once
// The file writer's thread for one test, held so its queue stays as a slow
// disk would leave it until the test drains it.
#include "engine/services/FileWriter.h"

namespace torvane::testing {

struct HeldWriter {
    HeldWriter() {
        FileWriter::Start();
        FileWriter::Hold(true);
    }
    ~HeldWriter() { FileWriter::Stop(); }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;
};

}  // namespace torvane::testing
