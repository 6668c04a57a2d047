/*
 * Rewrites a name one UTF-16 unit at a time, putting visible marks in place of controls. The
 * switch is the one list of direction controls: isDirectionControl and displayedFileName both ask
 * it, so a case added there reaches both. isolatedFileName wraps the finished text.
 */
#include "HVCore/Text/FileNameDisplay.h"

namespace HV {

namespace {

constexpr char16_t lineBreakMark = u'\u23CE';
constexpr char16_t replacementMark = u'\uFFFD';

// The abbreviation a direction control is shown by; none for other
// characters.
const char* directionControlAbbreviation(char16_t unit)
{
    switch (unit) {
    case u'\u061C':
        return "ALM";
    case u'\u200E':
        return "LRM";
    case u'\u200F':
        return "RLM";
    case u'\u202A':
        return "LRE";
    case u'\u202B':
        return "RLE";
    case u'\u202C':
        return "PDF";
    case u'\u202D':
        return "LRO";
    case u'\u202E':
        return "RLO";
    case u'\u2066':
        return "LRI";
    case u'\u2067':
        return "RLI";
    case u'\u2068':
        return "FSI";
    case u'\u2069':
        return "PDI";
    default:
        return nullptr;
    }
}

} // namespace

bool isDirectionControl(char16_t unit)
{
    return directionControlAbbreviation(unit) != nullptr;
}

QString displayedFileName(const QString& name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar character : name) {
        const char16_t unit = character.unicode();
        // Line breaks are tested first, since line feed is also below 0x20 and U+0085 also lies in
        // the C1 range; the later branches would give them other marks.
        if (unit == u'\n' || unit == u'\u0085' || unit == u'\u2028' || unit == u'\u2029') {
            shown.append(QChar(lineBreakMark));
        } else if (unit < 0x20) {
            // The pictures follow the order of the controls: tab, 0x09, becomes U+2409. DEL does
            // not fit this sum and has its own branch.
            shown.append(QChar(char16_t(0x2400 + unit)));
        } else if (unit == 0x7F) {
            shown.append(QChar(u'\u2421'));
        } else if (unit >= 0x80 && unit < 0xA0) {
            shown.append(QChar(replacementMark));
        } else if (const char* abbreviation = directionControlAbbreviation(unit)) {
            // One unit becomes five here, so the text can outgrow the reserved size, which is only
            // a starting capacity.
            shown.append(QChar(u'\u27E8'));
            shown.append(QLatin1String(abbreviation));
            shown.append(QChar(u'\u27E9'));
        } else {
            // Both halves of a surrogate pair pass through here in turn, so the pair stays whole.
            shown.append(character);
        }
    }
    return shown;
}

QString isolatedFileName(const QString& name)
{
    // The isolates are added after the conversion; added before, they would themselves become
    // ⟨FSI⟩ and ⟨PDI⟩.
    return QChar(firstStrongIsolate) + displayedFileName(name) + QChar(popDirectionalIsolate);
}

} // namespace HV
