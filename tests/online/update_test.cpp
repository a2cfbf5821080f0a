// The update's signature check with a key pair made at test time, its start without a shell
// and without arguments, and the starts at which the question is due.
#include "base/edition.h"
#include "support/qt_app.h"
#include "online/update.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

namespace zelo::online {
namespace {

// Tests an update from three sides: signature, start and reminder question. The signature test
// makes two key pairs, signs a short shell script and varies file, signature and key from case to
// case. The start test runs the same script as a probe, which writes its argument count into a
// marker file that the test reads back. The question test needs neither files nor keys, just a
// profile built for each edition.
struct Schluessel {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> oeffentlich{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> geheim{};
    Schluessel() { crypto_sign_keypair(oeffentlich.data(), geheim.data()); }
    // The length macro counts the closing zero, so 32 key bytes need a buffer of 45 for 44
    // characters. The returned string is built from the char pointer and ends at that zero.
    std::string base64() const
    {
        std::vector<char> t(sodium_base64_ENCODED_LEN(oeffentlich.size(), sodium_base64_VARIANT_ORIGINAL));
        sodium_bin2base64(t.data(), t.size(), oeffentlich.data(), oeffentlich.size(), sodium_base64_VARIANT_ORIGINAL);
        return t.data();
    }
    std::string hex() const
    {
        std::vector<char> t(2 * oeffentlich.size() + 1);
        sodium_bin2hex(t.data(), t.size(), oeffentlich.data(), oeffentlich.size());
        return t.data();
    }
    // Returns the raw 64 signature bytes, not text. They may contain zeros, so the string is sized
    // first and filled in place; the length output is null because a detached signature has a
    // fixed size.
    std::string signiere(const std::string& inhalt) const
    {
        std::string s(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(s.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(inhalt.data()), inhalt.size(), geheim.data());
        return s;
    }
};

// The stream is a temporary: it is closed at the end of the statement, so the content is complete
// before the file is checked or run. An existing file is replaced.
void schreibe(const std::string& pfad, const std::string& inhalt)
{
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

TEST(UpdateSignatur, OnlyTheRightKeyOverTheUntouchedFilePasses)
{
    // Must come before the key pairs, whose constructor already calls the library. sodium_init
    // returns 1 when it was set up earlier, so 0 and 1 both pass.
    ASSERT_GE(sodium_init(), 0);
    QTemporaryDir ordner;
    const Schluessel verlag, fremd;
    const std::string skript = "#!/bin/sh\necho $# > marker\n";
    const std::string datei = ordner.filePath("brixa3update2.exe").toStdString();
    const std::string sig = datei + ".sig";
    struct Fall {
        const char* was;
        std::string inhalt;
        std::string signatur;   // "-": no signature file
        std::string schluessel;
        Signatur erwartet;
    };
    std::string verfaelscht = skript;
    // Index 12 is the 'h' of "echo", as the first line with its newline takes 0 to 9. One byte
    // differs and the length stays the same.
    verfaelscht[12] = 'X';
    const std::vector<Fall> faelle = {
        {"good, base64 key", skript, verlag.signiere(skript), verlag.base64(), Signatur::Gueltig},
        {"good, hex key", skript, verlag.signiere(skript), verlag.hex(), Signatur::Gueltig},
        {"tampered file", verfaelscht, verlag.signiere(skript), verlag.base64(), Signatur::Ungueltig},
        {"foreign key", skript, fremd.signiere(skript), verlag.base64(), Signatur::Ungueltig},
        {"no signature", skript, "-", verlag.base64(), Signatur::Fehlt},
        {"short signature", skript, "abc", verlag.base64(), Signatur::Fehlt},
        {"no key configured", skript, verlag.signiere(skript), "", Signatur::Ungueltig},
        {"a key that is no key", skript, verlag.signiere(skript), "not a key", Signatur::Ungueltig},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        schreibe(datei, f.inhalt);
        // All cases share one signature path. Without the removal, "no signature" would find the
        // file left by the foreign key case.
        QFile::remove(QString::fromStdString(sig));
        if (f.signatur != "-") schreibe(sig, f.signatur);
        EXPECT_EQ(SignaturPruefen(datei, sig, f.schluessel), f.erwartet);
    }
}

TEST(UpdateStart, TheProgramRunsOnItsOwnWithoutArgumentsAndOnlyItsOwnerMayRunIt)
{
    test::app();
    QTemporaryDir ordner;
    const std::string datei = ordner.filePath("calvo_update1.exe").toStdString();
    schreibe(datei, "#!/bin/sh\necho $# > marker\n");
    // The execute right is missing on purpose, so the start can succeed only if UpdateStarten adds
    // it.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(datei), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(UpdateStarten(datei));
    // On Unix, Qt reports the owner's rights a second time as those of the current user. The exact
    // comparison also rules out rights for group and others.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(datei)),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                  QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    const QString marker = ordner.filePath("marker");
    // The started program runs on its own; wait for its mark.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile(marker).size() > 0; }, 5000));
    QFile m(marker);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(m.readAll().trimmed(), "0") << "no arguments";
}

// Sets the edition and its flags together, so that exactly the matching flag is true; the other
// fields keep their defaults.
EditionProfile profilVon(Edition e)
{
    EditionProfile p;
    p.edition = e;
    p.IstBrixa3 = e == Edition::Brixa3;
    p.IstBrixa4 = e == Edition::Brixa4;
    p.IstCalvo = e == Edition::Calvo;
    p.IstNorvik = e == Edition::Norvik;
    p.IstSE2 = e == Edition::SE2;
    return p;
}

TEST(UpdateFrage, IsDueAtTheFirstFiveStartsAndEveryFourthExceptInTheEditionsWithoutIt)
{
    // Start 4 belongs to both rules, 8 = 2 * 4 is the first that is due by the second alone, and 6
    // and 7 lie between them.
    const std::vector<int> faellig = {1, 2, 3, 4, 5, 8, 12, 16, 20, 100};
    const std::vector<int> nicht = {6, 7, 9, 10, 11, 13, 14, 15, 17, 99};
    struct Fall {
        Edition e;
        bool hatFrage;
        const char* datei;
    };
    for (const Fall& f : std::vector<Fall>{{Edition::Brixa3, true, "brixa3update2.exe"},
                                           {Edition::Calvo, true, "calvo_update1.exe"},
                                           {Edition::Norvik, true, "norvikstyle_update1.exe"},
                                           {Edition::Brixa4, false, "brixa3update2.exe"},
                                           {Edition::SE2, false, "brixa3update2.exe"}}) {
        const EditionProfile p = profilVon(f.e);
        // Editions without the question must answer false even at these starts, hence the
        // comparison with hatFrage.
        for (int n : faellig) EXPECT_EQ(UpdateFrageFaellig(p, n), f.hatFrage) << int(f.e) << " start " << n;
        for (int n : nicht) EXPECT_FALSE(UpdateFrageFaellig(p, n)) << int(f.e) << " start " << n;
        EXPECT_EQ(UpdateDateiName(p), f.datei);
    }
}

}  // namespace
}  // namespace zelo::online
