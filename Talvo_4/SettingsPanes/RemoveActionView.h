#pragma once

#include "TalvoKit/Values/RemoveAction.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
#include <QFileDialog>
#include <QMessageBox>
class WarningView;

// What happens to an original after its conversion: "Move to Trash",
// "Delete" or a move into a folder ("Custom Destination..." asks for it;
// the chosen folder is listed as "Move to <name>" while it is the action).
// The setting is written only with a real choice: a folder the chooser
// returned, "Move to Trash", or "Delete" once the critical alert's "Change
// to Delete" confirms it. While the chooser or the alert is open the
// setting keeps the earlier action, which "Change Back", a cancelled
// chooser or a chooser error show again. While the action is "Delete" a
// warning line stands below the menu. A deletion stored elsewhere while the
// row is shown raises the same alert, whose "Change Back" stores the
// earlier action again. The Destination pane shows one for the originals
// and one for their subtitle files. Main thread.
class RemoveActionView final : public QWidget
{
    Q_OBJECT

public:
    explicit RemoveActionView(HV::Binding<RemoveAction> action, QWidget* parent = nullptr);

    // The action the menu shows (the setting's, or the one waiting for the
    // alert or the chooser).
    const RemoveAction& shownAction() const { return m_shown; }
    QComboBox* popup() const { return m_popup; }
    WarningView* warning() const { return m_warning; }
    QMessageBox* deleteAlert() const { return m_deleteAlert; }
    QFileDialog* folderChooser() const { return m_chooser; }

    // Shows the setting again (after it was written elsewhere); a change to
    // "Delete" asks.
    void refresh();

private:
    void show(const RemoveAction& action);
    void choose(int index);
    // The alert; `storedBefore` is the action to store again on "Change
    // Back" when the deletion is already stored.
    void askToDelete(std::optional<RemoveAction> storedBefore);
    void showFolderChooser();

    HV::Binding<RemoveAction> m_action;
    RemoveAction m_shown;
    QComboBox* m_popup = nullptr;
    WarningView* m_warning = nullptr;
    QList<std::optional<RemoveAction>> m_entries; // one per row; none for dividers and the chooser
    QPointer<QMessageBox> m_deleteAlert;
    QPointer<QFileDialog> m_chooser;
};
