#pragma once
// The TimeStretch dialog: the source and target tempos as two text boxes. Ok (or Enter) takes
// both, each limited to 70..280 (DialogTempo); Abbrechen (or Escape) changes nothing.
//
// Threads: the main thread only.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelo {
struct TextTabellen;
}

namespace zelo::studios {

class TempoDialog : public QDialog {
public:
    TempoDialog(const TextTabellen& texte, int quellTempo, int zielTempo, QWidget* eltern = nullptr);
    QLineEdit* QuellBPM = nullptr;
    QLineEdit* ZielBPM = nullptr;
    QLabel* QuellText = nullptr;
    QLabel* ZielText = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Abbrechen = nullptr;
};

// Shows the dialog (through `zeigen` when given, else modally) and on Ok sets both tempos.
bool TempoDialogZeigen(const TextTabellen& texte, int& quellTempo, int& zielTempo,
                       const std::function<int(QDialog&)>& zeigen = {}, QWidget* eltern = nullptr);

}  // namespace zelo::studios
