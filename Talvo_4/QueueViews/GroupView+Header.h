#pragma once

#include "HVCoreUI/Errors/ErrorManager.h"

#include "TalvoKit/Media/MediaFile.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <QCoroTask>

class ConversionGroup;
class ErrorAlert;
class FixedImageSizeButton;
class FixedImageSizeMenu;
class HeaderTitleView;
class OpenFilesButton;
class PresetPicker;
class QAction;
class QFrame;
class QToolButton;

// The capsule on top of a group: start, the preset menu, the name and file
// count, then adding files, the group's customizations, clearing and
// collapsing. Files dropped on it go into the group; while they hover,
// "Drop here to add to group" covers it. A start that fails shows its error
// in the header's own alert.
class GroupViewHeader final : public QWidget
{
    Q_OBJECT

public:
    explicit GroupViewHeader(ConversionGroup& group, QWidget* parent = nullptr);
    ~GroupViewHeader() override;

    static int preferredHeight();
    // Whether start shows: nothing of the group runs and a file is left to
    // convert.
    static bool showsStartButton(const ConversionGroup& group);

    ConversionGroup* group() const { return m_group; }
    // The header's Tab stops, shown or not, left to right.
    QList<QWidget*> tabStops() const;
    // Takes the header's controls out of the Tab order and the focus (for a
    // copy of a header whose group's own is reached by the keyboard).
    void leaveTabOrder();
    QToolButton* startButton() const { return m_startButton; }
    PresetPicker* presetPicker() const { return m_presetPicker; }
    HeaderTitleView* titleView() const { return m_titleView; }
    OpenFilesButton* addFilesButton() const { return m_addFilesButton; }
    FixedImageSizeButton* customizationsButton() const { return m_customizationsButton; }
    FixedImageSizeMenu* clearMenu() const { return m_clearMenu; }
    FixedImageSizeButton* collapseButton() const { return m_collapseButton; }
    QAction* clearFinishedAction() const { return m_clearFinished; }
    QAction* removeAllAction() const { return m_removeAll; }
    QMessageBox* removalConfirmation() const { return m_confirmation; }
    bool isDropInside() const { return m_dropInside; }
    const QString& dropText() const { return m_dropText; }
    ErrorManager& errorManager() { return m_errorManager; }

    // Asks whether to remove all files (or, with Alt held, removes them at
    // once).
    void removeAllFilesChosen();
    // Opens the group's customizations in a popup under the "checklist"
    // button (shown only while a preset is chosen and nothing runs).
    void showCustomizations();
    // The popup while it is open.
    QWidget* customizationsPopover() const { return m_customizationsPopover; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    // The files' common kind, read again only when the files change (not
    // on every change of a conversion).
    void refreshKind();
    void setDropInside(bool inside);
    static QCoro::Task<> runStart(QPointer<GroupViewHeader> header, QPointer<ConversionGroup> group);

    QPointer<ConversionGroup> m_group;
    std::optional<MediaFile::FileType> m_kind;
    QToolButton* m_startButton = nullptr;
    QFrame* m_startDivider = nullptr;
    PresetPicker* m_presetPicker = nullptr;
    HeaderTitleView* m_titleView = nullptr;
    OpenFilesButton* m_addFilesButton = nullptr;
    FixedImageSizeButton* m_customizationsButton = nullptr;
    FixedImageSizeMenu* m_clearMenu = nullptr;
    FixedImageSizeButton* m_collapseButton = nullptr;
    QAction* m_clearFinished = nullptr;
    QAction* m_removeAll = nullptr;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QWidget> m_customizationsPopover;
    QString m_dropText;
    bool m_dropInside = false;
    bool m_altHeld = false;
    ErrorManager m_errorManager;
    ErrorAlert* m_errorAlert = nullptr;
};
