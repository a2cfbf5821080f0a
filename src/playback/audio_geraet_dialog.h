#pragma once
// The audio device dialog: host API, output and input device, buffer size and sample rate.
// OK writes the choice into the installation's settings; Cancel leaves them alone. Main thread.
// Buffer sizes in frames, rates in frames per second.

#include "base/settings_store.h"
#include "engine/geraete.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;

namespace zelo {

class Engine;

class AudioGeraetDialog : public QDialog {
public:
    // The rates a choice's output device opens at (engine/geraete.h `geraetRaten` by default).
    using RatenFn = std::function<std::vector<int>(const AudioWahl&)>;

    AudioGeraetDialog(std::vector<AudioGeraet> geraete, Einstellungen& einstellungen, QWidget* eltern = nullptr,
                      RatenFn raten = {});

    // The choice the dialog shows now.
    AudioWahl wahl() const;

    QComboBox* host = nullptr;
    QComboBox* ausgang = nullptr;
    QComboBox* eingang = nullptr;
    QComboBox* puffer = nullptr;
    QComboBox* rate = nullptr;

    void done(int ergebnis) override;

private:
    void geraeteFuellen(const AudioWahl& w);
    void ratenFuellen(int gewaehlt);

    std::vector<AudioGeraet> geraete_;
    Einstellungen& einstellungen_;
    RatenFn raten_;
};

// The disk menu's entry: shows the dialog; after OK the engine takes the choice, at once when
// nothing plays (`spielt` false), else at the next start. `meldung` shows a gone device's report.
void audioGeraetWaehlen(QWidget* eltern, Einstellungen& einstellungen, Engine& engine, bool spielt,
                        const std::function<void(const std::string&)>& meldung);

}  // namespace zelo
