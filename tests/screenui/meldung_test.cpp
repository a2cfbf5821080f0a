// The skinned message box: styles, result codes, default captions, keys, layout.
#include "screen/meldung_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "support/qt_app.h"

namespace zelo {
namespace {

// The table holds just the OK caption and the title fallback. Yes, No and Cancel are left out on
// purpose for the tests, so a box showing them has to supply its own default captions.
TextTabellen texte()
{
    TextTabellen t;
    t.TextSammlung["M_OK"] = "OK";
    t.TextSammlung["M_PROGEND_TITLE"] = "Zelo beenden";
    return t;
}

// sendEvent delivers the key synchronously, so Ergebnis can be read right after it; it stays 0
// when the key picks no button.
int taste(QzBox& box, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &e);
    return box.Ergebnis;
}

TEST(MeldungBox, StylesCaptionsAndResults)
{
    test::app();
    TextTabellen t = texte();
    // knopf counts from 1, and 0 means no click, which leaves the result 0. Style 3 gives 6 for
    // button 1 and 2 for button 3. In 4 + 48 the added bits select the warning symbol and must not
    // change the captions or codes.
    const struct {
        int stil;
        int knopf;
        std::vector<std::string> captions;
        int ergebnis;
    } faelle[] = {
        {0, 1, {"OK"}, 1},
        {1, 2, {"OK", "Cancel"}, 2},
        {3, 1, {"Yes", "No", "Cancel"}, 6},
        {3, 3, {"Yes", "No", "Cancel"}, 2},
        {4 + 48, 1, {"Yes", "No"}, 6},
        {4, 2, {"Yes", "No"}, 7},
        {4, 0, {"Yes", "No"}, 0},
    };
    for (const auto& f : faelle) {
        std::vector<std::string> gesehen;
        const int r = MsgBox2(t, "Text", f.stil, "Titel", false, [&](QzBox& box) {
            for (int i = 1; i <= box.ButtonZahl; ++i) gesehen.push_back(box.button(i)->text().toStdString());
            if (f.knopf) box.button(f.knopf)->click();
            return box.Ergebnis;
        });
        EXPECT_EQ(gesehen, f.captions) << "style " << f.stil;
        EXPECT_EQ(r, f.ergebnis) << "style " << f.stil;
    }
    // The callback returns 1 here, so a result of 0 shows that an unsupported style does not pass
    // the callback's value on.
    for (int stil : {2, 5, 6, 7})
        EXPECT_EQ(MsgBox2(t, "x", stil, "", false, [](QzBox&) { return 1; }), 0) << "style " << stil;
    EXPECT_EQ(t.textByKey("M_YES"), "Yes");
    EXPECT_EQ(t.textByKey("M_CANCEL"), "Cancel");
}

TEST(MeldungBox, EmptyTitleAndKeys)
{
    test::app();
    TextTabellen t = texte();
    std::string titel;
    MsgBox2(t, "x", 0, "", false, [&](QzBox& box) { titel = box.windowTitle().toStdString(); return 0; });
    EXPECT_EQ(titel, "Zelo beenden");
    EXPECT_EQ(MsgBox2(t, "x", 3, "T", false, [](QzBox& box) { return taste(box, Qt::Key_Return); }), 6);
    EXPECT_EQ(MsgBox2(t, "x", 3, "T", false, [](QzBox& box) { return taste(box, Qt::Key_Escape); }), 7)
        << "No is the first button whose caption matches";
    EXPECT_EQ(MsgBox2(t, "x", 1, "T", false, [](QzBox& box) { return taste(box, Qt::Key_Space); }), 1);
    EXPECT_EQ(MsgBox2(t, "x", 1, "T", false, [](QzBox& box) { return taste(box, Qt::Key_A); }), 0);
    EXPECT_EQ(MsgBox2(t, "x", 4, "T", false, [](QzBox& box) { box.close(); return box.Ergebnis; }), 0);
}

TEST(MeldungBox, LayoutRules)
{
    test::app();
    QzBox box(false);
    // The standard width is 7000 twips turned into pixels: at 15 twips per pixel, 466.67 rounds to
    // 467.
    const int standard = static_cast<int>(std::lround(7000.0 / box.twipsX()));
    box.SetButtons("a", "bb", "", "dd");
    EXPECT_EQ(box.ButtonZahl, 2) << "counting stops at the first empty caption";
    box.SetButtons("kurz", "der laengste Knopf", "mittel lang", "");
    EXPECT_EQ(box.FindLaengster(), 2);
    box.SetButtons("OK", "Abbrechen", "", "");
    box.vorbereiten("Kurz", "T");
    EXPECT_EQ(box.width(), standard);
    const std::string lang(60, 'W');
    box.SetButtons(lang, lang, lang, lang);
    // Each button takes its own width plus 50, with 70 added once: a ButtonBreite of 200 would
    // give 4 * 250 + 70 = 1070.
    box.vorbereiten("Kurz", "T");
    EXPECT_GT(box.width(), standard) << "four long captions widen the box";
    EXPECT_EQ(box.width(), 4 * (box.ButtonBreite + 50) + 70);
    EXPECT_EQ(box.button(1)->y(), box.ButtonTop);

    // A single short caption takes away the button-driven width, so the wider box below must come
    // from the text.
    box.SetButtons("OK", "", "", "");
    std::string text;
    for (int i = 0; i < 120; ++i) text += "Wort" + std::to_string(i) + " ";
    box.vorbereiten(text, "T");
    EXPECT_TRUE(box.textlabel()->wordWrap());
    EXPECT_GT(box.width(), standard) << "over 156 pixels of wrapped text widen the box";
}

}  // namespace
}  // namespace zelo
