/*
 * Keeps a row's button bar in step with its file: editing tools while the file waits, a gear menu
 * for the result once its conversion has finished, and no buttons in the other states. setFile
 * subscribes to the file; followGroup and followConversion subscribe to its group and conversion,
 * store what they read and end in refresh. refresh compares the wanted content with what is built
 * and calls rebuild only when they differ. A row that is given another file with the same set of
 * tools keeps its buttons and points them at the new file.
 */
#include "Talvo_4/QueueViews/FileView+Buttons.h"

#include "Talvo_4/QueueViews/FileView+ActionsButton.h"
#include "Talvo_4/QueueViews/FileView+AudioTracksButton.h"
#include "Talvo_4/QueueViews/FileView+ColorReplacement.h"
#include "Talvo_4/QueueViews/FileView+SubtitlesButton.h"
#include "Talvo_4/QueueViews/FileView+ToolButton.h"
#include "Talvo_4/QueueViews/FileView+UIParts.h"
#include "Talvo_4/QueueViews/FileView+VideoTracksButton.h"
#include "Talvo_4/Shared/PresentationState.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/Controls/AlternateMenuTitles.h"
#include "HVCoreUI/Controls/OpenWithMenu.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HVBundle::main());
}

// Null for a missing file, a file without a group and a group of another kind, so callers need a
// single check.
ConversionGroup* groupOf(const MediaFile* file)
{
    return file ? qobject_cast<ConversionGroup*>(file->group()) : nullptr;
}

// Sets the accessibility label of a control that has none of its own.
void label(QWidget* control, const QString& key)
{
    // A name the control has given itself is kept; the tooltip then repeats whichever name is in
    // place.
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(localized(key));
    HV::tooltip(control, control->accessibleName());
}

} // namespace

FileViewButtons::FileViewButtons(MediaFile& file, QWidget* parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    setFile(file);
}

FileViewButtons::~FileViewButtons() = default;

void FileViewButtons::setFile(MediaFile& file)
{
    if (m_file) {
        // The old file is let go before m_file changes. Otherwise its signals would go on driving
        // this bar, which by then shows another file.
        m_fileObservations.cancel();
        disconnect(m_file, nullptr, this, nullptr);
        m_conversion = nullptr;
        m_conversionObservations.cancel();
        // The tools of a file of the same kind follow this one; other tools
        // are made for it.
        ConversionGroup* group = groupOf(&file);
        const bool stitching = group && group->customizations().isStitching;
        // A file without a conversion counts as waiting, as it does in followConversion.
        const bool waiting = !file.conversion() || file.conversion()->state() == Conversion::State::waitingToStart;
        // Buttons are kept only if the tool lists match exactly, because the loop pairs them by
        // index. Going from a video with one video track to one with two adds a tool, so the lists
        // differ and the bar is cleared.
        if (m_content == Content::tools && waiting && stitching == m_builtStitching
            && toolsFor(file, stitching) == m_builtTools) {
            for (qsizetype index = 0; index < m_controls.size(); ++index)
                rebindTool(m_builtTools[index], m_controls[index], file);
        } else {
            clear();
            // Without this reset, refresh could take the emptied bar for one that already shows
            // the tools and leave it without buttons.
            m_content = Content::nothing;
        }
    }
    m_file = &file;
    m_fileObservations << HV::Observable::observe(&file, &MediaFile::conversionChanged, &MediaFile::conversion,
                                                  [this](MediaFile*, const std::shared_ptr<Conversion>&) {
                                                      followConversion();
                                                  })
                       << HV::Observable::observe(&file, &MediaFile::groupChanged, &MediaFile::group,
                                                  [this](MediaFile*, MediaFileGroup*) { followGroup(); });
    if (auto* video = qobject_cast<VideoFile*>(&file))
        connect(video, &VideoFile::cropChanged, this, &FileViewButtons::refreshToolIcons);
    if (auto* picture = qobject_cast<PictureFile*>(&file))
        connect(picture, &PictureFile::cropChanged, this, &FileViewButtons::refreshToolIcons);
    // Not an alternative to the casts above: a VideoFile is an AudioFile too, so a video refreshes
    // its icons on crop changes and on time range changes.
    if (auto* audio = qobject_cast<AudioFile*>(&file))
        connect(audio, &AudioFile::timeRangeChanged, this, &FileViewButtons::refreshToolIcons);
    if (ConversionGroup* group = groupOf(&file))
        m_customizations = group->customizations();
    // m_conversionState belongs to the previous file until followConversion has run, so the second
    // call is the one that settles the content.
    followGroup();
    followConversion();
    // Needed for buttons that were kept: refresh finds nothing to rebuild then, and the crop and
    // trim icons would still show the previous file's state.
    refreshToolIcons();
}

QList<QWidget*> FileViewButtons::controls() const
{
    return m_controls;
}

QList<QWidget*> FileViewButtons::tabStops() const
{
    QList<QWidget*> stops;
    for (QWidget* control : m_controls) {
        // A container hands the focus to its button.
        QWidget* stop = control->focusProxy() ? control->focusProxy() : control;
        if (stop->focusPolicy() & Qt::TabFocus)
            stops << stop;
    }
    return stops;
}

// The two buttons do not exist together, since clear resets both before either is built. Null
// while the bar is empty.
QToolButton* FileViewButtons::menuButton() const
{
    return m_output ? m_output : m_actions;
}

bool FileViewButtons::popUpMenu()
{
    QToolButton* button = menuButton();
    if (!button || !button->menu() || !button->isVisible())
        return false;
    // The point (0, height) is the button's lower left corner, so the menu opens below it. popup
    // returns at once, without waiting for a choice.
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    return true;
}

QMenu* FileViewButtons::outputMenu() const
{
    return m_output ? m_output->menu() : nullptr;
}

// The group is asked for as well because followGroup leaves m_customizations as it was when a file
// has no group.
bool FileViewButtons::stitches() const
{
    return groupOf(m_file) != nullptr && m_customizations.isStitching;
}

void FileViewButtons::followGroup()
{
    m_groupObservations.cancel();
    ConversionGroup* group = groupOf(m_file);
    if (group) {
        m_customizations = group->customizations();
        m_groupObservations << HV::Observable::observe(group, &ConversionGroup::customizationsChanged,
                                                       &ConversionGroup::customizations,
                                                       [this](ConversionGroup*, const GroupCustomizations&) {
                                                           // Asks for the group again instead of using the one
                                                           // seen at subscription, so the stored values are
                                                           // those of the file's present group.
                                                           if (ConversionGroup* current = groupOf(m_file)) {
                                                               m_customizations = current->customizations();
                                                               refresh();
                                                           }
                                                       });
    }
    refresh();
}

void FileViewButtons::followConversion()
{
    Conversion* conversion = m_file ? m_file->conversion().get() : nullptr;
    // This method also runs on each state change of the same conversion. The comparison keeps it
    // from subscribing again every time.
    if (conversion != m_conversion.data()) {
        m_conversionObservations.cancel();
        m_conversion = conversion;
        if (conversion)
            m_conversionObservations << HV::Observable::observe(conversion, &Conversion::stateChanged,
                                                                &Conversion::state, [this](Conversion*, Conversion::State) {
                                                                    followConversion();
                                                                });
    }
    m_conversionState = m_conversion ? m_conversion->state() : Conversion::State::waitingToStart;
    refresh();
}

void FileViewButtons::refresh()
{
    // Stays in force for a conversion that is neither waiting nor finished, such as a running one.
    // The finished case also requires m_conversion, which buildOutputMenu dereferences.
    Content content = Content::nothing;
    if (m_file && m_conversionState == Conversion::State::finished && m_conversion)
        content = Content::outputMenu;
    else if (m_file && m_conversionState == Conversion::State::waitingToStart)
        content = Content::tools;
    // The tools differ by stitching; the output menu by the conversion.
    const bool same = content == m_content
                      && (content == Content::nothing || (content == Content::tools && m_builtStitching == stitches())
                          || (content == Content::outputMenu && m_output
                              && m_output->property("destination").toUrl() == m_conversion->destinationURL()));
    // A change of customizations that leaves isStitching as it was ends here while the tools are
    // shown, and the buttons stay. For the output menu it is the destination that must be
    // unchanged.
    if (same)
        return;
    m_content = content;
    rebuild();
}

void FileViewButtons::clear()
{
    m_toolObservations.cancel();
    for (QWidget* control : std::as_const(m_controls)) {
        // Hidden now but deleted later, because this can run inside a control's own signal.
        // "Prepare for Another Conversion" drops the conversion, which leads back here while the
        // menu's action is still being handled.
        control->hide();
        control->deleteLater();
    }
    m_controls.clear();
    m_builtTools.clear();
    // These pointers double as flags for what is built: refreshToolIcons, menuButton and refresh
    // test them, so none may outlast its control.
    m_crop = nullptr;
    m_trim = nullptr;
    m_actions = nullptr;
    m_output = nullptr;
    m_prepare = nullptr;
}

void FileViewButtons::rebuild()
{
    clear();
    if (m_content == Content::tools)
        buildTools();
    else if (m_content == Content::outputMenu)
        buildOutputMenu();
    for (QWidget* control : std::as_const(m_controls))
        m_layout->addWidget(control, 0, Qt::AlignVCenter);
    updateGeometry();
    // Emitted last, when controls() and tabStops() already give the new buttons.
    Q_EMIT controlsChanged();
}

// The order of this list is the order of the buttons. With both editors available, a video with
// two video tracks gets crop, trim, audio tracks, video tracks, subtitles and actions; in a
// stitching group it keeps trim, video tracks and actions.
QList<FileViewButtons::Tool> FileViewButtons::toolsFor(MediaFile& file, bool stitching)
{
    auto* picture = qobject_cast<PictureFile*>(&file);
    auto* video = qobject_cast<VideoFile*>(&file);
    auto* audio = qobject_cast<AudioFile*>(&file);
    QList<Tool> tools;
    if (picture)
        tools << Tool::colorReplacement;
    // Crop and trim only while the window has their editors.
    if ((video || picture) && !stitching && PresentationPages::exists(PresentationState::Kind::crop))
        tools << Tool::crop;
    if (audio && PresentationPages::exists(PresentationState::Kind::trim))
        tools << Tool::trim;
    if (video && !stitching)
        tools << Tool::audioTracks;
    if (video && video->videoTracks().size() >= 2)
        tools << Tool::videoTracks;
    if (video && !stitching)
        tools << Tool::subtitles;
    tools << Tool::actions;
    return tools;
}

void FileViewButtons::buildTools()
{
    MediaFile& file = *m_file;
    const bool stitching = stitches();
    m_builtStitching = stitching;
    m_builtTools = toolsFor(file, stitching);
    // Each case must append exactly one control, in this order: setFile later pairs m_builtTools
    // and m_controls by index.
    for (const Tool tool : std::as_const(m_builtTools)) {
        switch (tool) {
        case Tool::colorReplacement: {
            // The cast is dereferenced unchecked, here and in the cases below, because toolsFor
            // lists a tool only after the same cast has succeeded.
            auto* colorReplacement = new FileViewColorReplacementButton(*qobject_cast<PictureFile*>(&file), this);
            label(colorReplacement->button(), QStringLiteral("Color Replacement"));
            m_controls << colorReplacement;
            break;
        }
        case Tool::crop:
            m_crop = new FileViewToolButton(this);
            m_crop->setAccessibleName(localized(QStringLiteral("Crop")));
            HV::tooltip(m_crop, m_crop->accessibleName());
            connect(m_crop, &QToolButton::clicked, this, [this] { present(true); });
            m_controls << m_crop;
            break;
        case Tool::trim:
            m_trim = new FileViewToolButton(this);
            m_trim->setAccessibleName(localized(QStringLiteral("Trim")));
            HV::tooltip(m_trim, m_trim->accessibleName());
            connect(m_trim, &QToolButton::clicked, this, [this] { present(false); });
            m_controls << m_trim;
            break;
        case Tool::audioTracks: {
            auto* audioTracks = new FileViewAudioTracksButton(*qobject_cast<VideoFile*>(&file), this);
            label(audioTracks, QStringLiteral("Audio Tracks"));
            m_controls << audioTracks;
            break;
        }
        case Tool::videoTracks: {
            auto* videoTracks = new FileViewVideoTracksButton(*qobject_cast<VideoFile*>(&file), this);
            label(videoTracks, QStringLiteral("Video Tracks"));
            m_controls << videoTracks;
            break;
        }
        case Tool::subtitles: {
            auto* subtitles = new FileViewSubtitlesButton(*qobject_cast<VideoFile*>(&file), this);
            label(subtitles, QStringLiteral("Subtitles"));
            m_controls << subtitles;
            break;
        }
        case Tool::actions: {
            auto* actions = new FileViewActionsButton(file, this);
            label(actions, QStringLiteral("Actions"));
            m_actions = actions;
            m_controls << actions;
            break;
        }
        }
    }
    // The crop and trim buttons are created without a symbol and get their first one here.
    refreshToolIcons();
}

// The static casts rely on `control` having been built for `tool`, and the file casts on toolsFor
// having given the same list for the new file.
void FileViewButtons::rebindTool(Tool tool, QWidget* control, MediaFile& file)
{
    switch (tool) {
    case Tool::colorReplacement:
        static_cast<FileViewColorReplacementButton*>(control)->setFile(*qobject_cast<PictureFile*>(&file));
        return;
    case Tool::crop:
    case Tool::trim:
        // They act on this bar's file.
        return;
    case Tool::audioTracks:
        static_cast<FileViewAudioTracksButton*>(control)->setFile(*qobject_cast<VideoFile*>(&file));
        return;
    case Tool::videoTracks:
        static_cast<FileViewVideoTracksButton*>(control)->setFile(*qobject_cast<VideoFile*>(&file));
        return;
    case Tool::subtitles:
        static_cast<FileViewSubtitlesButton*>(control)->setFile(*qobject_cast<VideoFile*>(&file));
        return;
    case Tool::actions:
        static_cast<FileViewActionsButton*>(control)->setFile(file);
        return;
    }
}

void FileViewButtons::refreshToolIcons()
{
    if (!m_file)
        return;
    if (m_crop) {
        bool cropped = false;
        if (auto* video = qobject_cast<VideoFile*>(m_file.data()))
            cropped = video->crop().has_value();
        else if (auto* picture = qobject_cast<PictureFile*>(m_file.data()))
            cropped = picture->crop().has_value();
        m_crop->setSymbol(QStringLiteral("crop"), cropped);
    }
    if (m_trim) {
        auto* audio = qobject_cast<AudioFile*>(m_file.data());
        m_trim->setSymbol(QStringLiteral("timeline.selection"), audio && audio->timeRange().has_value());
    }
}

void FileViewButtons::present(bool crop)
{
    if (!m_file)
        return;
    // The bar opens no editor itself. It writes the wanted state, with the file, to the binding
    // found in the environment.
    const HV::Binding<PresentationState> state = HV::Environment::value(this, mainWindowPresentationStateKey);
    state.set(crop ? PresentationState::crop(m_file.data()) : PresentationState::trim(m_file.data()));
}

void FileViewButtons::buildOutputMenu()
{
    // Copied into the menu's actions, so they keep to this result even if m_conversion changes
    // while the menu is open.
    const QUrl destination = m_conversion->destinationURL();
    m_output = new QToolButton(this);
    m_output->setAutoRaise(true);
    m_output->setIcon(HV::symbolIcon(QStringLiteral("gear"), QColor(Qt::white)));
    m_output->setIconSize(QSize(16, 16));
    m_output->setPopupMode(QToolButton::InstantPopup);
    FileViewParts::setSymbolButtonStyle(m_output);
    m_output->setAccessibleName(localized(QStringLiteral("Actions")));
    HV::tooltip(m_output, m_output->accessibleName());
    // refresh compares this property with the conversion's destination to tell whether the menu
    // still fits.
    m_output->setProperty("destination", destination);

    auto* menu = new QMenu(m_output);
    QAction* open = menu->addAction(HV::symbolIcon(QStringLiteral("arrow.up.right.square")),
                                    localized(QStringLiteral("Open Converted File")));
    connect(open, &QAction::triggered, this, [this, destination] { HV::Environment::openURL(this, destination); });
    menu->addMenu(new OpenWithMenu(localized(QStringLiteral("Open Converted File With")), QStringLiteral("app"),
                                   destination, menu));
    menu->addSeparator();
    m_prepare = menu->addAction(HV::symbolIcon(QStringLiteral("arrow.trianglehead.clockwise")),
                                localized(QStringLiteral("Prepare for Another Conversion")));
    HV::setAlternateTitle(m_prepare, localized(QStringLiteral("Prepare All for Another Conversion")));
    HV::followAlternateTitles(menu);
    HV::trackAlternateKey(menu, &m_optionHeld);
    m_optionHeld = false;
    // The flag is read when the item is triggered, not when the menu is built, and chooses between
    // this file and its whole group.
    connect(m_prepare, &QAction::triggered, this, [this] { prepareForAnotherConversion(m_optionHeld); });
    m_output->setMenu(menu);
    m_controls << m_output;
}

void FileViewButtons::prepareForAnotherConversion(bool all)
{
    if (!m_file)
        return;
    const QPointer<MediaFile> file = m_file;
    ConversionGroup* group = groupOf(file);
    if (all) {
        if (!group)
            return;
        // Only conversions that have ended (failed ones too) go; the files
        // that wait, run, pause or write metadata keep theirs.
        const ConversionGroup::MediaFiles files = group->files();
        for (const std::shared_ptr<MediaFile>& each : files) {
            const std::shared_ptr<Conversion> conversion = each->conversion();
            // In a group with one finished, one running and one waiting file, just the first loses
            // its conversion.
            if (conversion && conversion->state() == Conversion::State::finished)
                each->setConversion(nullptr);
        }
        return;
    }
    if (group && group->customizations().isStitching) {
        // One conversion serves all files of a stitching group.
        const ConversionGroup::MediaFiles files = group->files();
        // Clearing one file alone would leave the others attached to the old conversion.
        for (const std::shared_ptr<MediaFile>& each : files)
            each->setConversion(nullptr);
        return;
    }
    // The change comes back through conversionChanged: followConversion then treats the file as
    // waiting, and the tools replace the gear menu.
    file->setConversion(nullptr);
}
