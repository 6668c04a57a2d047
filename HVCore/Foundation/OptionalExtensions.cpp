/*
 * Provides the non-template helpers behind the text forms and the check for optional values.
 */
#include "HVCore/Foundation/OptionalExtensions.h"

#include <QLocale>

#include <cmath>

namespace HV::Internal {

QString describeFloatingPoint(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A whole number keeps a floating-point look: 3 becomes "3.0", while "1e+20" already has an
    // exponent and stays.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString quotedDebugText(const QString& text)
{
    QString quoted;
    QDebug(&quoted).nospace() << text;
    return quoted;
}

} // namespace HV::Internal

namespace HV::Optional {

bool isOptional(const QVariant& value)
{
    // An invalid QVariant has no type name, hence the null test before the prefix comparison.
    const char* name = value.metaType().name();
    return name && QByteArrayView(name).startsWith("std::optional<");
}

} // namespace HV::Optional
