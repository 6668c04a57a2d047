#pragma once

#include "Talvo_4/QueueViews/ViewObservations.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;
class FileViewToolButton;

// The tool bar at the end of a row's capsule. While the file waits to be
// converted it holds the tools that fit the file, left to right: colour
// replacement (pictures), crop (videos and pictures, not in a stitching
// group), trim (audio and video), audio tracks (videos, not stitching),
// video tracks (videos with two video streams or more), subtitles (videos,
// not stitching) and the actions menu. Once the conversion has finished,
// well or not, it holds one gear menu that opens the output or prepares
// the file for another conversion. While the conversion runs, is paused or
// writes its metadata it is empty.
//
// Crop and trim hand the file to the main window's editor through the
// presentation state found in the environment (mainWindowPresentationStateKey);
// they show only while the editor's page exists (PresentationPages).
class FileViewButtons final : public QWidget
{
    Q_OBJECT

public:
    enum class Content { nothing, tools, outputMenu };

    explicit FileViewButtons(MediaFile& file, QWidget* parent = nullptr);
    ~FileViewButtons() override;

    // Shows the tools of another file (a row that is used again).
    void setFile(MediaFile& file);

    Content content() const { return m_content; }
    // The shown controls, left to right.
    QList<QWidget*> controls() const;
    // The Tab stops of the shown controls, left to right.
    QList<QWidget*> tabStops() const;

    // The gear of the shown content (the actions menu or the output menu),
    // or null while the bar is empty.
    QToolButton* menuButton() const;
    // Opens the gear's menu under it, as a click does; false without one.
    bool popUpMenu();

    // The parts, for tests; null while not shown.
    FileViewToolButton* cropButton() const { return m_crop; }
    FileViewToolButton* trimButton() const { return m_trim; }
    QToolButton* outputButton() const { return m_output; }
    QMenu* outputMenu() const;
    QAction* prepareAction() const { return m_prepare; }

    // What the output menu's last item does: the file (or, in a stitching
    // group, all files of the group) ready for another conversion; with
    // `all`, every file of the group whose conversion has finished.
    void prepareForAnotherConversion(bool all);

Q_SIGNALS:
    // Other controls show (the row puts its Tab stops in order again).
    void controlsChanged();

private:
    // The tools in the order they show.
    enum class Tool { colorReplacement, crop, trim, audioTracks, videoTracks, subtitles, actions };
    static QList<Tool> toolsFor(MediaFile& file, bool stitching);
    static void rebindTool(Tool tool, QWidget* control, MediaFile& file);

    void refresh();
    void rebuild();
    void clear();
    void buildTools();
    void buildOutputMenu();
    void followGroup();
    void followConversion();
    void refreshToolIcons();
    bool stitches() const;
    void present(bool crop);

    QPointer<MediaFile> m_file;
    QPointer<Conversion> m_conversion;
    Conversion::State m_conversionState = Conversion::State::waitingToStart;
    GroupCustomizations m_customizations;
    Content m_content = Content::nothing;
    bool m_builtStitching = false;
    bool m_optionHeld = false;

    QHBoxLayout* m_layout = nullptr;
    QList<QWidget*> m_controls;
    QList<Tool> m_builtTools;
    FileViewToolButton* m_crop = nullptr;
    FileViewToolButton* m_trim = nullptr;
    QToolButton* m_actions = nullptr;
    QToolButton* m_output = nullptr;
    QAction* m_prepare = nullptr;

    ViewObservations m_fileObservations;
    ViewObservations m_groupObservations;
    ViewObservations m_conversionObservations;
    ViewObservations m_toolObservations;
};
