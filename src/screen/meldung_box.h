#pragma once
// The skinned message box: the program's questions and warnings with the standard style
// bits and result codes (1 OK, 2 Cancel, 6 Yes, 7 No, 0 closed without a button).
// Captions come from the language texts; the box sizes itself to its captions and text.

#include <QDialog>

#include <array>
#include <functional>
#include <string>

#include "screen/texts.h"

class QLabel;
class QPushButton;

namespace zelo {

class QzBox : public QDialog {
public:
    QzBox(bool norvik, QWidget* parent = nullptr);

    void SetButtons(const std::string& t1, const std::string& t2, const std::string& t3, const std::string& t4);
    int FindLaengster() const;   // 1 .. ButtonZahl
    void Machbuttons();
    // Lays out text, buttons and title without showing the box.
    void vorbereiten(const std::string& text, const std::string& titel);
    // Shows the box modally and returns the button number (0 = closed otherwise).
    int ZeigeMeldung(const std::string& text, const std::string& titel);

    int ButtonZahl = 1;
    int Ergebnis = 0;
    int ButtonBreite = 0;
    int ButtonTop = 0;
    std::array<std::string, 4> texte{};
    // The language's captions the keys look for.
    std::string okText, jaText, neinText, abbrechenText;
    QPushButton* button(int n) const { return buttons_[static_cast<std::size_t>(n - 1)]; }
    QLabel* textlabel() const { return textlabel_; }
    int titelTeilBreite() const { return titelTeil_; }  // width of "part1" and "part2"
    double twipsX() const;
    double twipsY() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void druecke(int n);
    int textBreite(const std::string& t) const;

    bool norvik_;
    std::array<QPushButton*, 4> buttons_{};
    QLabel* textlabel_ = nullptr;
    int titelTeil_ = 0;
    std::string titel_;
};

// The box's own entry: captions and result codes by style. `zeigen` shows the prepared box
// and returns its button number (tests answer here; empty = modal dialog).
int MsgBox2(TextTabellen& texte, const std::string& text, int stil, const std::string& titel, bool norvik,
            const std::function<int(QzBox&)>& zeigen = {});

// The program-wide entry; falls back to QMessageBox when the box cannot be made.
int Meldung(TextTabellen& texte, const std::string& text, int stil, const std::string& titel, bool norvik);

}  // namespace zelo
