#pragma once
// The ordinary windows beside the skinned screen: the file dialogs (with the song and composer
// fields and the waves choice when saving a mix), the rename dialog, the help window and the
// progress window. Decisions live in plain functions; the dialogs are thin. Every dialog is
// shown through a `zeigen` function that tests replace to fill in the fields and answer.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screen/texts.h"
#include "base/settings_store.h"

class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelo {


// Shows a dialog and returns its result code; empty = exec().
using DialogZeigen = std::function<int(QDialog&)>;

// ---- File dialogs --------------------------------------------------------------------------

struct MixSpeicherFelder {
    std::string pfad;
    std::string songName;
    std::string komponist;
    bool mitWaves = false;
};

// A file dialog inside a frame of its own, with the mix fields below it when saving a mix.
class DateiDialog : public QDialog {
public:
    enum class Art { MixLaden = 1, MixSpeichern = 2, WaveExport = 3, WaveImport = 4 };
    DateiDialog(Art art, const TextTabellen& texte, const std::string& ordner, QWidget* eltern = nullptr);

    Art art;
    QFileDialog* datei = nullptr;
    QLineEdit* songFeld = nullptr;       // mix save only
    QLineEdit* komponistFeld = nullptr;  // mix save only
    QCheckBox* wavesBox = nullptr;       // mix save only
    QLabel* groesse = nullptr;           // export only: the size of the wave
    // The chosen file after the dialog was accepted (empty when none).
    std::string gewaehlt() const;
};

// The files chosen in the import dialog (none when cancelled) and the folder it ended in.
struct WaveImportWahl {
    std::vector<std::string> dateien;
    std::string ordner;
};

class DateiDialoge {
public:
    explicit DateiDialoge(const TextTabellen& texte) : texte_(texte) {}

    DialogZeigen zeigen;                // tests answer here
    std::function<void()> nachDialog;   // the main window comes to the front again, drum keys cleared
    QWidget* eltern = nullptr;

    std::string mixLaden(const std::string& ordner);
    std::optional<MixSpeicherFelder> mixSpeichern(const std::string& ordner, const MixSpeicherFelder& vorgabe);
    std::string waveExport(std::int64_t megabytes, const std::string& ordner);
    WaveImportWahl waveImport(const std::string& ordner, bool fuerEditor);

private:
    int ausfuehren(QDialog& d);
    const TextTabellen& texte_;
};

// ---- Rename dialog ---------------------------------------------------------------------------

// The form that asks for a sample's two names; the catalog's rules for them live with the
// catalog (`library/umbenennen.h`).
class UmbenennenDialog : public QDialog {
public:
    // `fluss`: the groove generator's flows use their own captions.
    UmbenennenDialog(const TextTabellen& texte, const std::string& name, const std::string& name2, bool fluss = false,
                     QWidget* eltern = nullptr);
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* abb = nullptr;
};

// Shows the dialog with the two names; the texts as typed when ok was pressed, nothing on cancel.
std::optional<std::pair<std::string, std::string>> UmbenennenZeigen(const TextTabellen& texte, const std::string& name,
                                                                    const std::string& name2,
                                                                    const DialogZeigen& zeigen = {}, bool fluss = false,
                                                                    QWidget* eltern = nullptr);

// ---- Help window -----------------------------------------------------------------------------

// The help page to open: BasisPfad + the edition's help file when it exists; else in Norvik
// Style Zelo "Groove" and then "Zelo"; else the first help page in BasisPfad. The help is an
// HTML page: a ".hlp" name is looked for as ".html" and ".htm". Empty when there is none.
std::string HilfeDateiFinden(const std::string& basisPfad, const std::string& hilfeDatei, bool istNorvik);

class HilfeFenster : public QDialog {
public:
    HilfeFenster(const TextTabellen& texte, bool quickHilfe, const std::string& iconPfad, QWidget* eltern = nullptr);
    QLabel* Fragetext = nullptr;
    QPushButton* demo = nullptr;
    QPushButton* winhelp = nullptr;
    QPushButton* ok = nullptr;
    QCheckBox* Quick = nullptr;
    bool hilfeGewaehlt = false;  // winhelp was pressed
};

struct HilfeDienste {
    std::string basisPfad;
    std::string hilfeDatei;
    bool istNorvik = false;
    std::string iconPfad;                                  // ProgrammPfad + "qz_ico"
    // Starts the desktop's handler (empty: QDesktopServices); false when none could be started.
    std::function<bool(const std::string&)> oeffnen;
    // Shows the page in the program's own window when no handler starts (empty: HilfeSeiteZeigen).
    std::function<void(const std::string&)> seiteZeigen;
};

// Shows the help window; QuickHilfe takes the box's state, GeaendertFlag marks a change. The
// help page opens in the desktop's browser, else in the program's own page window.
void HilfeZeigen(const TextTabellen& texte, bool& quickHilfe, Einstellungen& einstellungen, const HilfeDienste& d,
                 const DialogZeigen& zeigen = {}, QWidget* eltern = nullptr);

// ---- Progress window ---------------------------------------------------------------------------

class Verlauf : public QDialog {
public:
    explicit Verlauf(QWidget* eltern = nullptr);
    void Starten(const std::string& text);
    void SetProzent(double prozent);
    void Beenden();

    double AWert = 0;
    bool CancelClick = false;
    bool FontEinmal = false;
    QLabel* Titel = nullptr;
    QFrame* Rahmen = nullptr;
    QFrame* Farbe = nullptr;
    QPushButton* Cancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void anordnen();
};

}  // namespace zelo
