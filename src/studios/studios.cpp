#include "studios/studios.h"

#include "studios/stretch/stretch_studio.h"

namespace zelo::studios {

Studios::Studios(std::unique_ptr<StretchStudio> stretch) : stretch_(std::move(stretch)) {}
Studios::~Studios() = default;

bool Studios::StretchOffen() const { return stretch_ && stretch_->StretchOffen(); }
bool Studios::StretchGeladen() const { return stretch_ && stretch_->StretchGeladen; }
bool Studios::StretchVorschauLaeuft() const { return stretch_ && stretch_->StretchSpielt; }

void Studios::StretchPlay(const std::string& modus)
{
    if (stretch_) stretch_->StretchPlay(modus);
}

void Studios::MetronomVorbereiten()
{
    if (stretch_) stretch_->MetronomVorbereiten();
}

void Studios::KonvertAbfrage()
{
    if (stretch_) stretch_->KonvertAbfrage();
}

}  // namespace zelo::studios
