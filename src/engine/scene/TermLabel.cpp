#include "engine/scene/TermLabel.h"

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"

namespace torvane {

namespace {
Localization* LocalizationOf(const Component& c) {
    const World* w = c.GetWorld();
    return w ? w->GetServices().localization : nullptr;
}
}  // namespace

void TermLabel::SetTerm(std::string term) {
    term_ = std::move(term);
    Refresh();
}

void TermLabel::Refresh() {
    Label* label = GetNode().GetComponent<Label>();
    if (!label) return;
    const Localization* loc = LocalizationOf(*this);
    label->SetText(loc ? loc->Get(term_) : term_);
}

void TermLabel::OnEnable() {
    Listen();
    Refresh();
}

// Listens for the whole life of the component, shown or not, so a hidden
// panel is already right when it shows.
void TermLabel::Listen() {
    if (listening_) return;
    if ((listening_ = LocalizationOf(*this)))
        connection_ = listening_->LanguageChanged.Connect([this](const std::string&) { Refresh(); });
}

void TermLabel::OnDestroy() {
    if (listening_) listening_->LanguageChanged.Disconnect(connection_);
    listening_ = nullptr;
}

}  // namespace torvane
