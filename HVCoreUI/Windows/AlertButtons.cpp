/*
 * Adds localized alert buttons whose titles show an ampersand as written.
 */
#include "HVCoreUI/Windows/AlertButtons.h"

#include "HVCore/Localization/Localized.h"

#include <QMessageBox>
#include <QPushButton>

namespace HV {

namespace {

// Button titles take a single ampersand as a shortcut mark, so "A & B" is passed as "A && B" to
// show unchanged.
QString verbatim(QString title)
{
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

QPushButton* addCancelButton(QMessageBox* alert)
{
    return alert->addButton(verbatim(Localized(QStringLiteral("Cancel"), HVBundle::core())), QMessageBox::RejectRole);
}

QPushButton* addOKButton(QMessageBox* alert)
{
    return alert->addButton(verbatim(Localized(QStringLiteral("OK"), HVBundle::core())), QMessageBox::AcceptRole);
}

} // namespace HV
