// The help page in the program's own window.
#include "screen/hilfe_seite.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace zelo {

HilfeSeite::HilfeSeite(QWidget* eltern) : QDialog(eltern)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    browser = new QTextBrowser(this);
    // Links inside the guide move within it; links to the web go to no outside program here.
    browser->setOpenExternalLinks(false);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(browser);
    resize(860, 700);
}

bool HilfeSeite::laden(const std::string& pfad)
{
    const QFileInfo info(QString::fromStdString(pfad));
    if (!info.isFile() || !info.isReadable()) return false;
    browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    setWindowTitle(browser->documentTitle());
    return !browser->document()->isEmpty();
}

HilfeSeite* offeneHilfeSeite(QWidget* eltern)
{
    // The class has no meta object of its own: every dialog child is asked by its C++ type.
    if (eltern)
        for (QObject* kind : eltern->children())
            if (auto* seite = dynamic_cast<HilfeSeite*>(kind)) return seite;
    return nullptr;
}

HilfeSeite* HilfeSeiteZeigen(const std::string& pfad, QWidget* eltern)
{
    HilfeSeite* seite = offeneHilfeSeite(eltern);
    const bool neu = seite == nullptr;
    if (neu) {
        seite = new HilfeSeite(eltern);
        seite->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!seite->laden(pfad)) {
        if (neu) delete seite;
        return nullptr;
    }
    seite->show();
    seite->raise();
    seite->activateWindow();
    return seite;
}

}  // namespace zelo
