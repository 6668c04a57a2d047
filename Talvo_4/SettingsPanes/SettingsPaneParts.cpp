/*
 * Builds the footers, setting switches and folder choosers for the panes and hands them back for
 * the caller to lay out or open.
 */
#include "Talvo_4/SettingsPanes/SettingsPaneParts.h"

#include "Talvo_4/Shared/FixedImageWidthComponents.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QFileDialog>
#include <QLabel>

namespace SettingsPaneParts {

QLabel* footer(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setObjectName(QStringLiteral("sectionFooter"));
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    return note;
}

// The lambdas capture only the two member pointers, never a settings object, so the switch holds
// no state of the store that could go stale. Both pointers must belong to the same flag, or the
// switch would show one setting and write another.
FixedImageSizeToggle* kitToggle(const char* titleKey, const QString& systemImage, bool (TalvoKitSettings::*getter)() const,
                                void (TalvoKitSettings::*setter)(bool), QWidget* parent)
{
    return new FixedImageSizeToggle(Localized(QString::fromUtf8(titleKey), HVBundle::main()), systemImage,
                                    HV::Binding<bool>([getter] { return (TalvoKitSettings::kit().*getter)(); },
                                                      [setter](const bool& value) {
                                                          TalvoKitSettings kit = TalvoKitSettings::kit();
                                                          (kit.*setter)(value);
                                                      }),
                                    parent);
}

// The dialog's parent is the window, so it can outlive the presenter. As it deletes itself on
// closing, callers read the selection inside their finished() handler and keep no plain pointer to
// it.
QFileDialog* folderChooser(QWidget* presenter, const QString& title, const QString& objectName)
{
    auto* chooser = new QFileDialog(presenter->window(), title);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setObjectName(objectName);
    chooser->setFileMode(QFileDialog::Directory);
    // Affects only what is listed; the Directory mode above is what makes the result a folder.
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    return chooser;
}

} // namespace SettingsPaneParts
