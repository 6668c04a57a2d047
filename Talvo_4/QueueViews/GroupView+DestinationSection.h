#pragma once

#include <QFileDialog>
#include <QGroupBox>
#include <QPointer>
#include <QUrl>

#include <optional>
#include <variant>

class ConversionGroup;
class QComboBox;

// The first section of a group's customizations: where its outputs go, the
// kit's default destination or a folder of the group's own ("Select..."
// opens a folder dialog). A dialog closed without a folder puts the picker
// back to the group's destination, so it can be opened again.
class GroupViewDestinationSection final : public QGroupBox
{
    Q_OBJECT

public:
    struct Custom final
    {
        QUrl url;
        bool operator==(const Custom&) const = default;
    };
    struct DefaultDestination final
    {
        bool operator==(const DefaultDestination&) const = default;
    };
    struct SelectDestination final
    {
        bool operator==(const SelectDestination&) const = default;
    };
    using DestinationSelection = std::variant<Custom, DefaultDestination, SelectDestination>;

    explicit GroupViewDestinationSection(ConversionGroup& group, QWidget* parent = nullptr);

    const DestinationSelection& destinationSelection() const { return m_selection; }
    // Chooses as the user does in the picker.
    void setDestinationSelection(const DestinationSelection& selection);

    QComboBox* picker() const { return m_picker; }
    QFileDialog* folderDialog() const { return m_dialog; }

private:
    static DestinationSelection selection(const ConversionGroup& group);
    void rebuildPicker();
    void chosen(int index);

    QPointer<ConversionGroup> m_group;
    DestinationSelection m_selection;
    QComboBox* m_picker = nullptr;
    QPointer<QFileDialog> m_dialog;
};
