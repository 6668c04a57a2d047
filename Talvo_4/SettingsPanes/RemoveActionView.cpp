/*
 * Lets the user pick what happens to an original, and writes the binding only once the choice is
 * final. A pick goes through choose(), which stores it, raises the delete alert or opens the
 * folder chooser. Both dialogs are asynchronous, and their finished handlers end by showing the
 * stored value again. While one is open, its guarded pointer makes refresh() hold off. The popup's
 * rows and m_entries are built side by side in show(), and choose() relies on their indexes
 * matching.
 */
#include "Talvo_4/SettingsPanes/RemoveActionView.h"

#include "Talvo_4/SettingsPanes/SettingsPaneParts.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"

#include "TalvoUIKit/Editors/WarningView.h"

#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Windows/ChooserFolders.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

// m_shown reads the member m_action, not the parameter, which has been moved from by then. This
// needs m_action to be declared before m_shown.
RemoveActionView::RemoveActionView(HV::Binding<RemoveAction> action, QWidget* parent)
    : QWidget(parent), m_action(std::move(action)), m_shown(m_action.get())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->addWidget(new FixedImageLabel(text("Remove Action"), QStringLiteral("arrow.right"), this));
    row->addStretch(1);
    m_popup = new QComboBox(this);
    m_popup->setObjectName(QStringLiteral("removeActionPopup"));
    m_popup->setAccessibleName(text("Remove Action"));
    m_popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(m_popup);
    layout->addLayout(row);
    m_warning = new WarningView(text("Talvo will permanently delete the original files. Use with caution."), this);
    layout->addWidget(m_warning);
    // activated is emitted for the user's picks only, so an index set in code does not come back
    // through choose().
    connect(m_popup, &QComboBox::activated, this, &RemoveActionView::choose);
    show(m_shown);
}

void RemoveActionView::refresh()
{
    // An open dialog still has to settle the action; its finished handler then shows whatever is
    // stored.
    if (m_deleteAlert || m_chooser)
        return;
    // Read before show() overwrites m_shown. It tells a fresh change to "Delete" from one already
    // shown, so repeated refreshes do not ask again, and it is the action "Change Back" stores.
    const RemoveAction before = m_shown;
    const RemoveAction stored = m_action.get();
    show(stored);
    // A deletion set elsewhere while the row is shown asks as a choice here
    // does; "Change Back" then puts the earlier action back.
    if (stored.kind() == RemoveAction::Kind::deleteFile && before.kind() != RemoveAction::Kind::deleteFile && isVisible())
        askToDelete(before);
}

// Rebuilds the whole menu for the action without writing the setting. Without a folder the rows
// are trash 0, delete 1, divider 2, chooser 3; with one, the folder takes row 2 and the last two
// move to 3 and 4.
void RemoveActionView::show(const RemoveAction& action)
{
    m_shown = action;
    // Clearing and refilling the popup moves its current index; the blocker keeps that from being
    // signalled as a change.
    const QSignalBlocker blocker(m_popup);
    m_popup->clear();
    m_entries.clear();
    m_popup->addItem(HV::symbolIcon(QStringLiteral("trash")), text("Move to Trash"));
    m_entries.append(RemoveAction::moveToTrash());
    m_popup->addItem(HV::symbolIcon(QStringLiteral("xmark")), text("Delete"));
    m_entries.append(RemoveAction::deleteFile());
    if (const std::optional<QUrl> folder = action.folder()) {
        m_popup->addItem(HV::symbolIcon(QStringLiteral("arrow.right")),
                         Localized(QStringLiteral("Move to %@"), {QFileInfo(folder->toLocalFile()).fileName()},
                                   HVBundle::main()));
        m_entries.append(action);
    }
    // A separator counts as a row in a QComboBox, so it needs an empty entry to keep the later
    // indexes aligned.
    m_popup->insertSeparator(m_popup->count());
    m_entries.append(std::nullopt);
    m_popup->addItem(HV::symbolIcon(QStringLiteral("folder")), text("Custom Destination..."));
    m_entries.append(std::nullopt);
    // The action is compared as an optional, so the empty entries of the divider and the chooser
    // cannot match it. If no row matches, index -1 leaves the popup without a selection.
    const auto shown = std::find(m_entries.cbegin(), m_entries.cend(), std::optional<RemoveAction>(action));
    m_popup->setCurrentIndex(shown == m_entries.cend() ? -1 : int(shown - m_entries.cbegin()));
    m_warning->setVisible(action.kind() == RemoveAction::Kind::deleteFile);
}

void RemoveActionView::choose(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    // Tested before the entry is read: the chooser's entry is as empty as the divider's, and only
    // its place as the last row tells them apart.
    if (index == m_entries.size() - 1) {
        showFolderChooser();
        return;
    }
    const std::optional<RemoveAction> chosen = m_entries.at(index);
    if (!chosen || *chosen == m_shown)
        return;
    // The row and its warning show "Delete" at once, but the binding keeps the earlier action.
    // Nothing has to be restored, hence the nullopt; "Change Back" just shows the setting again.
    if (chosen->kind() == RemoveAction::Kind::deleteFile) {
        show(*chosen);
        askToDelete(std::nullopt);
        return;
    }
    m_action.set(*chosen);
    show(*chosen);
}

void RemoveActionView::askToDelete(std::optional<RemoveAction> storedBefore)
{
    auto* alert = new QMessageBox(QMessageBox::Critical,
                                  text("This option causes the original files to be permanently deleted. Use with caution."),
                                  text("This option causes the original files to be permanently deleted. Use with caution."),
                                  QMessageBox::NoButton, window());
    alert->setObjectName(QStringLiteral("deleteAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setInformativeText(text("Make sure that you are satisfied with the results provided by Talvo as you will not "
                                   "be able to run the conversion for the second time."));
    QPushButton* back = alert->addButton(text("Change Back"), QMessageBox::RejectRole);
    back->setObjectName(QStringLiteral("changeBack"));
    QPushButton* confirm = alert->addButton(text("Change to Delete"), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("changeToDelete"));
    // Return and Escape both lead to "Change Back", so deletion has to be picked on purpose.
    alert->setDefaultButton(back);
    alert->setEscapeButton(back);
    m_deleteAlert = alert;
    // The alert is a child of the window and can outlast this view; the handler must not reach a
    // view that is gone.
    const QPointer<RemoveActionView> self(this);
    connect(alert, &QMessageBox::finished, this, [self, alert, confirm, storedBefore] {
        if (!self)
            return;
        // Cleared before the binding is written, as a refresh() set off by that write would
        // otherwise return early.
        self->m_deleteAlert = nullptr;
        if (alert->clickedButton() == confirm)
            self->m_action.set(RemoveAction::deleteFile());
        else if (storedBefore)
            self->m_action.set(*storedBefore);
        self->show(self->m_action.get());
    });
    alert->open();
}

// The setting changes only if the dialog was accepted with an existing folder. In the other cases
// the closing show() moves the popup from the chooser's row back to the stored action.
void RemoveActionView::showFolderChooser()
{
    QFileDialog* chooser =
        SettingsPaneParts::folderChooser(this, text("Custom Destination..."), QStringLiteral("removeActionFolderChooser"));
    ChooserFolders::prepare(chooser, chooser->objectName());
    m_chooser = chooser;
    const QPointer<RemoveActionView> self(this);
    connect(chooser, &QDialog::finished, this, [self, chooser](int result) {
        if (!self)
            return;
        self->m_chooser = nullptr;
        const QStringList chosen = chooser->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty() && QFileInfo(chosen.first()).isDir())
            self->m_action.set(RemoveAction::customMove(QUrl::fromLocalFile(QFileInfo(chosen.first()).absoluteFilePath())));
        self->show(self->m_action.get());
    });
    chooser->open();
}
