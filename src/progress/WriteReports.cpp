/*
 * Turns its own updates on when a write is queued, and off again once pumping has left none
 * outstanding.
 */
#include "progress/WriteReports.h"

#include "engine/services/FileWriter.h"

namespace torvane {

void WriteReports::Awake() {
    FileWriter::OnQueued = [this] { SetWantsUpdate(true); };
    SetWantsUpdate(FileWriter::Outstanding() > 0);
}

void WriteReports::Update() {
    FileWriter::Pump();
    if (FileWriter::Outstanding() == 0) SetWantsUpdate(false);
}

void WriteReports::OnDestroy() { FileWriter::OnQueued = nullptr; }

}  // namespace torvane
