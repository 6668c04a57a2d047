#include "HVCore/Text/FileNameDisplay.h"

namespace HV {

namespace {

constexpr char16_t lineBreakMark = u'\u23CE';
constexpr char16_t replacementMark = u'\uFFFD';

bool isIsolateOpener(char16_t unit)
{
    // LEFT-TO-RIGHT, RIGHT-TO-LEFT and FIRST STRONG ISOLATE.
    return unit == u'\u2066' || unit == u'\u2067' || unit == firstStrongIsolate;
}

} // namespace

QString displayedFileName(const QString& name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar character : name) {
        const char16_t unit = character.unicode();
        if (unit == u'\n' || unit == u'\u0085' || unit == u'\u2028' || unit == u'\u2029')
            shown.append(QChar(lineBreakMark));
        else if (unit < 0x20)
            shown.append(QChar(char16_t(0x2400 + unit)));
        else if (unit == 0x7F)
            shown.append(QChar(u'\u2421'));
        else if (unit >= 0x80 && unit < 0xA0)
            shown.append(QChar(replacementMark));
        else
            shown.append(character);
    }
    return shown;
}

QString isolatedFileName(const QString& name)
{
    const QString shown = displayedFileName(name);
    QString isolated;
    isolated.reserve(shown.size() + 2);
    isolated.append(QChar(firstStrongIsolate));
    int open = 0;
    for (const QChar character : shown) {
        const char16_t unit = character.unicode();
        if (isIsolateOpener(unit)) {
            ++open;
        } else if (unit == popDirectionalIsolate) {
            if (open == 0)
                continue;
            --open;
        }
        isolated.append(character);
    }
    for (; open > 0; --open)
        isolated.append(QChar(popDirectionalIsolate));
    isolated.append(QChar(popDirectionalIsolate));
    return isolated;
}

} // namespace HV
