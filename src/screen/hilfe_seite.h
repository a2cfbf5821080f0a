#pragma once
// The help page in a window of the program's own, for a desktop where no browser can be
// started. Called on the user-interface thread.

#include <QDialog>

#include <string>

class QTextBrowser;

namespace zelo {

class HilfeSeite : public QDialog {
public:
    explicit HilfeSeite(QWidget* eltern = nullptr);
    // Shows the page file; false when it cannot be read.
    bool laden(const std::string& pfad);
    QTextBrowser* browser = nullptr;
};

// The open page window of `eltern`, nullptr when there is none.
HilfeSeite* offeneHilfeSeite(QWidget* eltern);

// Shows the page in the program's own window, non-modal beside the main window: an open page
// window of `eltern` is reused. Returns the window (nullptr when the page cannot be read).
HilfeSeite* HilfeSeiteZeigen(const std::string& pfad, QWidget* eltern);

}  // namespace zelo
