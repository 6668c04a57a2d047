#include "HVCoreUI/Windows/AlertMessage.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"

#include "HVCore/Localization/Localized.h"

#include <QLabel>
#include <QMessageBox>
#include <QStringList>

namespace HV {

QString foldedAlertMessage(const QString& message, int lines)
{
    const QStringList all = message.split(QLatin1Char('\n'));
    if (lines < 2 || all.size() <= lines)
        return message;
    QStringList shown = all.mid(0, lines - 1);
    shown.append(Localized(QStringLiteral("...and %@ more."), {QString::number(all.size() - shown.size())},
                           HV::Bundle::coreUI()));
    return shown.join(QLatin1Char('\n'));
}

void setAlertMessage(QMessageBox* alert, const QString& message)
{
    const QString folded = foldedAlertMessage(message);
    alert->setInformativeText(folded);
    // Texts of alerts are never markup.
    if (auto* informative = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    alert->setDetailedText(folded == message ? QString() : message);
}

} // namespace HV
