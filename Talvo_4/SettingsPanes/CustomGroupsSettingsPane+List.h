#pragma once

#include "TalvoKit/Queue/CustomGroup.h"

#include "HVCoreUI/Bindings/Binding.h"
#include "HVCoreUI/Controls/ElidedLabel.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class CustomGroup;
class CustomGroupRegistry;
class FixedImageSizeMenu;
class QLabel;
class QLineEdit;
class QListWidget;


// One row of the custom groups list: the group's name in bold, its
// preset's name below, and a menu to duplicate or remove the group.
class CustomGroupCell final : public QWidget
{
    Q_OBJECT

public:
    CustomGroupCell(CustomGroup& group, CustomGroupRegistry& registry, HV::Binding<CustomGroup*> selection,
                    QWidget* parent = nullptr);

    CustomGroup* customGroup() const { return m_group; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* presetLabel() const { return m_preset; }
    FixedImageSizeMenu* menu() const { return m_menu; }

    // "Duplicate": a copy under a free name, selected.
    void duplicate();
    // "Remove...": the confirmation, window-modal; its destructive button
    // removes the group.
    QMessageBox* confirmRemoval();
    QMessageBox* removalConfirmation() const { return m_confirmation; }

private:
    void refresh();

    QPointer<CustomGroup> m_group;
    CustomGroupRegistry& m_registry;
    HV::Binding<CustomGroup*> m_selection;
    ElidedLabel* m_name = nullptr;
    ElidedLabel* m_preset = nullptr;
    FixedImageSizeMenu* m_menu = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

// The left column of the Custom Groups pane: a search field and the saved
// custom groups in name order, 200 points wide. Choosing a row writes the
// selection; the rows follow the registry and their groups.
class CustomGroupsList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listWidth = 200;
    static constexpr int minimumRowHeight = 48;

    CustomGroupsList(CustomGroupRegistry& registry, HV::Binding<CustomGroup*> selection, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QListWidget* list() const { return m_list; }
    QList<CustomGroupCell*> cells() const;
    CustomGroupCell* cell(const CustomGroup& group) const;

    // Rebuilds the rows and highlights the selection (none when hidden).
    void refresh();

private:
    CustomGroupRegistry& m_registry;
    HV::Binding<CustomGroup*> m_selection;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    bool m_refreshing = false;
};
