/*
 * Turns a low-space report into a user notification. The title is used as given, the subtitle
 * carries the free amount in the interface language, and the identifier is built from the raw byte
 * count, so two amounts that read the same can still have different identifiers.
 */
#include "HVCoreUI/Notifications/DefaultUIWarningProvider.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Notifications/UserNotificationCenter+CustomNotification.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Localization/Localized.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>

void DefaultUIWarningProvider::showWarning(const QString& title, quint64 freeSpace, qint64 systemNumber)
{
    UserNotificationRequest request;
    request.identifier = identifier(freeSpace, systemNumber);
    request.content.title = title;
    request.content.subtitle = subtitle(freeSpace);
    HV::addUserNotification(request, true);
}

QString DefaultUIWarningProvider::formattedFreeSpace(quint64 freeSpace)
{
    // The locale follows the language chosen for the interface bundle, so number and sentence
    // agree even when the system language differs.
    const QLocale locale(HVLocalizationCenter::shared().localizationIdentifier(HV::Bundle::coreUI()));
    // The formatter takes a signed count, so larger values are capped at its maximum instead of
    // turning negative.
    QString amount = locale.formattedDataSize(qint64(std::min<quint64>(freeSpace, quint64(INT64_MAX))), 1,
                                              QLocale::DataSizeSIFormat);
    // Whole amounts without a decimal: "2 GB", not "2.0 GB".
    const QString zeroDecimal = locale.decimalPoint() + locale.zeroDigit() + QLatin1Char(' ');
    // The trailing space in the pattern ties the match to the end of the number; it is left in
    // place, so "2.0 GB" loses two characters and becomes "2 GB".
    if (const qsizetype position = amount.indexOf(zeroDecimal); position >= 0)
        amount.remove(position, zeroDecimal.size() - 1);
    return amount;
}

QString DefaultUIWarningProvider::subtitle(quint64 freeSpace)
{
    return Localized(QStringLiteral("Only %@ left on destination volume."), {formattedFreeSpace(freeSpace)},
                     HV::Bundle::coreUI());
}

QString DefaultUIWarningProvider::identifier(quint64 freeSpace, qint64 systemNumber)
{
    return QStringLiteral("com.halvard.") + ApplicationSetup::processName() + QLatin1Char('.')
           + QString::number(systemNumber) + QStringLiteral(".free.space.") + QString::number(freeSpace);
}
