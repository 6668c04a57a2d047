#include "HVCore/Settings/TypedKey.h"

#include "HVCore/Settings/PropertyList.h"

#include <cstdio>

namespace HV::SettingsValues {

void printDecodingFailure(const QString& persistenceKey, const QString& description)
{
    const QByteArray line = (QStringLiteral("Failed to decode value for ") + persistenceKey + QStringLiteral(": ")
                             + description + QLatin1Char('\n'))
                                .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

std::optional<QByteArray> encodeCodable(const QVariant& encoded)
{
    return HV::PropertyList::binaryData(encoded);
}

QVariant decodeCodableData(const QByteArray& data)
{
    std::optional<QVariant> value = HV::PropertyList::value(data);
    if (!value)
        throw PropertyListDecodingError(QStringLiteral("The data is not a property list."));
    return *value;
}

QString fingerprint(const QVariant& stored)
{
    return QString::fromUtf8(HV::PropertyList::xmlData(stored).value_or(QByteArrayLiteral("?")));
}

} // namespace HV::SettingsValues
