// File dialogs, rename dialog, help window and progress window.
#include "screen/dialoge.h"

#include "screen/hilfe_seite.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "screen/menues.h"

namespace zelo {

namespace fs = std::filesystem;

namespace {

// Builds and runs the program's ordinary dialogs and its progress window. Constructors create the
// widgets and take captions from the text tables, mostly with an English fallback; the functions
// around them fill in the fields, show the dialog through `zeigen` or exec(), and read the widgets
// back while the dialog object still lives on their stack. An accepted result leads to the values,
// a cancelled one to an empty result. Verlauf works differently: it is shown without blocking, is
// driven by Starten, SetProzent and Beenden, and reports a cancel through a flag.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A dialog text: from the file dialogs' texts, else the keyed texts, else the fallback.
std::string dlgText(const TextTabellen& t, const std::string& key, const std::string& ersatz)
{
    // An entry that exists but is empty counts as missing, so the search goes on to the keyed
    // texts.
    if (auto it = t.DialogTexte.find(key); it != t.DialogTexte.end() && !it->second.empty()) return it->second;
    // Copied because it gets trimmed: a text such as "Save mix\r\n" would otherwise carry its line
    // end into a title or caption.
    std::string s = t.textByKey(key);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s.empty() ? ersatz : s;
}

// The counterpart of dlgText for texts stored by slot number. An empty slot gives the fallback;
// line ends are not trimmed here.
std::string slotText(const TextTabellen& t, int slot, const std::string& ersatz)
{
    const std::string& s = t.text(slot);
    return s.empty() ? ersatz : s;
}

}  // namespace

// ---- File dialogs --------------------------------------------------------------------------

DateiDialog::DateiDialog(Art a, const TextTabellen& texte, const std::string& ordner, QWidget* eltern)
    : QDialog(eltern), art(a)
{
    // Decides both the accept mode and the file mode below, so a new saving kind of dialog has to
    // be added here too.
    const bool speichern = art == Art::MixSpeichern || art == Art::WaveExport;
    std::string titel, filter;
    // Filters are written as pairs of label and patterns, split by "|", with ";" between the
    // patterns of one pair. QtFilter converts the finished string for QFileDialog.
    switch (art) {
    case Art::MixLaden:
        titel = dlgText(texte, "DLG_LOAD_TITLE", "Load mix");
        filter = dlgText(texte, "DLG_MIX_FILEFILTER", "Mixes (*.mix)|*.mix");
        break;
    case Art::MixSpeichern:
        titel = dlgText(texte, "DLG_SAVE_TITLE", "Save mix");
        filter = dlgText(texte, "DLG_MIX_FILEFILTER", "Mixes (*.mix)|*.mix");
        break;
    case Art::WaveExport:
        titel = dlgText(texte, "DLG_EXPORT_TITLE", "Export song as wave");
        filter = dlgText(texte, "DLG_WAV_FILEFILTER", "Wave files (*.wav)|*.wav");
        break;
    case Art::WaveImport:
        titel = dlgText(texte, "DLG_IMPORT_TITLE", "Import wave or MP3");
        // More pairs are appended to this text below. The appended part starts with "|" because it
        // continues the list.
        filter = dlgText(texte, "DLG_LI_FILEFILTER", "Samples (*.wav, *.mp3)|*.wav;*.mp3");
        // Every format the decoder reads can be imported, not only the two the texts name.
        filter += "|Other sound files|*.aif;*.aiff;*.flac;*.ogg;*.oga|All files|*";
        break;
    }
    setWindowTitle(q(titel));
    auto* layout = new QVBoxLayout(this);
    // An empty folder opens the home directory.
    datei = new QFileDialog(this, q(titel), q(ordner.empty() ? QDir::homePath().toStdString() : ordner),
                            q(QtFilter(filter)));
    // QFileDialog is a window by default. As a plain widget it can sit in this dialog's layout,
    // with the extra fields below it.
    datei->setWindowFlags(Qt::Widget);
    // The system's own file dialog cannot be embedded, so Qt's widget version is required here.
    datei->setOption(QFileDialog::DontUseNativeDialog, true);
    datei->setAcceptMode(speichern ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet. Import takes several existing files at
    // once, loading a mix exactly one.
    datei->setFileMode(speichern                   ? QFileDialog::AnyFile
                       : art == Art::WaveImport ? QFileDialog::ExistingFiles
                                                : QFileDialog::ExistingFile);
    layout->addWidget(datei);
    // These three widgets are created for this kind alone and stay null otherwise, so code that
    // touches them must know which Art it built. The same holds for `groesse` and WaveExport
    // below.
    if (art == Art::MixSpeichern) {
        auto* felder = new QFormLayout;
        songFeld = new QLineEdit(this);
        komponistFeld = new QLineEdit(this);
        wavesBox = new QCheckBox(q(dlgText(texte, "DLG_SAVE_WAVES", "Save the waves with the mix")), this);
        felder->addRow(q(dlgText(texte, "DLG_SONGNAME", "Song name")), songFeld);
        felder->addRow(q(dlgText(texte, "DLG_COMPOSER", "Composer")), komponistFeld);
        felder->addRow(QString(), wavesBox);
        layout->addLayout(felder);
    }
    if (art == Art::WaveExport) {
        groesse = new QLabel(this);
        layout->addWidget(groesse);
    }
    // The file dialog's own buttons end the frame.
    connect(datei, &QFileDialog::accepted, this, &QDialog::accept);
    connect(datei, &QFileDialog::rejected, this, &QDialog::reject);
}

std::string DateiDialog::gewaehlt() const
{
    // Qt returns a list even when one file can be picked; the first entry is the answer. The
    // import dialog reads the whole list itself.
    const QStringList l = datei->selectedFiles();
    return l.isEmpty() ? std::string() : l.front().toStdString();
}

// The shared way to show a file dialog. The caller owns the dialog and reads its fields after this
// returns, so nothing here may destroy it.
int DateiDialoge::ausfuehren(QDialog& d)
{
    int r = 0;
    if (zeigen) {
        r = zeigen(d);
    } else {
        // Centred on the screen, like every dialog of the program.
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            // Shrinks to fit small screens. With 1920 x 1040 available at the origin the dialog
            // gets 760 x 600, and the centre (959, 519) less half that size puts it at (579, 219).
            // With 640 x 480 it fills the available area.
            const QRect g = s->availableGeometry();
            d.resize(std::min(760, g.width()), std::min(600, g.height()));
            d.move(g.center() - QPoint(d.width() / 2, d.height() / 2));
        }
        r = d.exec();
    }
    // Runs after accept and cancel alike, and before the caller evaluates the result.
    if (nachDialog) nachDialog();
    return r;
}

std::string DateiDialoge::mixLaden(const std::string& ordner)
{
    DateiDialog d(DateiDialog::Art::MixLaden, texte_, ordner, eltern);
    // Cancelling and choosing nothing both come back as an empty string; the caller cannot tell
    // them apart.
    if (ausfuehren(d) != QDialog::Accepted) return {};
    return d.gewaehlt();
}

std::optional<MixSpeicherFelder> DateiDialoge::mixSpeichern(const std::string& ordner, const MixSpeicherFelder& v)
{
    DateiDialog d(DateiDialog::Art::MixSpeichern, texte_, ordner, eltern);
    // The defaults must be set before the dialog is shown, since ausfuehren returns only when the
    // user is done.
    d.datei->selectFile(q(v.pfad));
    d.songFeld->setText(q(v.songName));
    d.komponistFeld->setText(q(v.komponist));
    d.wavesBox->setChecked(v.mitWaves);
    if (ausfuehren(d) != QDialog::Accepted) return std::nullopt;
    MixSpeicherFelder f;
    f.pfad = d.gewaehlt();
    // An accepted dialog without a file counts as cancelled, so a returned value always has a
    // path. The song name and composer may be empty.
    if (f.pfad.empty()) return std::nullopt;
    f.songName = d.songFeld->text().toStdString();
    f.komponist = d.komponistFeld->text().toStdString();
    f.mitWaves = d.wavesBox->isChecked();
    return f;
}

std::string DateiDialoge::waveExport(std::int64_t megabytes, const std::string& ordner)
{
    DateiDialog d(DateiDialog::Art::WaveExport, texte_, ordner, eltern);
    // `groesse` exists because the dialog was built as WaveExport. The number is shown as given,
    // in whole megabytes.
    d.groesse->setText(QString::number(megabytes) + " MB");
    if (ausfuehren(d) != QDialog::Accepted) return {};
    return d.gewaehlt();
}

WaveImportWahl DateiDialoge::waveImport(const std::string& ordner, bool fuerEditor)
{
    DateiDialog d(DateiDialog::Art::WaveImport, texte_, ordner, eltern);
    (void)fuerEditor;  // the same dialog serves the sample editor
    WaveImportWahl w;
    const int r = ausfuehren(d);
    // The folder the user ended in counts even when nothing was chosen.
    w.ordner = d.datei->directory().absolutePath().toStdString();
    // On cancel the file list stays empty while the folder is already filled in.
    if (r != QDialog::Accepted) return w;
    for (const QString& f : d.datei->selectedFiles()) w.dateien.push_back(f.toStdString());
    return w;
}

// ---- Rename dialog ---------------------------------------------------------------------------

UmbenennenDialog::UmbenennenDialog(const TextTabellen& texte, const std::string& name, const std::string& name2, bool fluss,
                                   QWidget* eltern)
    : QDialog(eltern)
{
    QFont schrift("Arial");
    QFont fett = schrift;
    fett.setBold(true);
    // Set on the dialog before the children are made: the labels inherit the plain font, while the
    // input fields and buttons get the bold one below.
    setFont(schrift);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    Label4 = new QLabel(this);
    Text1 = new QLineEdit(q(name), this);
    Text2 = new QLineEdit(q(name2), this);
    ok = new QPushButton(this);
    abb = new QPushButton(this);
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(ok),
                       static_cast<QWidget*>(abb)})
        w->setFont(fett);
    // Flows take their heading and name caption by key, samples by slot number. The second caption
    // and both buttons are shared.
    if (fluss) {
        Label1->setText(q(texte.textByKey("M_RENAME_FLOW")));
        Label3->setText(q(texte.textByKey("M_FLOW_NAME")));
    } else {
        Label1->setText(q(slotText(texte, 111, "Rename")));
        Label3->setText(q(slotText(texte, 112, "Name")));
    }
    Label2->setText(q(slotText(texte, 113, "Second line")));
    abb->setText(q(slotText(texte, 114, "Cancel")));
    ok->setText(q(slotText(texte, 115, "OK")));
    // Return in one of the text fields then acts like a click on OK; Escape rejects, as in any
    // QDialog.
    ok->setDefault(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addWidget(Label3);
    l->addWidget(Text1);
    l->addWidget(Label2);
    l->addWidget(Text2);
    l->addWidget(Label4);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abb);
    l->addLayout(knoepfe);
    // Has to follow the caption choice above, because the title is copied from Label1.
    setWindowTitle(Label1->text());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abb, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<std::pair<std::string, std::string>> UmbenennenZeigen(const TextTabellen& texte, const std::string& name,
                                                                    const std::string& name2, const DialogZeigen& zeigen,
                                                                    bool fluss, QWidget* eltern)
{
    UmbenennenDialog d(texte, name, name2, fluss, eltern);
    // Without a `zeigen` function the dialog runs modally. Any result other than Accepted,
    // including closing the window, drops the typed texts.
    const int r = zeigen ? zeigen(d) : d.exec();
    if (r != QDialog::Accepted) return std::nullopt;
    // The texts are returned as typed: they may be empty or the same as before, and the caller has
    // to judge them.
    return std::make_pair(d.Text1->text().toStdString(), d.Text2->text().toStdString());
}

// ---- Help window -----------------------------------------------------------------------------

std::string HilfeDateiFinden(const std::string& basisPfad, const std::string& hilfeDatei, bool istNorvik)
{
    // The error-code overloads are used so that a missing file or folder does not throw.
    std::error_code ec;
    auto seite = [&](const std::string& name) -> std::string {
        if (name.empty()) return {};
        // The ending is replaced, not extended: "Zelo.hlp" becomes "Zelo", then "Zelo.html" and
        // "Zelo.htm" are tried in that order. The stem is appended directly to basisPfad, which
        // therefore has to end with a separator unless it is empty.
        std::string stamm = name;
        if (const auto p = stamm.rfind('.'); p != std::string::npos) stamm.erase(p);
        for (const char* endung : {".html", ".htm"}) {
            const std::string pfad = basisPfad + stamm + endung;
            if (fs::is_regular_file(pfad, ec)) return pfad;
        }
        return {};
    };
    if (std::string p = seite(hilfeDatei); !p.empty()) return p;
    // This edition is settled by fixed names and does not reach the folder search below.
    if (istNorvik) {
        if (std::string p = seite("Groove"); !p.empty()) return p;
        return basisPfad + "Zelo.html";
    }
    std::vector<std::string> gefunden;
    // An empty path means the current directory. If the folder cannot be opened the loop does not
    // run and the result is empty.
    for (const auto& e : fs::directory_iterator(basisPfad.empty() ? "." : basisPfad, ec)) {
        const std::string n = e.path().filename().string();
        // The size test keeps a file called just ".html" out. The comparison is case-sensitive,
        // and ".htm" pages do not count in this search.
        const bool html = n.size() > 5 && n.compare(n.size() - 5, 5, ".html") == 0;
        if (html && e.is_regular_file(ec)) gefunden.push_back(e.path().string());
    }
    if (gefunden.empty()) return {};
    // A directory is listed in no defined order; sorting makes the same folder give the same page
    // each time.
    std::sort(gefunden.begin(), gefunden.end());
    return gefunden.front();
}

HilfeFenster::HilfeFenster(const TextTabellen& texte, bool quickHilfe, const std::string& iconPfad, QWidget* eltern)
    : QDialog(eltern)
{
    Fragetext = new QLabel(q(slotText(texte, 189, "")), this);
    Fragetext->setWordWrap(true);
    demo = new QPushButton(q(slotText(texte, 187, "Demo")), this);
    winhelp = new QPushButton(q(slotText(texte, 186, "Help")), this);
    ok = new QPushButton(q(slotText(texte, 185, "OK")), this);
    Quick = new QCheckBox(q(slotText(texte, 188, "Quick help")), this);
    setWindowTitle(q(slotText(texte, 190, "Help")));
    ok->setDefault(true);
    // The button is also left out of the layout below, so it takes no room.
    demo->hide();
    Quick->setChecked(quickHilfe);
    if (!iconPfad.empty()) setWindowIcon(QIcon(q(iconPfad)));
    auto* l = new QVBoxLayout(this);
    l->addWidget(Fragetext);
    l->addWidget(Quick);
    auto* knoepfe = new QHBoxLayout;
    // ok takes the place of winhelp, winhelp that of the hidden demo button.
    knoepfe->addWidget(winhelp);
    knoepfe->addWidget(ok);
    l->addLayout(knoepfe);
    // The minimum width follows the screen's resolution: at 96 dpi it is 4150 * 96 / 1440 = 276
    // pixels. Wider captions win through sizeHint, which is why this comes after the layout is
    // filled.
    setFixedWidth(std::max(sizeHint().width(), 4150 * logicalDpiX() / 1440));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Closes with the same result code as OK; `hilfeGewaehlt` is what tells the two apart.
    connect(winhelp, &QPushButton::clicked, this, [this] {
        hilfeGewaehlt = true;
        accept();
    });
}

void HilfeZeigen(const TextTabellen& texte, bool& quickHilfe, Einstellungen& einstellungen, const HilfeDienste& d,
                 const DialogZeigen& zeigen, QWidget* eltern)
{
    HilfeFenster f(texte, quickHilfe, d.iconPfad, eltern);
    // Can be called repeatedly: the settings are marked as changed only when the box differs from
    // the stored value. It runs on each toggle, so the choice holds however the window is closed,
    // and once more afterwards.
    auto quickUebernehmen = [&] {
        const bool neu = f.Quick->isChecked();
        if (neu != quickHilfe) einstellungen.GeaendertFlag = true;
        quickHilfe = neu;
    };
    QObject::connect(f.Quick, &QCheckBox::toggled, &f, [&](bool) { quickUebernehmen(); });
    if (zeigen) zeigen(f);
    else f.exec();
    quickUebernehmen();
    if (!f.hilfeGewaehlt) return;
    const std::string seite = HilfeDateiFinden(d.basisPfad, d.hilfeDatei, d.istNorvik);
    if (seite.empty()) return;
    // A replaced `oeffnen` decides alone. Either way, false means that no handler started, and the
    // page is then shown by `seiteZeigen` or the program's own window.
    const bool gestartet = d.oeffnen ? d.oeffnen(seite) : QDesktopServices::openUrl(QUrl::fromLocalFile(q(seite)));
    if (gestartet) return;
    if (d.seiteZeigen) d.seiteZeigen(seite);
    else HilfeSeiteZeigen(seite, eltern);
}

// ---- Progress window ---------------------------------------------------------------------------

Verlauf::Verlauf(QWidget* eltern) : QDialog(eltern)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Titel = new QLabel(this);
    Titel->setAlignment(Qt::AlignCenter);
    Rahmen = new QFrame(this);
    Rahmen->setFrameShape(QFrame::Box);
    Farbe = new QFrame(this);
    // Needed for the palette colour below to be painted as the bar's background.
    Farbe->setAutoFillBackground(true);
    QPalette pal = Farbe->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 192));
    Farbe->setPalette(pal);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    resize(360, 140);
    // Only records the wish and hides the window; it stops no work. The running job has to look at
    // CancelClick itself, and the click arrives only while events are being processed.
    connect(Cancel, &QPushButton::clicked, this, [this] {
        CancelClick = true;
        hide();
    });
    hide();
}

// Places everything in percent of the window, rounded down. At 360 x 140 the frame is 252 wide,
// starts at x = 54, y = 53 and is 25 high; with AWert 0.5 the bar is 126 wide.
void Verlauf::anordnen()
{
    const int b = width(), h = height();
    const int breite = b * 70 / 100, links = b * 15 / 100;
    Titel->setGeometry(links, h * 10 / 100, breite, h * 20 / 100);
    Rahmen->setGeometry(links, h * 38 / 100, breite, h * 18 / 100);
    // The width comes from AWert, so resizing the window in mid-job keeps the progress shown.
    Farbe->setGeometry(Rahmen->x() + 1, Rahmen->y() + 1, int(AWert * Rahmen->width()), Rahmen->height() - 1);
    const QSize c = Cancel->sizeHint();
    Cancel->setGeometry((b - c.width()) / 2, h * 68 / 100, c.width(), c.height());
    FontEinmal = true;
}

void Verlauf::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    anordnen();
}

void Verlauf::Starten(const std::string& text)
{
    // Reset before anordnen, which would otherwise size the bar from the previous run. The cancel
    // flag is cleared here too, so it must be read before the next start.
    AWert = 0;
    CancelClick = false;
    Titel->setText(q(text));
    anordnen();
    Farbe->resize(0, Farbe->height());
    // The bar stays hidden until SetProzent brings the first value other than 0.
    Farbe->setVisible(false);
    show();
}

void Verlauf::SetProzent(double prozent)
{
    // Takes a fraction from 0 to 1 despite the name: 0.25 fills a quarter, while 25 is cut to 1
    // and fills the frame.
    prozent = std::clamp(prozent, 0.0, 1.0);
    // An unchanged value costs no resize, so a job may report as often as it likes.
    if (prozent == AWert) return;
    Farbe->resize(int(prozent * Rahmen->width()), Farbe->height());
    Farbe->setVisible(true);
    AWert = prozent;
}

// Hides the window but leaves AWert and CancelClick as they are, so a cancel can still be read
// afterwards.
void Verlauf::Beenden() { hide(); }

}  // namespace zelo
