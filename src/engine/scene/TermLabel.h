#pragma once
// Keeps a label in the current language: it holds a term key and rewrites the
// label's text from the localisation service when it wakes and whenever the
// language changes, so a screen built once follows a language switch without
// being rebuilt. Labels whose text is computed (counts, pages) are redrawn by
// their screen instead; this is for the fixed ones.
#include <string>

#include "engine/scene/Component.h"

namespace torvane {

class Localization;

class TermLabel : public Component {
public:
    explicit TermLabel(std::string term) : term_(std::move(term)) {}

    const std::string& Term() const { return term_; }
    void SetTerm(std::string term);
    // Writes the term's text into the node's Label now.
    void Refresh();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Listen();

    std::string term_;
    Localization* listening_ = nullptr;
    int connection_ = 0;
};

}  // namespace torvane
