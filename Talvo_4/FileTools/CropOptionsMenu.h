#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class CropEditorState;
class QMenu;
class QToolButton;

// The crop editor's gear menu: "Automatically detect letterbox..." for a
// video, "Apply to all files in group" where every file of the group is of
// the file's kind and size, the saved crops (choosing one sets the
// rectangle as stored), "Save Crop" unless the rectangle is saved already,
// and "Manage Saved Crops...". With neither of the first two it shows
// nothing at all. While a detection runs, a spinner and "Detecting
// letterbox..." stand in its place; its result sets the rectangle and
// freeform, unless the editor went meanwhile. The menu follows the saved
// crops in the application's store. Main thread.
class CropOptionsMenu final : public QWidget
{
    Q_OBJECT

public:
    explicit CropOptionsMenu(CropEditorState* state, QWidget* parent = nullptr);
    ~CropOptionsMenu() override;

    bool canAutomaticallyDetectLetterbox() const;
    bool canApplyToAllFilesInGroup() const;
    bool isDetecting() const { return m_isDetecting; }

    QToolButton* button() const { return m_button; }
    // The menu as it stands (rebuilt whenever what it shows changes).
    QMenu* menu() const { return m_menu; }
    // Starts a detection, as the menu item does.
    void detectLetterbox();
    void showCropManager();

Q_SIGNALS:
    // Emitted once a detection's result is applied.
    void detectionFinished();

private:
    static QCoro::Task<> detect(QPointer<CropOptionsMenu> menu, QPointer<CropEditorState> state);
    void rebuildMenu();
    void scheduleRebuild();
    void setDetecting(bool detecting);

    QPointer<CropEditorState> m_state;
    QToolButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
    QWidget* m_progress = nullptr;
    bool m_isDetecting = false;
    bool m_rebuildPending = false;
    QMetaObject::Connection m_savedCropsObservation;
};
