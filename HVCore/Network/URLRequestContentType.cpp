#include "HVCore/Network/URLRequestContentType.h"

#include <QStringList>

namespace {

const QLatin1String charsetPrefix("charset=");

qsizetype characterSetPartIndex(const QStringList& parts)
{
    for (qsizetype index = 0; index < parts.size(); ++index) {
        if (parts.at(index).startsWith(charsetPrefix, Qt::CaseInsensitive))
            return index;
    }
    return -1;
}

} // namespace

std::optional<QString> URLRequestContentType::characterSet() const
{
    const QStringList parts = m_rawValue.split(QLatin1Char(';'));
    const qsizetype index = characterSetPartIndex(parts);
    if (index < 0)
        return std::nullopt;
    return parts.at(index).mid(charsetPrefix.size());
}

void URLRequestContentType::setCharacterSet(const std::optional<QString>& characterSet)
{
    QStringList parts = m_rawValue.split(QLatin1Char(';'));
    const qsizetype index = characterSetPartIndex(parts);
    if (index >= 0) {
        if (characterSet)
            parts[index] = charsetPrefix + *characterSet;
        else
            parts.removeAt(index);
    } else if (characterSet) {
        parts.append(charsetPrefix + *characterSet);
    } else {
        return;
    }
    m_rawValue = parts.join(QLatin1Char(';'));
}

URLRequestContentType URLRequestContentType::settingCharacterSet(const std::optional<QString>& characterSet) const
{
    URLRequestContentType copy = *this;
    copy.setCharacterSet(characterSet);
    return copy;
}
