/*
 * Turns text that may hold names into a form that prints on one line. One test decides which
 * UTF-16 units need escaping, and the same test serves both the early return and the rewriting
 * loop, so the two agree.
 */
#include "Talvo_4/CommandLine/PrintedText.h"

#include "HVCore/Text/FileNameDisplay.h"

#include <algorithm>

namespace PrintedText {

namespace {

// Surrogate halves match none of these ranges, so a character outside the BMP passes through as
// its two units.
bool needsEscape(char16_t unit)
{
    return unit < 0x20 || unit == u'\\' || (unit >= 0x7F && unit < 0xA0) || unit == u'\u2028' || unit == u'\u2029'
           || HV::isDirectionControl(unit);
}

void appendHex(QString& text, unsigned value, int digits)
{
    text += QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

QString escaped(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar character) { return needsEscape(character.unicode()); }))
        return text;
    QString written;
    written.reserve(text.size() + 16);
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (!needsEscape(unit)) {
            written.append(character);
            continue;
        }
        switch (unit) {
        case u'\\':
            written += QStringLiteral("\\\\");
            break;
        case u'\n':
            written += QStringLiteral("\\n");
            break;
        case u'\r':
            written += QStringLiteral("\\r");
            break;
        case u'\t':
            written += QStringLiteral("\\t");
            break;
        default:
            if (unit <= 0x7F) {
                written += QStringLiteral("\\x");
                appendHex(written, unit, 2);
            } else {
                written += QStringLiteral("\\u");
                appendHex(written, unit, 4);
            }
        }
    }
    return written;
}

} // namespace PrintedText
