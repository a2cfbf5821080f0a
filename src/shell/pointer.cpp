/*
 * Remembers the requested pointer shape and puts the matching cursor on the window, if there is
 * one. The shape is kept even without a window, and ladeBilder uses it to decide whether a new
 * picture must be shown at once.
 */
#include "shell/pointer.h"

#include <QImage>
#include <QPixmap>

#include "screen/bild_speicher.h"

namespace zelo {

QCursor Mauszeiger::cursor(Zeigerform form) const
{
    switch (form) {
    case Zeigerform::Warten: return QCursor(Qt::WaitCursor);
    case Zeigerform::Unsichtbar: return unsichtbar_;
    case Zeigerform::Radierer: return radierer_;
    case Zeigerform::Normal: break;
    }
    return QCursor(Qt::ArrowCursor);
}

void Mauszeiger::setze(Zeigerform form)
{
    form_ = form;
    if (fenster_) fenster_->setCursor(cursor(form));
}

void Mauszeiger::ladeBilder(const std::filesystem::path& nullCur, const std::filesystem::path& eraseCur)
{
    auto lade = [](const std::filesystem::path& pfad, QCursor& ziel) {
        const QImage bild = pfad.empty() ? QImage() : bildAusDatei(pfad.string());
        if (bild.isNull()) return;
        // The hot spot of the eraser is its top-left corner, where it touches the blocks.
        ziel = QCursor(QPixmap::fromImage(bild), 0, 0);
    };
    lade(nullCur, unsichtbar_);
    lade(eraseCur, radierer_);
    // The widget holds its own copy of the cursor, so replacing the member does not change what is
    // on screen. Arrow and hourglass do not depend on the pictures.
    if (fenster_ && (form_ == Zeigerform::Unsichtbar || form_ == Zeigerform::Radierer)) setze(form_);
}

}  // namespace zelo
