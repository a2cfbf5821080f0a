/*
 * Derives a bare file name from a download address, or an empty string when the address or the
 * name is unacceptable, and classifies text by its ending or its start. The name is cut out while
 * still percent-encoded, then decoded, and only then tested.
 */
#include "online/datei_name.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace zelo::online {

namespace {

std::string klein(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool sichererName(const std::string& n)
{
    if (n.empty() || n == "." || n == ".." || n.front() == '.' || n.front() == '-') return false;
    return std::none_of(n.begin(), n.end(), [](unsigned char c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7f; });
}

}  // namespace

std::string DateiNameAusAdresse(const std::string& adresse)
{
    const QUrl url(QString::fromStdString(adresse), QUrl::StrictMode);
    if (!url.isValid()) return {};
    const QString schema = url.scheme().toLower();
    if (schema != "http" && schema != "https") return {};
    // The encoded path, so that "%2F" inside a segment stays inside it until the name is checked.
    const QByteArray pfad = url.path(QUrl::FullyEncoded).toUtf8();
    // For "/a/x%2Fy.wav" the cut gives "x%2Fy.wav", which decodes to "x/y.wav" and is refused for
    // its slash; decoding first would have let "y.wav" through.
    const qsizetype schnitt = pfad.lastIndexOf('/');
    const QByteArray segment = schnitt < 0 ? pfad : pfad.mid(schnitt + 1);
    const std::string name = QByteArray::fromPercentEncoding(segment).toStdString();
    return sichererName(name) ? name : std::string();
}

bool IstKlangDatei(const std::string& name)
{
    static constexpr std::array<std::string_view, 4> kEndungen{".wav", ".mp3", ".ogg", ".flac"};
    const std::string n = klein(name);
    return std::any_of(kEndungen.begin(), kEndungen.end(), [&n](std::string_view e) {
        // The size test is strict, so a bare ".wav" is no sound file: 4 > 4 is false.
        return n.size() > e.size() && std::string_view(n).substr(n.size() - e.size()) == e;
    });
}

bool IstWebAdresse(const std::string& text) { return text.size() >= 4 && klein(text.substr(0, 4)) == "http"; }

}  // namespace zelo::online
