#pragma once
// The wave editor: a widget that shows a wave file as its min/max waveform at any zoom and view
// position, lets the user select a range with the mouse, and runs the edit operations
// (effects/editor/wellen_bearbeitung.h) on it. Saving writes a 16-bit wave atomically (a
// temporary file renamed over the target).
//
// Zoom in percent 0..100 (0: the whole wave fills the width; 100: one frame a pixel), the view
// position 0..1 (start of the view over the part that does not fit). A change of either is
// reported through OnZoomChanged / OnScrollPosChanged.
//
// Threads: the user-interface thread.

#include "effects/editor/wellen_bearbeitung.h"
#include "effects/editor/wellen_pyramide.h"

#include <QWidget>

#include <functional>
#include <string>

class QImage;

namespace zelo::effects {

class WellenEditor : public QWidget {
public:
    explicit WellenEditor(QWidget* eltern = nullptr);

    // Loads a wave file (any format the engine decodes); false and `fehler` set when it cannot
    // be read or holds no frames, and the editor shows what it showed before.
    bool laden(const std::string& pfad, std::string* fehler = nullptr);
    // Writes the wave as 16-bit 44100 Hz stereo; false (target untouched) when any step failed.
    bool speichern(const std::string& pfad) const;
    // A wave from memory (no file): the view starts over.
    void setWelle(std::vector<float> stereo);

    EditorErgebnis befehl(EditorOperation op);
    void alleWaehlen();
    void setAuswahl(Auswahl a);
    Auswahl auswahl() const { return auswahl_; }
    const Welle& welle() const { return welle_; }

    void setZoom(float prozent);
    float zoom() const { return zoom_; }
    void setScrollPos(float position);
    float scrollPos() const { return scroll_; }
    // Frames shown across the width, and the first frame shown.
    std::int64_t sichtbareFrames() const;
    std::int64_t ersterFrame() const;

    // Draws the waveform and the selection into `bild` (its whole size).
    void zeichnen(QImage& bild) const;

    std::function<void(float prozent)> OnZoomChanged;
    std::function<void(float position)> OnScrollPosChanged;
    // A file dropped on the editor (from the explorer or the desktop): its local path.
    std::function<void(const std::string& pfad)> dateiGefallen;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    std::int64_t frameBei(int x) const;
    void neuGebaut();

    Welle welle_;
    WellenPyramide pyramide_;
    std::vector<float> ablage_;
    std::string datei_;
    Auswahl auswahl_;
    std::int64_t anker_ = 0;
    float zoom_ = 0.0f;
    float scroll_ = 0.0f;
};

}  // namespace zelo::effects
