/*
 * Reads texts and integers out of XML nodes by XPath or attribute name, and turns dictionaries
 * into XML elements. On the reading side the text lookups build on firstNode and lastNode, and the
 * XPath integer readers build on the text lookups, so a failure at an early step travels up as an
 * absent value and ends as 0. On the writing side xmlElement hands over to convertedElement, which
 * calls itself for nested dictionaries and lists of dictionaries, with a DateFormatter made for
 * each call.
 */
#include "HVCore/Foundation/XMLAdditions.h"

#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QDateTime>
#include <QMetaType>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A date formatter for a fixed pattern: the "en_US_POSIX" locale and the
// Gregorian calendar, so that the text does not change with the user's
// locale, and the time zone in force at the call.
class DateFormatter final
{
public:
    explicit DateFormatter(const QString& pattern)
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString icuPattern(reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()));
        const icu::Locale locale("en_US_POSIX@calendar=gregorian");
        m_formatter = std::make_unique<icu::SimpleDateFormat>(icuPattern, locale, status);
        // A pattern or locale that ICU cannot use leaves no formatter, and text() then gives an
        // empty string for every date.
        if (U_FAILURE(status)) {
            m_formatter.reset();
            return;
        }
        // The formatter takes ownership of the zone. It is detected from the host for each
        // formatter, not taken from ICU's cached default.
        m_formatter->adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    }

    QString text(const QDateTime& date) const
    {
        if (!m_formatter)
            return QString();
        icu::UnicodeString formatted;
        // The date goes in as milliseconds since the epoch, so the QDateTime's own zone or offset
        // does not show: equal instants give equal texts.
        m_formatter->format(UDate(date.toMSecsSinceEpoch()), formatted);
        return QString(reinterpret_cast<const QChar*>(formatted.getBuffer()), formatted.length());
    }

private:
    std::unique_ptr<icu::SimpleDateFormat> m_formatter;
};

const QString nestedDateFormat = QStringLiteral("YYYY-MM-dd HH:mm:ss");

bool isDictionary(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
}

// Copies a hash into a map, so that the conversion handles one type and the children come out in
// key order instead of the hash's arbitrary order.
QVariantMap dictionaryOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantHash) {
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto entry = hash.cbegin(); entry != hash.cend(); ++entry)
            map.insert(entry.key(), entry.value());
        return map;
    }
    return value.toMap();
}

// An absent result means that the value is no number, which lets convertedElement go on to its
// next case. Signed and unsigned kinds are read separately so that large unsigned values do not
// turn negative.
std::optional<QString> numberText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Equal floor and ceiling mean that there is no fraction: 2.5 gives "2.5000" here, while
        // 3.0 goes on and becomes "3". Infinities and NaN are caught here too, as they must not
        // reach the integer cast below.
        if (!std::isfinite(number) || std::floor(number) != std::ceil(number))
            return QString::asprintf("%0.4f", number);
        // The bounds lie just inside the qint64 range (about 9.22e18), because casting a double
        // from outside it is undefined. A larger whole number such as 1e19 is printed from the
        // double itself, without decimals.
        if (number >= -9.2e18 && number <= 9.2e18)
            return QString::number(qint64(number));
        return QString::asprintf("%.0f", number);
    }
    default:
        return std::nullopt;
    }
}

// A string list is accepted only when it is empty; one with entries matches no case in
// convertedElement and ends in unsupportedValue().
bool isEmptyList(const QVariant& value)
{
    const int type = value.typeId();
    return (type == QMetaType::QVariantList || type == QMetaType::QStringList) && value.toList().isEmpty();
}

[[noreturn]] void unsupportedValue()
{
    HVFatalError(QStringLiteral("Dictionary contains a value of unsupported type."));
}

::XMLElement convertedElement(const QVariantMap& dictionary, const QString& name, const QString& dateFormat)
{
    const DateFormatter formatter(dateFormat);
    ::XMLElement element(name);
    // The map iterates in ascending key order, so the children are sorted by key. The cases
    // compare exact type ids, and a value that matches none of them, an invalid variant included,
    // stops the process.
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
        const QString& childName = entry.key();
        const QVariant& value = entry.value();
        const auto addTextChild = [&](const QString& text) {
            ::XMLElement child(childName);
            child.setStringValue(text);
            element.addChild(child);
        };

        if (value.typeId() == QMetaType::QString) {
            addTextChild(value.toString());
        } else if (const auto number = numberText(value)) {
            addTextChild(*number);
        } else if (value.typeId() == QMetaType::QDateTime) {
            addTextChild(formatter.text(value.toDateTime()));
        } else if (isDictionary(value)) {
            const QVariantMap nested = dictionaryOf(value);
            if (!nested.isEmpty())
                element.addChild(convertedElement(nested, childName, nestedDateFormat));
        } else if (isEmptyList(value)) {
            // Nothing for an empty list.
        } else if (value.typeId() == QMetaType::QVariantList) {
            const QVariantList list = value.toList();
            // The whole list is checked before its first item is converted, so a list that mixes
            // dictionaries with other values never gets partly converted.
            for (const QVariant& item : list) {
                if (!isDictionary(item))
                    unsupportedValue();
            }
            // The dictionaries become siblings of the same name: two of them under the key "item"
            // give two "item" elements. An empty dictionary in a list still gives an empty
            // element, unlike one that stands directly under a key.
            for (const QVariant& item : list)
                element.addChild(convertedElement(dictionaryOf(item), childName, nestedDateFormat));
        } else {
            unsupportedValue();
        }
    }
    return element;
}

} // namespace

namespace HV::XMLNode {

std::optional<::XMLNode> firstNode(const ::XMLNode& node, const QString& xpath)
{
    const auto nodes = node.nodesForXPath(xpath);
    // An XPath that fails and one that selects nothing are treated alike. The check also keeps
    // first() from being called on an empty list.
    if (!nodes || nodes->isEmpty())
        return std::nullopt;
    return nodes->first();
}

std::optional<::XMLNode> lastNode(const ::XMLNode& node, const QString& xpath)
{
    const auto nodes = node.nodesForXPath(xpath);
    if (!nodes || nodes->isEmpty())
        return std::nullopt;
    return nodes->last();
}

std::optional<QString> stringValueOfFirstNode(const ::XMLNode& node, const QString& xpath)
{
    const auto found = firstNode(node, xpath);
    return found ? found->stringValue() : std::nullopt;
}

std::optional<QString> stringValueOfLastNode(const ::XMLNode& node, const QString& xpath)
{
    const auto found = lastNode(node, xpath);
    return found ? found->stringValue() : std::nullopt;
}

std::optional<QString> stringValueOfFirstNode(const ::XMLNode& node, const QStringList& xpaths)
{
    // Only the first node of each XPath counts. If the first XPath finds an empty text and the
    // second finds "7", the result is "7"; further nodes of the first XPath are not tried.
    for (const QString& xpath : xpaths) {
        const auto value = stringValueOfFirstNode(node, xpath);
        if (value && !value->isEmpty())
            return value;
    }
    return std::nullopt;
}

qint64 integerValueOfFirstNode(const ::XMLNode& node, const QString& xpath)
{
    // Going through the list form makes an empty text count as absent, so it gives 0 without being
    // parsed.
    return integerValueOfFirstNode(node, QStringList{xpath});
}

qint64 integerValueOfFirstNode(const ::XMLNode& node, const QStringList& xpaths)
{
    const auto text = stringValueOfFirstNode(node, xpaths);
    return text ? HV::StringProtocol::integerValue(*text) : 0;
}

qint64 integerValue(const ::XMLNode& node)
{
    const auto text = node.stringValue();
    return text ? HV::StringProtocol::integerValue(*text) : 0;
}

std::optional<QString> stringValueOfAttribute(const ::XMLNode& node, const QString& name)
{
    const auto element = node.asElement();
    if (!element)
        return std::nullopt;
    const auto attribute = element->attributeForName(name);
    return attribute ? attribute->stringValue() : std::nullopt;
}

qint64 integerValueOfAttribute(const ::XMLNode& node, const QString& name)
{
    const auto text = stringValueOfAttribute(node, name);
    return text ? HV::StringProtocol::integerValue(*text) : 0;
}

} // namespace HV::XMLNode

namespace HV::XMLElement {

::XMLElement make(const QString& name, const QMap<QString, QString>& attributes)
{
    ::XMLElement element(name);
    element.setAttributes(attributes);
    return element;
}

::XMLNode addAttribute(::XMLElement& element, const QString& name, const QString& value)
{
    return element.addAttribute(name, value);
}

} // namespace HV::XMLElement

namespace HV::XMLDocument {

std::optional<::XMLDocument> fromString(const QString& text, ::XMLDocument::Option options)
{
    return ::XMLDocument::parse(text, options);
}

} // namespace HV::XMLDocument

namespace HV::Dictionary {

::XMLElement xmlElement(const QVariantMap& dictionary, const QString& name, const QString& dateFormat)
{
    return convertedElement(dictionary, name, dateFormat);
}

} // namespace HV::Dictionary
