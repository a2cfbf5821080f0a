// The audio device dialog offscreen: what it lists, OK storing the choice, Cancel storing nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QStandardItemModel>

#include "playback/audio_geraet_dialog.h"
#include "playback/buehne.h"

namespace zelo {
namespace {

// The mono mic has channel counts 0 and 1, both below the two that stereo needs, so it must be
// absent from the output list as well as the input list.
const std::vector<AudioGeraet> kGeraete{
    {"ALSA", "hw:0,0", 2, 2, 48000},
    {"ALSA", "mono mic", 0, 1, 44100},
    {"JACK Audio Connection Kit", "system", 8, 8, 48000},
};

// Passed to the dialog as its rate query; the same two rates come back for any choice, so the
// expected list does not depend on the machine's sound hardware.
std::vector<int> zweiRaten(const AudioWahl&) { return {44100, 48000}; }

// Collects the item data, not the visible text, so the default entry appears as an empty string
// whatever its label says.
QStringList eintraege(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemData(i).toString();
    return l;
}

TEST(AudioGeraetDialog, ListsStereoDevicesOfTheChosenHost)
{
    test::app();
    Einstellungen e;
    AudioGeraetDialog d(kGeraete, e, nullptr, zweiRaten);
    EXPECT_EQ(eintraege(d.host), (QStringList{"", "ALSA", "JACK Audio Connection Kit"}));
    // Every host: the default first; the mono microphone cannot record stereo.
    EXPECT_EQ(eintraege(d.ausgang), (QStringList{"", "hw:0,0", "system"}));
    EXPECT_EQ(eintraege(d.eingang), (QStringList{"", "hw:0,0", "system"}));
    // Changing the host refills the device lists within this call; no event loop runs before the
    // next check.
    d.host->setCurrentIndex(d.host->findData(QString("JACK Audio Connection Kit")));
    EXPECT_EQ(eintraege(d.ausgang), (QStringList{"", "system"}));
    // The rates the device has, 44100 chosen; the engine renders only that one.
    EXPECT_EQ(d.rate->count(), 2);
    EXPECT_EQ(d.rate->currentData().toInt(), 44100);
    // QComboBox has no getter for an item's enabled state, so it is read from the standard item
    // model behind it. The assert stops the test before a null model is used.
    auto* modell = qobject_cast<QStandardItemModel*>(d.rate->model());
    ASSERT_NE(modell, nullptr);
    // Item 1 is 48000: listed, but not selectable.
    EXPECT_FALSE(modell->item(1)->isEnabled());
    EXPECT_EQ(d.puffer->count(), 4);
    EXPECT_EQ(d.puffer->currentData().toInt(), 512);
}

TEST(AudioGeraetDialog, OkStoresTheChoiceCancelStoresNothing)
{
    test::app();
    struct Fall {
        bool ok;
        AudioWahl erwartet;
    };
    const AudioWahl gewaehlt{"JACK Audio Connection Kit", "system", "system", 2048, 44100};
    for (const Fall& f : {Fall{true, gewaehlt}, Fall{false, AudioWahl{}}}) {
        Einstellungen e;
        AudioGeraetDialog d(kGeraete, e, nullptr, zweiRaten);
        // The host comes first because changing it rebuilds the device lists, which would discard
        // a device picked earlier.
        d.host->setCurrentIndex(d.host->findData(QString("JACK Audio Connection Kit")));
        d.ausgang->setCurrentIndex(d.ausgang->findData(QString("system")));
        d.eingang->setCurrentIndex(d.eingang->findData(QString("system")));
        d.puffer->setCurrentIndex(d.puffer->findData(2048));
        // Holds in both passes, since the choice is read from the widgets before either button
        // acts.
        EXPECT_EQ(d.wahl(), gewaehlt);
        if (f.ok) d.accept();
        else d.reject();
        EXPECT_EQ(e.GeaendertFlag, f.ok);
        EXPECT_EQ(audioWahlLesen(e), f.erwartet);
        // Reading back a default choice would not reveal defaults written by Cancel; the empty
        // store text does.
        if (!f.ok) {
            EXPECT_TRUE(e.store.text().empty());
        }
    }
}

TEST(AudioGeraetDialog, ShowsTheStoredChoice)
{
    test::app();
    Einstellungen e;
    audioWahlSchreiben(e, {"ALSA", "hw:0,0", "", 256, 44100});
    AudioGeraetDialog d(kGeraete, e, nullptr, zweiRaten);
    EXPECT_EQ(d.wahl(), (AudioWahl{"ALSA", "hw:0,0", "", 256, 44100}));
    // A stored device that is gone shows as the default device.
    Einstellungen weg;
    // No entry of kGeraete has this name, so the lookup fails and index 0, the default entry, is
    // expected.
    audioWahlSchreiben(weg, {"ALSA", "usb headset", "", 512, 44100});
    AudioGeraetDialog d2(kGeraete, weg, nullptr, zweiRaten);
    EXPECT_EQ(d2.ausgang->currentIndex(), 0);
}

}  // namespace
}  // namespace zelo
