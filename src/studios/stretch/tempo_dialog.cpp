/*
 * Builds the tempo dialog and carries its result back to the caller. The constructor fills the two
 * boxes from the current tempos; TempoDialogZeigen runs the dialog, then reads the boxes again
 * through DialogTempo.
 */
#include "studios/stretch/tempo_dialog.h"

#include "screen/texts.h"
#include "studios/stretch/tempo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelo::studios {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TempoDialog::TempoDialog(const TextTabellen& texte, int quellTempo, int zielTempo, QWidget* eltern) : QDialog(eltern)
{
    QFont schrift("MS Sans Serif");
    schrift.setBold(false);
    setFont(schrift);
    // Each widget gets the dialog as parent, which deletes it, so the raw pointers in the class
    // own nothing.
    QuellText = new QLabel(q(texte.text(195)), this);
    ZielText = new QLabel(q(texte.text(196)), this);
    QuellBPM = new QLineEdit(QString::number(quellTempo), this);
    ZielBPM = new QLineEdit(QString::number(zielTempo), this);
    Ok = new QPushButton(q(texte.text(197)), this);
    Abbrechen = new QPushButton(q(texte.text(198)), this);
    Ok->setDefault(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(QuellText);
    l->addWidget(QuellBPM);
    l->addWidget(ZielText);
    l->addWidget(ZielBPM);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(Ok);
    knoepfe->addWidget(Abbrechen);
    l->addLayout(knoepfe);
    setWindowTitle(q(texte.text(194)));
    QuellBPM->setFocus();
    QuellBPM->selectAll();
    // Accept and reject only end the dialog with a result code; the typed texts stay in the boxes
    // to be read afterwards.
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

bool TempoDialogZeigen(const TextTabellen& texte, int& quellTempo, int& zielTempo,
                       const std::function<int(QDialog&)>& zeigen, QWidget* eltern)
{
    TempoDialog d(texte, quellTempo, zielTempo, eltern);
    // A given zeigen must return QDialog::Accepted for the tempos to be taken; any other value
    // leaves both references untouched.
    const int r = zeigen ? zeigen(d) : d.exec();
    if (r != QDialog::Accepted) return false;
    zielTempo = DialogTempo(d.ZielBPM->text().toStdString());
    quellTempo = DialogTempo(d.QuellBPM->text().toStdString());
    return true;
}

}  // namespace zelo::studios
