/*
 * Reads the language file's lines into numbered slots and keyed texts, in two passes over one
 * shared `TextTabellen`. Each pass walks the lines once, gathers a key and its text, and hands
 * both to a local `finish` when the next key line or the end arrives. The first pass can fill
 * slots only if the key-to-slot table is loaded beforehand. The second goes on counting in
 * `TextZaehler` where the first stopped, so its limit covers both passes together.
 */
#include "screen/texts.h"

#include "screen/data_file.h"
#include "screen/seiten_objekt.h"
#include "base/arith.h"
#include "base/text.h"

namespace zelo {

namespace {

// `text()` returns a reference, so a slot out of range needs an object that outlives the call.
const std::string kLeer;

bool beginsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

bool isHelpKey(std::string_view key) { return beginsWith(key, "H_"); }
bool isDialogKey(std::string_view key) { return beginsWith(key, "DLG"); }

// n marks give n + 1 parts, some possibly empty, so `parts[0]` exists for every text. "A##x##B"
// gives "A", "x", "B".
std::vector<std::string> splitAtMarks(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = text.find("##", start);
        if (p == std::string::npos) break;
        parts.push_back(text.substr(start, p - start));
        start = p + 2;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Puts one first-pass entry's text into its numbered slot(s).
void fillSlots(TextTabellen& t, const std::string& key, const std::string& text)
{
    const auto it = t.TextNummern.find(key);
    if (it == t.TextNummern.end()) return;
    const double value = it->second;
    // Written as a negation so that NaN, which fails both comparisons, is rejected too; converting
    // NaN or a value beyond the range of int would be undefined.
    if (!(value > -1e9 && value < 1e9)) return;
    const int slot = static_cast<int>(roundEven(value));
    if (slot < 0 || slot >= TextTabellen::kSlots) return;

    // Slot 74's entry moves the earlier text of slot 75 to slot 100 and takes 75 for its C.
    if (slot == 74) t.setText(100, t.text(75));

    // Tested before the split, because the marker itself contains marks: "##PRODUCT##Zelo" would
    // otherwise split into "", "PRODUCT", "Zelo", leaving this slot empty and "Zelo" in the next
    // one.
    constexpr std::string_view kProduct = "##PRODUCT##";
    if (findIgnoreCase(text, kProduct) != std::string_view::npos) {
        t.setText(slot, text.size() > kProduct.size() ? text.substr(kProduct.size()) : std::string());
        return;
    }
    if (text.find("##") == std::string::npos) {
        t.setText(slot, text);
        return;
    }
    const auto parts = splitAtMarks(text);  // A, x, B, y, C: x and y are filled in by the code
    t.setText(slot, parts[0]);
    // Missing parts leave the following slots as they were, and `setText` drops a slot past the
    // end: for slot 1999, B would go to 2000 and is not stored.
    if (parts.size() >= 3) t.setText(slot + 1, parts[2]);
    if (parts.size() >= 5) t.setText(slot == 74 ? 75 : slot + 2, parts[4]);
}

// The first text stored for a key wins; a duplicate neither replaces it nor counts towards the
// limit.
void addToCollection(TextTabellen& t, const std::string& key, const std::string& text, int limit)
{
    if (t.TextZaehler >= limit) return;
    if (t.TextSammlung.emplace(key, text).second) ++t.TextZaehler;
}

bool isSecondPassKeyLine(std::string_view line)
{
    return isLanguageKeyLine(line) || (line.size() >= 2 && line[1] == '_');
}

std::string secondPassKey(const std::string& line) { return trimBlanks(beforeComment(trimBlanks(line))); }

}  // namespace

const std::string& TextTabellen::text(int slot) const
{
    if (slot < 0 || slot >= kSlots) return kLeer;
    return Texte[static_cast<std::size_t>(slot)];
}

bool TextTabellen::setText(int slot, std::string value)
{
    if (slot < 0 || slot >= kSlots) return false;
    Texte[static_cast<std::size_t>(slot)] = std::move(value);
    return true;
}

std::string TextTabellen::textByKey(std::string_view key) const
{
    const auto it = TextSammlung.find(key);
    return it == TextSammlung.end() ? std::string() : it->second;
}

bool TextTabellen::hasKey(std::string_view key) const { return TextSammlung.find(key) != TextSammlung.end(); }

bool isLanguageKeyLine(std::string_view line)
{
    for (std::string_view prefix : {"M_", "DLG_", "S_", "A_", "H_", "DISK_"})
        if (beginsWith(line, prefix)) return true;
    return false;
}

void readLanguageFirstPass(const std::vector<std::string>& lines, TextTabellen& texts)
{
    if (lines.empty()) return;
    auto finish = [&](const std::string& key, const std::string& text, bool complete) {
        if (complete) addToCollection(texts, key, text, TextTabellen::kErsterDurchgangMax);
        if (isHelpKey(key) || isDialogKey(key)) return;
        fillSlots(texts, key, text);
    };

    std::string key = lines[0];  // the first line starts an entry whatever it holds
    std::string text;
    // Tells "no line yet" from a blank first line, which `text.empty()` cannot: the lines "" and
    // "A" give "\r\nA", not "A".
    bool empty = true;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (isLanguageKeyLine(line)) {
            finish(key, text, true);
            key = line;
            text.clear();
            empty = true;
        } else {
            if (!empty) text += "\r\n";
            text += line;
            empty = false;
        }
    }
    finish(key, text, false);  // the entry the end of the file closes is not collected
}

void readLanguageSecondPass(const std::vector<std::string>& lines, TextTabellen& texts, ObjektTabelle& objekte,
                            const DialogKeySink& dlgSetKey)
{
    if (lines.empty()) return;
    auto finish = [&](const std::string& key, const std::string& text, bool complete) {
        if (isHelpKey(key)) {
            // No early exit: every object of that name gets the text.
            for (auto& objekt : objekte.SeitenObjekte)
                if (equalsIgnoreCase(objekt.Name, key)) objekt.Text = text;
        }
        if (complete) addToCollection(texts, key, text, TextTabellen::kZweiterDurchgangMax);
        if (isDialogKey(key)) {
            // Only the dialog text is widened; the collection above is handed the text as read. A
            // repeated key replaces the earlier dialog text, unlike in the collection.
            const std::string value = equalsIgnoreCase(key, "DLG_LI_FILEFILTER") ? widenFileFilter(text) : text;
            texts.DialogTexte[key] = value;
            if (dlgSetKey) dlgSetKey(key, value);
        }
    };

    std::string key = secondPassKey(lines[0]);
    std::string text;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (isSecondPassKeyLine(line)) {
            finish(key, text, true);
            key = secondPassKey(line);
            text.clear();
        } else if (text.empty()) {
            text = trimBlanks(line);  // empty lines before the first text line are dropped
        } else {
            // Trimming the joined text touches only its ends, so a later line keeps its leading
            // blanks.
            text = trimBlanks(text + "\r\n" + line);
        }
    }
    finish(key, text, false);
}

std::string widenFileFilter(std::string text)
{
    const std::string wide = "(*.zsf, *.wav, *.mp3)|*.zsf;*.wav;*.mp3";
    for (std::string_view narrow : {std::string_view("(*.zsf, *.wav)|*.zsf;*.wav"), std::string_view("(*.zsf,*.wav)|*.zsf;*.wav")}) {
        std::size_t p = 0;
        while ((p = findIgnoreCase(text, narrow, p)) != std::string_view::npos) {
            text.replace(p, narrow.size(), wide);
            // Continues behind the inserted text. The wide filter contains neither narrow form, so
            // a second run changes nothing.
            p += wide.size();
        }
    }
    return text;
}

// Index i holds the label for (i + 1)/16.
std::array<std::string, 16> rasterTexte()
{
    return {"   1/16 (1/4)", "   2/16        ", "   3/16 (2/8)", "   4/16        ",
            "   5/16 (2/4)", "   6/16        ", "   7/16 (4/8)", "   8/16        ",
            "   9/16 (3/4)", " 10/16        ",  " 11/16 (6/8)",  " 12/16        ",
            " 13/16 (4/4)",  " 14/16        ",  " 15/16 (8/8)",  " 16/16        "};
}

}  // namespace zelo
