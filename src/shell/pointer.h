#pragma once
// The mouse pointer shapes of the program: hourglass, arrow, invisible and eraser. The
// invisible and eraser pointers are pictures ("null.cur", "erase.cur") of the bitmap set.

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <filesystem>

namespace zelo {

enum class Zeigerform { Normal, Warten, Unsichtbar, Radierer };

class Mauszeiger {
public:
    void setFenster(QWidget* fenster) { fenster_ = fenster; }

    void MausWarten() { setze(Zeigerform::Warten); }
    void MausNormal() { setze(Zeigerform::Normal); }
    void MausUnsichtbar() { setze(Zeigerform::Unsichtbar); }
    void MausRadierer() { setze(Zeigerform::Radierer); }

    Zeigerform form() const { return form_; }
    QCursor cursor(Zeigerform form) const;

    // Loads the two pointer pictures; a missing or unreadable one keeps the built-in shape.
    void ladeBilder(const std::filesystem::path& nullCur, const std::filesystem::path& eraseCur);

private:
    void setze(Zeigerform form);

    QPointer<QWidget> fenster_;
    Zeigerform form_ = Zeigerform::Normal;
    QCursor unsichtbar_{Qt::BlankCursor};
    QCursor radierer_{Qt::CrossCursor};
};

}  // namespace zelo
