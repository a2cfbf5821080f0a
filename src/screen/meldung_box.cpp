/*
 * Shows a modal message box that paints its own title bar and turns the pressed button into a
 * standard result code. SetButtons must come before vorbereiten, which measures the captions,
 * sizes the box, places the text and then the buttons. A click or key ends in druecke, which
 * stores the 1-based button number in Ergebnis and ends the dialog. MsgBox2 picks captions by
 * style and maps that number to a code.
 */
#include "screen/meldung_box.h"

#include "base/arith.h"
#include "base/text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace zelo {

namespace {

constexpr int kTitelHoehe = 24;     // the title bar pieces above "Client"
constexpr int kEcke = 20;           // width of "top-left" and "top-right"
constexpr int kKnopfHoehe = 26;

int clng(double x) { return static_cast<int>(roundEven(x)); }

}  // namespace

QzBox::QzBox(bool norvik, QWidget* parent) : QDialog(parent), norvik_(norvik)
{
    setWindowTitle("Qz Box");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    textlabel_ = new QLabel(this);
    textlabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* b = new QPushButton(this);
        b->setAutoDefault(false);
        // Without focus on a button, Return, Space and Escape reach the dialog's keyPressEvent,
        // which matches them against the captions.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet("QPushButton { color: white; background: #303848; border: 1px solid #70a0d0; border-radius: 4px; }"
                         "QPushButton:pressed { background: #70a0d0; color: black; }");
        connect(b, &QPushButton::clicked, this, [this, i] { druecke(static_cast<int>(i) + 1); });
        buttons_[i] = b;
    }
    // Starts from the same 3200 twips as the box height in vorbereiten, so the buttons keep their
    // distance from the lower edge: at 96 dpi 213.33 - 47 - 26 gives y 140 in a box 213 high.
    ButtonTop = clng(3200.0 / twipsY() - 47 - 26);
}

double QzBox::twipsX() const { return 1440.0 / std::max(1, logicalDpiX()); }
double QzBox::twipsY() const { return 1440.0 / std::max(1, logicalDpiY()); }

int QzBox::textBreite(const std::string& t) const
{
    return QFontMetrics(font()).horizontalAdvance(QString::fromStdString(t));
}

void QzBox::SetButtons(const std::string& t1, const std::string& t2, const std::string& t3, const std::string& t4)
{
    texte = {t1, t2, t3, t4};
    ButtonZahl = 1;
    // Counting stops at the first empty caption, so a caption behind a gap gets no button; the
    // first button counts even when its caption is empty.
    for (int i = 1; i < 4 && !texte[static_cast<std::size_t>(i)].empty(); ++i) ++ButtonZahl;
}

int QzBox::FindLaengster() const
{
    int best = 1;
    for (int i = 2; i <= ButtonZahl; ++i)
        if (texte[static_cast<std::size_t>(i - 1)].size() > texte[static_cast<std::size_t>(best - 1)].size()) best = i;
    return best;
}

void QzBox::Machbuttons()
{
    const int w = ButtonBreite + 50;
    const double mitte = width() / 2.0;
    // Each row is centred with gaps of 10 pixels. With ButtonBreite 30 and a box 400 wide, w is 80
    // and two buttons start at 115 and 205, the first ending at 195.
    std::array<double, 4> links{};
    switch (ButtonZahl) {
    case 1: links = {mitte - w / 2.0}; break;
    case 2: links = {mitte - (w + 5), mitte + 5}; break;
    case 3: links = {mitte - (ButtonBreite + 60 + w / 2.0), mitte - w / 2.0, mitte + w / 2.0 + 10}; break;
    default: links = {mitte - (2.0 * ButtonBreite + 115), mitte - (w + 5), mitte + 5, mitte + (w + 15)}; break;
    }
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = buttons_[static_cast<std::size_t>(i)];
        if (i < ButtonZahl) {
            b->setText(QString::fromStdString(texte[static_cast<std::size_t>(i)]));
            b->setGeometry(clng(links[static_cast<std::size_t>(i)]), ButtonTop, w, kKnopfHoehe);
            b->show();
        } else {
            b->move(5000, ButtonTop);  // out of sight
        }
    }
}

void QzBox::vorbereiten(const std::string& text, const std::string& titel)
{
    titel_ = titel;
    setWindowTitle(QString::fromStdString(titel));
    ButtonBreite = textBreite(texte[static_cast<std::size_t>(FindLaengster() - 1)]);
    const int innen = clng(7000.0 / twipsX() - 40);
    int breite = clng(7000.0 / twipsX());
    // At 96 dpi the box is 467 wide with 427 usable. Three buttons with ButtonBreite 100 need 3 *
    // 150 - 10 = 440, so the box grows to 450 + 70 = 520.
    if (innen < ButtonZahl * (ButtonBreite + 50) - 10) breite = ButtonZahl * (ButtonBreite + 50) + 70;
    const int hoehe = clng(3200.0 / twipsY());
    resize(breite, hoehe);

    // Text
    const QString q = QString::fromStdString(text);
    const QFontMetrics fm(font());
    int messBreite = fm.horizontalAdvance(q);
    int messHoehe = fm.height();
    const int client = hoehe - kTitelHoehe;
    textlabel_->setStyleSheet(norvik_ ? "color: white;" : "color: rgb(255,255,0);");
    double top = 0;
    if (messBreite > width() - 40) {
        textlabel_->setWordWrap(true);
        auto umbrochen = [&](int w) { return fm.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, q); };
        QRect r = umbrochen(width() - 40);
        if (r.height() > 156) {
            // Too tall for the box: widen it until the text fits (or the screen is full).
            const int grenze = screen() ? screen()->availableGeometry().width() : 1600;
            int w = width() - 40;
            while (r.height() > 156 && w + 40 < grenze) {
                w += 40;
                r = umbrochen(w);
            }
            // The final width must be set before the label, the buttons and the title pieces are
            // placed, since all of them are computed from width().
            resize(w + 40, height());
            messBreite = w;
        } else {
            messBreite = width() - 40;
        }
        messHoehe = r.height();
        top = (client - 2) / 2.0 - messHoehe / 2.0 - 20;
    } else {
        textlabel_->setWordWrap(false);
        top = (client - 32) / 2.0 - messHoehe / 2.0 - 10;
    }
    // The padding is added only after top was computed from the bare text height. For a 17-pixel
    // line in a box 213 high, top is (189 - 32) / 2 - 8.5 - 10 = 60, so the label starts at y 84
    // and is 41 high.
    messHoehe += 16;
    textlabel_->setText(q);
    textlabel_->setGeometry(clng(width() / 2.0 - messBreite / 2.0), kTitelHoehe + clng(top), messBreite,
                            clng(messHoehe + 8.0));
    Machbuttons();
    // Title: "part1" and "part2" centre the title between the corners.
    titelTeil_ = clng(0.5 * (width() - 2 * kEcke - textBreite(titel)) - 40);
    update();
}

int QzBox::ZeigeMeldung(const std::string& text, const std::string& titel)
{
    vorbereiten(text, titel);
    // Cleared first, so closing the box without a button returns 0 and not the previous answer; a
    // box that is already visible is not entered again and also gives 0.
    Ergebnis = 0;
    if (!isVisible()) exec();
    return Ergebnis;
}

void QzBox::druecke(int n)
{
    Ergebnis = n;
    done(n);
}

void QzBox::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    const bool ja = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
    const bool nein = k == Qt::Key_Escape;
    // Other keys are dropped and QDialog's own handler is not called, so Escape does not close a
    // box without a No or Cancel caption.
    if (!ja && !nein) return;
    // The first matching caption wins: in a Yes, No, Cancel box Escape chooses No, button 2, and
    // not Cancel.
    for (int i = 1; i <= 3; ++i) {
        const std::string& t = texte[static_cast<std::size_t>(i - 1)];
        if (t.empty()) continue;
        if (ja && (equalsIgnoreCase(t, okText) || equalsIgnoreCase(t, jaText))) return druecke(i);
        if (nein && (equalsIgnoreCase(t, neinText) || equalsIgnoreCase(t, abbrechenText))) return druecke(i);
    }
}

void QzBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // Title bar: corners, the two pieces beside the title, the title.
    const QColor rand(0x70, 0xa0, 0xd0);
    p.fillRect(0, 0, kEcke, kTitelHoehe, rand.darker(200));
    p.fillRect(width() - kEcke, 0, kEcke, kTitelHoehe, rand.darker(200));
    // titelTeil_ turns negative when the title is too wide for the bar, so it is cut to 0 before
    // painting.
    p.fillRect(kEcke, 0, std::max(0, titelTeil_), kTitelHoehe, QColor(0x20, 0x28, 0x38));
    p.fillRect(width() - kEcke - std::max(0, titelTeil_), 0, std::max(0, titelTeil_), kTitelHoehe, QColor(0x20, 0x28, 0x38));
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, width(), kTitelHoehe), Qt::AlignCenter, QString::fromStdString(titel_));
    p.setPen(rand);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

int MsgBox2(TextTabellen& texte, const std::string& text, int stil, const std::string& titel, bool norvik,
            const std::function<int(QzBox&)>& zeigen)
{
    auto fehlt = [&](const char* key) { return texte.textByKey(key).empty(); };
    // Missing captions are written into the caller's table and stay there for later calls; M_YES
    // alone decides for itself and M_NO.
    if (fehlt("M_YES")) {
        texte.TextSammlung["M_YES"] = "Yes";
        texte.TextSammlung["M_NO"] = "No";
    }
    if (fehlt("M_CANCEL")) texte.TextSammlung["M_CANCEL"] = "Cancel";
    // Only the low three bits choose the buttons: style 36 becomes 4, Yes and No. The values 2, 5,
    // 6 and 7 show no box and return 0.
    stil &= 7;
    const std::string t = titel.empty() ? texte.textByKey("M_PROGEND_TITLE") : titel;
    const std::string ok = texte.textByKey("M_OK"), ja = texte.textByKey("M_YES"), nein = texte.textByKey("M_NO"),
                      abbr = texte.textByKey("M_CANCEL");
    std::array<int, 4> codes{};
    QzBox box(norvik);
    box.okText = ok;
    box.jaText = ja;
    box.neinText = nein;
    box.abbrechenText = abbr;
    switch (stil) {
    case 0: box.SetButtons(ok, "", "", ""); codes = {1}; break;
    case 1: box.SetButtons(ok, abbr, "", ""); codes = {1, 2}; break;
    case 3: box.SetButtons(ja, nein, abbr, ""); codes = {6, 7, 2}; break;
    case 4: box.SetButtons(ja, nein, "", ""); codes = {6, 7}; break;
    default: return 0;
    }
    int n = 0;
    if (zeigen) {
        box.vorbereiten(text, t);
        box.Ergebnis = 0;
        n = zeigen(box);
    } else {
        n = box.ZeigeMeldung(text, t);
    }
    // Button numbers start at 1: the third button of style 3 is codes[2] = 2, Cancel. A number
    // outside 1 to 4, such as 0 for a closed box, gives 0.
    return (n >= 1 && n <= 4) ? codes[static_cast<std::size_t>(n - 1)] : 0;
}

int Meldung(TextTabellen& texte, const std::string& text, int stil, const std::string& titel, bool norvik)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No widget application: the plain box cannot be shown either; nothing is confirmed.
        return 0;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    return MsgBox2(texte, text, stil, titel, norvik);
}

}  // namespace zelo
