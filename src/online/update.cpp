/*
 * Decides from edition and start count whether the update question is due, names the edition's
 * update file, checks a downloaded file against its detached signature with libsodium and starts
 * it. The functions share no state; the caller carries the paths and the key from one to the next.
 * UpdateStarten checks no signature itself, so SignaturPruefen has to return Gueltig before it is
 * called.
 */
#include "online/update.h"

#include "base/edition.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <sodium.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace zelo::online {

namespace {

// A key of 32 bytes from base64 or hex; empty when it is neither.
std::vector<unsigned char> schluesselBytes(const std::string& text)
{
    // The hex form is tried only at exactly 64 characters. 32 bytes in padded base64 take 44, and
    // any longer result would not fit the buffer, so the two forms cannot be confused.
    std::vector<unsigned char> k(crypto_sign_PUBLICKEYBYTES);
    std::size_t laenge = 0;
    if (text.size() == 2 * k.size() &&
        sodium_hex2bin(k.data(), k.size(), text.c_str(), text.size(), nullptr, &laenge, nullptr) == 0 &&
        laenge == k.size())
        return k;
    if (sodium_base642bin(k.data(), k.size(), text.c_str(), text.size(), " \r\n", &laenge, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) == 0 &&
        laenge == k.size())
        return k;
    return {};
}

bool lesen(const std::string& pfad, std::vector<unsigned char>& inhalt)
{
    std::ifstream f(pfad, std::ios::binary);
    if (!f) return false;
    inhalt.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

}  // namespace

bool UpdateFrageFaellig(const EditionProfile& profil, int starts)
{
    if (profil.IstSE2 || profil.IstBrixa4) return false;
    // Starts 1 to 5 ask, 6 and 7 do not, 8 does, then 12, 16 and so on.
    return starts < 6 || starts % 4 == 0;
}

std::string UpdateDateiName(const EditionProfile& profil)
{
    if (profil.IstCalvo) return "calvo_update1.exe";
    if (profil.IstNorvik) return "norvikstyle_update1.exe";
    return "brixa3update2.exe";
}

Signatur SignaturPruefen(const std::string& datei, const std::string& signaturDatei, const std::string& schluessel)
{
    std::vector<unsigned char> signatur;
    // A signature file of any size other than 64 bytes counts as missing, not as invalid.
    if (!lesen(signaturDatei, signatur) || signatur.size() != crypto_sign_BYTES) return Signatur::Fehlt;
    const std::vector<unsigned char> k = schluesselBytes(schluessel);
    std::vector<unsigned char> inhalt;
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (k.empty() || !lesen(datei, inhalt) || sodium_init() < 0) return Signatur::Ungueltig;
    return crypto_sign_verify_detached(signatur.data(), inhalt.data(), inhalt.size(), k.data()) == 0
               ? Signatur::Gueltig
               : Signatur::Ungueltig;
}

bool UpdateStarten(const std::string& datei)
{
    const QString pfad = QString::fromStdString(datei);
    // This replaces the whole permission set, so group and others lose the access they had.
    if (!QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    return QProcess::startDetached(pfad, {}, QFileInfo(pfad).absolutePath());
}

}  // namespace zelo::online
