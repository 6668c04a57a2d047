/*
 * Builds the texts that stand for values in output and logs. quoted() is the base: preview() and
 * list() pass texts through it, and actionArguments() masks a password before it calls list().
 * Numbers and sizes share number(), so they look alike everywhere.
 */
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "HVCore/Logging/HVError.h"

#include <QLocale>

namespace {

// The same for every password, an empty one included, so that its length does not show either.
const QString passwordMask = QStringLiteral("***");

} // namespace

QString PrintedForms::quoted(const QString& text)
{
    QString result;
    result.reserve(text.size() + 2);
    result += QLatin1Char('"');
    // Goes by UTF-16 units. The halves of a surrogate pair match none of the cases and are copied
    // in order, so the pair survives.
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        switch (unit) {
        case u'"':
            result += QStringLiteral("\\\"");
            break;
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        case u'\0':
            result += QStringLiteral("\\0");
            break;
        default:
            if (unit < 0x20 || unit == 0x7F || (unit >= 0x80 && unit < 0xA0))
                result += QStringLiteral("\\u{") + QString::number(unit, 16).toUpper() + QLatin1Char('}');
            else
                result += character;
        }
    }
    result += QLatin1Char('"');
    return result;
}

QString PrintedForms::preview(const QString& text)
{
    constexpr qsizetype shownCharacters = 40;
    if (text.size() <= shownCharacters)
        return quoted(text);
    // Lengths are in UTF-16 units. When the 40th unit is the first half of a pair, the cut moves
    // to 39 and the whole pair is left out.
    qsizetype cut = shownCharacters;
    // A surrogate pair stays whole.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    // The ellipsis is added before quoting so that it stands inside the marks; the length given is
    // that of the full text.
    return quoted(text.left(cut) + QChar(0x2026)) + QStringLiteral(" (") + QString::number(text.size())
           + QStringLiteral(" characters)");
}

QString PrintedForms::list(const QStringList& texts)
{
    QStringList items;
    items.reserve(texts.size());
    for (const QString& text : texts)
        items.append(quoted(text));
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString PrintedForms::errorCase(const QString& name, const QString& payload)
{
    return name + QLatin1Char('(') + payload + QLatin1Char(')');
}

QString PrintedForms::error(std::exception_ptr error)
{
    try {
        // An exception_ptr can be examined only by throwing it again. It must not be null.
        std::rethrow_exception(error);
    } catch (const HVError& hvError) {
        return hvError.errorDescription();
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString PrintedForms::actionArguments(const QString& actionWord, QStringList arguments)
{
    qsizetype passwordIndex = -1;
    // An unknown word gives an empty optional, which equals neither action, so nothing is masked.
    const std::optional<TalvoToolsConversion::Action> action = TalvoToolsConversion::action(actionWord);
    if (action == TalvoToolsConversion::Action::createPDF)
        passwordIndex = 2;
    else if (action == TalvoToolsConversion::Action::mergePDF)
        passwordIndex = 0;
    // The index counts from zero, and a list too short to hold a password is printed as it is.
    // `arguments` is a copy, so the caller's list keeps the real word.
    if (passwordIndex >= 0 && passwordIndex < arguments.size())
        arguments[passwordIndex] = passwordMask;
    return list(arguments);
}

QString PrintedForms::number(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Only digits and a minus sign make a whole number: "-2" becomes "-2.0", while "0.47",
    // "1e-05", "inf" and "nan" contain other characters and stay unchanged.
    bool wholeNumber = true;
    for (const QChar character : text) {
        if (!character.isDigit() && character != QLatin1Char('-'))
            wholeNumber = false;
    }
    if (wholeNumber)
        text += QStringLiteral(".0");
    return text;
}

QString PrintedForms::size(double width, double height)
{
    return QLatin1Char('(') + number(width) + QStringLiteral(", ") + number(height) + QLatin1Char(')');
}
