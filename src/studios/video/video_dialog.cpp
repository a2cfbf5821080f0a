/*
 * Asks for the target file, picture size and frame rate of a video export and returns them, or
 * nothing when the user cancels. The dialog lives on the stack and runs modally; its widgets and
 * layouts belong to it and go with it on return.
 */
#include "studios/video/video_dialog.h"

#include <QDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelo::studios {

std::optional<VideoWunsch> VideoDialogZeigen(QWidget* eltern, const VideoVorgabe& v, const std::string& ordner)
{
    QDialog d(eltern);
    d.setWindowTitle(QString::fromStdString(v.titel));
    auto* spalte = new QVBoxLayout(&d);
    auto* info = new QLabel(QString::fromStdString(v.info), &d);
    info->setWordWrap(true);
    spalte->addWidget(info);
    auto* form = new QFormLayout;
    // Without a folder of a previous export the video goes to the user's home folder.
    const QString start = ordner.empty() ? QDir::homePath() + "/" : QString::fromStdString(ordner);
    // The file name is appended directly, so a given folder has to end with its separator.
    auto* pfad = new QLineEdit(start + "video.avi", &d);
    auto* suchen = new QPushButton("...", &d);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(pfad);
    zeile->addWidget(suchen);
    form->addRow("File", zeile);
    auto zahl = [&d](int wert, int hoechstens) {
        auto* s = new QSpinBox(&d);
        // The range comes before the value: a new spin box ends at 99 and would cut a width of 640
        // down to that. Values above the given limit are cut to it.
        s->setRange(0, hoechstens);
        s->setValue(wert);
        return s;
    };
    QSpinBox* breite = zahl(v.breite, 7680);
    QSpinBox* hoehe = zahl(v.hoehe, 4320);
    QSpinBox* bilder = zahl(v.bilder, 120);
    form->addRow(QString::fromStdString(v.breiteText), breite);
    form->addRow(QString::fromStdString(v.hoeheText), hoehe);
    form->addRow(QString::fromStdString(v.bilderText), bilder);
    form->addRow("Format", new QLabel(QString::fromStdString(v.format), &d));
    spalte->addLayout(form);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    spalte->addWidget(knoepfe);
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // "Video (*.avi)|*.avi" → "Video (*.avi)"
    const QString filter = QString::fromStdString(v.filter).section('|', 0, 0);
    // The captured references to locals hold because the button can only be clicked while exec()
    // below is running.
    QObject::connect(suchen, &QPushButton::clicked, &d, [&] {
        const QString gewaehlt = QFileDialog::getSaveFileName(&d, QString::fromStdString(v.titel), pfad->text(), filter);
        // A cancelled file chooser returns an empty string, and the path typed so far stays.
        if (!gewaehlt.isEmpty()) pfad->setText(gewaehlt);
    });
    // Ok with an empty path counts as a cancel.
    if (d.exec() != QDialog::Accepted || pfad->text().isEmpty()) return std::nullopt;
    return VideoWunsch{pfad->text().toStdString(), breite->value(), hoehe->value(), bilder->value()};
}

}  // namespace zelo::studios
