#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ConversionGroup;
class FixedImageSizeButton;
class GroupViewDestinationSection;
class Preset;
class QDialog;
class QToolButton;

// A group's customizations, shown from the header's "checklist" button in a
// popup: the destination first, then the shared customization sections,
// and a bar that loads a saved custom group's customizations, sorts the
// files by name and schedules the start. Every change goes straight into
// the group.
class GroupViewCustomizationsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 48;

    // Makes the shared customization sections for the group and its preset
    // (the settings panes provide them); hands back the maker it replaces.
    // Without one only the destination shows.
    using SectionsFactory = std::function<QWidget*(ConversionGroup& group, Preset* preset, QWidget* parent)>;
    static SectionsFactory setSectionsFactory(SectionsFactory factory);

    GroupViewCustomizationsView(ConversionGroup& group, Preset* preset, QWidget* parent = nullptr);

    GroupViewDestinationSection* destinationSection() const { return m_destination; }
    QToolButton* loadFromButton() const { return m_loadFrom; }
    FixedImageSizeButton* sortButton() const { return m_sort; }
    FixedImageSizeButton* scheduleButton() const { return m_schedule; }

    // Shows the settings window on its custom-groups pane.
    void manageCustomGroups();

    // Opens the scheduled-start sheet of the group ("Schedule Start").
    void showScheduledStart();
    QDialog* scheduledStartSheet() const { return m_scheduledStartSheet; }

private:
    void rebuildLoadMenu();

    QPointer<ConversionGroup> m_group;
    GroupViewDestinationSection* m_destination = nullptr;
    QToolButton* m_loadFrom = nullptr;
    FixedImageSizeButton* m_sort = nullptr;
    FixedImageSizeButton* m_schedule = nullptr;
    QPointer<QDialog> m_scheduledStartSheet;
};
