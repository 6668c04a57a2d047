#pragma once

#include "Talvo_4/Shared/PresentationState.h"

#include "TalvoKit/Media/MediaFile.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class ConversionGroup;
class CustomGroup;
class EnumPicker;
class FixedImageSizeToggle;
class Preset;
class PresetPicker;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class WindowHeaderView;

// The main window's page for files dropped on "Drop here to customize": it
// lists the files (each can be taken out), asks how they are grouped (the
// automatic sorting, a queued group, a custom group, or a new group with a
// name, a preset and stitching) and hands them to the file processor with
// the group chosen. It starts with "Create New Group", the name "New Group"
// (until the files' common name arrives) and no preset. Leaving it, by
// "Process Files", Cancel or taking out the last file, shows the queue, or
// the empty view when the queue holds no group. Main thread.
class CustomDropOverlayView final : public QWidget
{
    Q_OBJECT

public:
    // How the dropped files are grouped; the picker's order.
    class Sorting final
    {
    public:
        enum class Case { automatic = 0, group = 1, customGroup = 2, newGroup = 3 };

        Sorting() = default;
        Sorting(Case value) : m_case(value) {}
        Case value() const { return m_case; }

        static QList<Sorting> allCases();
        static std::optional<Sorting> fromRawValue(const QString& raw);
        QString rawValue() const { return QString::number(int(m_case)); }
        QString id() const { return rawValue(); }
        QString label() const;
        bool isPrivate() const { return false; }
        bool operator==(const Sorting&) const = default;

    private:
        Case m_case = Case::newGroup;
    };

    explicit CustomDropOverlayView(QList<QUrl> urls, QWidget* parent = nullptr);
    ~CustomDropOverlayView() override;

    // Makes this the page of the custom-drop state.
    static void registerPage();

    const QList<QUrl>& urls() const { return m_urls; }
    Sorting::Case sorting() const { return m_sorting; }
    void setSorting(Sorting::Case sorting);
    const QString& newGroupName() const { return m_newGroupName; }
    Preset* preset() const;
    bool isStitching() const { return m_stitch; }
    const QString& stitchFileName() const { return m_stitchFileName; }
    std::shared_ptr<ConversionGroup> targetGroup() const;
    CustomGroup* customGroup() const;

    // Whether the preset converts each dropped file of the kind its name
    // says (expectedBaseType(): a folder's content is not known before it is
    // read): a preset that cannot would be swapped for the kind's default
    // when the files join the new group.
    bool fits(const Preset& preset) const;
    // What the files have in common, by the group's rule (none when nothing
    // is known of any).
    std::optional<MediaFile::FileType> commonType() const;
    // Shown in place of the picker's choice while no preset fits.
    QLabel* presetNote() const { return m_presetNote; }

    // Whether "Process Files" may run.
    bool isValid() const;
    // Takes the file out; the last one closes the page.
    void removeFile(const QUrl& url);
    void processFiles();
    void cancel();

    EnumPicker* sortingPicker() const { return m_sortingPicker; }
    QPushButton* processButton() const { return m_processButton; }
    QLineEdit* groupNameField() const { return m_groupNameField; }
    QLineEdit* stitchFileNameField() const { return m_stitchFileNameField; }
    PresetPicker* presetPicker() const { return m_presetPicker; }
    FixedImageSizeToggle* stitchToggle() const { return m_stitchToggle; }
    QComboBox* groupPicker() const { return m_groupPicker; }
    QComboBox* customGroupPicker() const { return m_customGroupPicker; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildFileRows();
    void buildSortingPicker();
    void buildOptions();
    void refreshProcessButton();
    void setStitching(bool stitch);
    Preset* firstFittingPreset() const;
    void close();
    // The files' common name, for the group or the stitched file.
    static QCoro::Task<> proposeName(QPointer<CustomDropOverlayView> overlay, QList<QUrl> urls, bool forStitchedFile);
    void takeProposedName(const QString& name, bool forStitchedFile);

    QList<QUrl> m_urls;
    Sorting::Case m_sorting = Sorting::Case::newGroup;
    QPointer<CustomGroup> m_customGroup;
    QString m_newGroupName;
    QPointer<Preset> m_preset;
    bool m_stitch = false;
    QString m_stitchFileName;
    std::weak_ptr<ConversionGroup> m_targetGroup;

    WindowHeaderView* m_header = nullptr;
    QVBoxLayout* m_filesLayout = nullptr;
    QVBoxLayout* m_optionsBoxLayout = nullptr;
    QFormLayout* m_optionsLayout = nullptr;
    QWidget* m_options = nullptr;
    EnumPicker* m_sortingPicker = nullptr;
    QPushButton* m_processButton = nullptr;
    QLabel* m_presetNote = nullptr;
    QLineEdit* m_groupNameField = nullptr;
    QLineEdit* m_stitchFileNameField = nullptr;
    PresetPicker* m_presetPicker = nullptr;
    FixedImageSizeToggle* m_stitchToggle = nullptr;
    QComboBox* m_groupPicker = nullptr;
    QComboBox* m_customGroupPicker = nullptr;
};
