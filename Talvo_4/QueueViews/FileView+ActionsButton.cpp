/*
 * Builds a file's gear menu and carries out its commands. The menu is put together anew each time
 * it is about to show, from the file's type and the groups present at that moment. Moves go
 * through heldFile(), which turns the button's pointer into the shared one the queue takes. The
 * tool commands hand the file to FileViewToolSheets, and the two that must read something first do
 * so in static coroutines holding a guarded pointer to the button. The file can be gone whenever a
 * command runs, so each one checks for it, and errors caught in the coroutines go to the error
 * manager.
 */
#include "Talvo_4/QueueViews/FileView+ActionsButton.h"

#include "Talvo_4/FileIntake/ChapterParser.h"
#include "Talvo_4/FileIntake/InvalidChapterFormatError.h"
#include "Talvo_4/QueueViews/FileView+ToolSheets.h"
#include "Talvo_4/QueueViews/FileView+UIParts.h"
#include "Talvo_4/Shared/ContentTypes.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HVBundle::main());
}

// Null for no file, and also for a file whose group is not a ConversionGroup.
ConversionGroup* groupOf(const MediaFile* file)
{
    return file ? qobject_cast<ConversionGroup*>(file->group()) : nullptr;
}

// The file dialog's filter of the chapter files' types.
QString chapterFileFilter()
{
    QStringList patterns;
    for (const ContentType& type : ContentTypes::chapters())
        patterns << type.globPatterns();
    // Two types may share a pattern, which should be listed once. The patterns *.a and *.b give
    // "Chapter Files (*.a *.b)".
    patterns.removeDuplicates();
    return localized(QStringLiteral("Chapter Files")) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
           + QLatin1Char(')');
}

} // namespace

FileViewActionsButton::FileViewActionsButton(MediaFile& file, QWidget* parent) : QToolButton(parent), m_file(&file)
{
    setAutoRaise(true);
    setIcon(HV::symbolIcon(QStringLiteral("gear"), QColor(Qt::white)));
    setIconSize(QSize(16, 16));
    setPopupMode(QToolButton::InstantPopup);
    FileViewParts::setSymbolButtonStyle(this);
    setFocusPolicy(Qt::TabFocus);
    m_menu = new QMenu(this);
    setMenu(m_menu);
    // Filling the menu this late keeps it current without watching the queue, the custom groups or
    // the file's chapters.
    connect(m_menu, &QMenu::aboutToShow, this, &FileViewActionsButton::rebuildMenu);
    HV::errorAlert(this, &m_errorManager);
}

FileViewActionsButton::~FileViewActionsButton() = default;

// Nothing else needs an update, as the menu is filled from m_file when it next opens.
void FileViewActionsButton::setFile(MediaFile& file)
{
    m_file = &file;
}

// Cuts the last extension only: "a.b.mkv" gives "a.b". A name without a dot, or with its only dot
// in front, such as ".hidden", is returned whole.
QString FileViewActionsButton::proposedGroupName(const MediaFile& file)
{
    const QString name = file.url().fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

void FileViewActionsButton::rebuildMenu()
{
    // Clearing comes before the check for a file, so a button whose file is gone shows an empty
    // menu and not the commands of the last time.
    m_menu->clear();
    if (!m_file)
        return;
    MediaFile* file = m_file.data();
    // The casts do not exclude each other: the audio block below asks for video again, to leave
    // out combining with an image for a file that already has a picture track type.
    auto* audio = qobject_cast<AudioFile*>(file);
    auto* video = qobject_cast<VideoFile*>(file);
    auto* picture = qobject_cast<PictureFile*>(file);
    auto* pdf = qobject_cast<PDFFile*>(file);

    connect(m_menu->addAction(HV::symbolIcon(QStringLiteral("square.grid.2x2")),
                              localized(QStringLiteral("Create New Group with File..."))),
            &QAction::triggered, this, &FileViewActionsButton::showNewGroupAlert);

    const QList<std::shared_ptr<ConversionGroup>> groups = ConversionQueue::shared().groups();
    // The file's own group is skipped below, so it takes two groups for the submenu to offer a
    // target.
    if (groups.size() >= 2) {
        QMenu* move = m_menu->addMenu(HV::symbolIcon(QStringLiteral("arrow.right")),
                                      localized(QStringLiteral("Move File to Group")));
        for (const std::shared_ptr<ConversionGroup>& group : groups) {
            if (group.get() == file->group())
                continue;
            // Held weakly because the group may leave the queue between the opening of the menu
            // and the choice. The menu should neither keep it alive nor use it once it is gone.
            const std::weak_ptr<ConversionGroup> target = group;
            connect(move->addAction(group->name()), &QAction::triggered, this, [this, target] {
                if (const std::shared_ptr<ConversionGroup> chosen = target.lock())
                    moveToGroup(*chosen);
            });
        }
    }
    CustomGroupRegistry& registry = CustomGroupRegistry::shared();
    if (!registry.customGroups().isEmpty()) {
        QMenu* move = m_menu->addMenu(HV::symbolIcon(QStringLiteral("squareshape.split.2x2")),
                                      localized(QStringLiteral("Move File to Custom Group")));
        for (CustomGroup* customGroup : registry.sortedGroups()) {
            // Custom groups come as plain pointers, so a guarded one does here what the weak
            // pointer does above.
            const QPointer<CustomGroup> target(customGroup);
            connect(move->addAction(customGroup->name()), &QAction::triggered, this, [this, target] {
                if (target)
                    moveToCustomGroup(*target);
            });
        }
    }

    if (audio) {
        m_menu->addSeparator();
        connect(m_menu->addAction(HV::symbolIcon(QStringLiteral("scissors")), localized(QStringLiteral("Split..."))),
                &QAction::triggered, this, &FileViewActionsButton::split);
        // Offered only if the file has chapters; the other two ways of splitting bring their own
        // segments.
        if (!audio->chapters().isEmpty())
            connect(m_menu->addAction(HV::symbolIcon(QStringLiteral("bookmark")),
                                      localized(QStringLiteral("Split Using Chapters"))),
                    &QAction::triggered, this, &FileViewActionsButton::splitUsingChapters);
        connect(m_menu->addAction(HV::symbolIcon(QStringLiteral("arrow.trianglehead.branch")),
                                  localized(QStringLiteral("Split Using External File..."))),
                &QAction::triggered, this, &FileViewActionsButton::selectChapterFile);
        m_menu->addSeparator();
        connect(m_menu->addAction(HV::symbolIcon(QStringLiteral("square.and.arrow.up")),
                                  localized(QStringLiteral("Export Tracks..."))),
                &QAction::triggered, this, &FileViewActionsButton::exportTracks);
        if (!video)
            connect(m_menu->addAction(HV::symbolIcon(QStringLiteral("film")),
                                      localized(QStringLiteral("Combine with Image Into Video..."))),
                    &QAction::triggered, this, &FileViewActionsButton::combine);
    }
    if (picture) {
        m_menu->addSeparator();
        connect(m_menu->addAction(HV::symbolIcon(QStringLiteral("film")),
                                  localized(QStringLiteral("Combine with Audio Into Video..."))),
                &QAction::triggered, this, &FileViewActionsButton::combine);
    }
    // The page entries an export of pages put into the queue carry payload
    // data; only the PDF as the user added it is offered.
    if (pdf && pdf->additionalPayloadData.isEmpty()) {
        m_menu->addSeparator();
        connect(m_menu->addAction(HV::symbolIcon(QStringLiteral("photo")),
                                  localized(QStringLiteral("Export Pages as Images..."))),
                &QAction::triggered, this, &FileViewActionsButton::exportPDFPages);
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(HV::symbolIcon(QStringLiteral("tag")), localized(QStringLiteral("Edit Metadata..."))),
            &QAction::triggered, this, &FileViewActionsButton::editMetadata);
    m_menu->addSeparator();
    QAction* remove = m_menu->addAction(HV::symbolIcon(QStringLiteral("trash")),
                                        localized(QStringLiteral("Remove Original When Done")));
    remove->setCheckable(true);
    remove->setChecked(file->removeOriginalAfterConversion());
    // Connected after the check mark is set, so that building the menu does not write the value
    // back to the file.
    connect(remove, &QAction::toggled, this, [this](bool checked) {
        if (m_file)
            m_file->setRemoveOriginalAfterConversion(checked);
    });
}

// Searches the file's group for the entry with the same address and returns its shared pointer.
// Null means that the file is gone, has no conversion group or is no longer in the group's list;
// the callers then do nothing. The returned pointer also keeps the file alive while it is moved
// between groups.
std::shared_ptr<MediaFile> FileViewActionsButton::heldFile() const
{
    ConversionGroup* group = groupOf(m_file);
    if (!group)
        return nullptr;
    for (const std::shared_ptr<MediaFile>& candidate : group->files()) {
        if (candidate.get() == m_file.data())
            return candidate;
    }
    return nullptr;
}

// The suffix carries its own leading dot, as it is appended directly to the application's name.
void FileViewActionsButton::reportUsage(const QString& suffix) const
{
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + suffix);
}

void FileViewActionsButton::showNewGroupAlert()
{
    // One alert at a time: a second one would take over the members for the name field and the
    // Create button while the first still uses them.
    if (!m_file || m_newGroupAlert)
        return;
    auto* alert = new QDialog(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setWindowTitle(localized(QStringLiteral("Enter new group name:")));
    auto* layout = new QVBoxLayout(alert);
    auto* title = new QLabel(localized(QStringLiteral("Enter new group name:")), alert);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    m_newGroupName = new QLineEdit(proposedGroupName(*m_file), alert);
    m_newGroupName->setPlaceholderText(localized(QStringLiteral("Group Name")));
    m_newGroupName->setMinimumWidth(260);
    layout->addWidget(m_newGroupName);
    auto* buttons = new QDialogButtonBox(alert);
    buttons->addButton(new CancelButton({}, buttons), QDialogButtonBox::RejectRole);
    m_createButton = buttons->addButton(localized(QStringLiteral("Create")), QDialogButtonBox::AcceptRole);
    m_createButton->setDefault(true);
    layout->addWidget(buttons);
    // Checks both pointers because it runs on each change of the text. An empty name disables
    // Create.
    const auto refresh = [this] {
        if (m_createButton && m_newGroupName)
            m_createButton->setEnabled(!m_newGroupName->text().isEmpty());
    };
    connect(m_newGroupName, &QLineEdit::textChanged, alert, refresh);
    // The proposed name was set before the connection, so the button's first state has to be
    // worked out here.
    refresh();
    // Create is handled by its own click and not by the box's accepted signal, so that an empty
    // name can leave the alert open. With the alert as context, the connection ends with it.
    connect(m_createButton, &QPushButton::clicked, alert, [this, alert] {
        // Return reaches the default button even while it is disabled.
        if (!m_newGroupName || m_newGroupName->text().isEmpty())
            return;
        // Copied first, because accept() closes the alert and so leads to the deletion of the name
        // field. The move comes last, when the alert is already out of the way.
        const QString name = m_newGroupName->text();
        alert->accept();
        createGroupWithFile(name);
    });
    connect(buttons, &QDialogButtonBox::rejected, alert, &QDialog::reject);
    m_newGroupAlert = alert;
    alert->open();
}

void FileViewActionsButton::createGroupWithFile(const QString& name)
{
    const std::shared_ptr<MediaFile> file = heldFile();
    if (!file)
        return;
    ConversionQueue::shared().move({file}, IntakeTarget::toNewGroup(name));
}

void FileViewActionsButton::moveToGroup(ConversionGroup& group)
{
    const std::shared_ptr<MediaFile> file = heldFile();
    if (!file)
        return;
    // The target needs the queue's own shared pointer, which is looked up by address. A group that
    // is no longer in the queue matches nothing, and the file stays where it is.
    for (const std::shared_ptr<ConversionGroup>& queued : ConversionQueue::shared().groups()) {
        if (queued.get() == &group)
            ConversionQueue::shared().move({file}, IntakeTarget::toGroup(queued));
    }
}

void FileViewActionsButton::moveToCustomGroup(CustomGroup& customGroup)
{
    const std::shared_ptr<MediaFile> file = heldFile();
    if (!file)
        return;
    ConversionQueue::shared().move({file}, IntakeTarget::toCustomGroup(customGroup));
}

void FileViewActionsButton::split()
{
    auto* audio = qobject_cast<AudioFile*>(m_file.data());
    if (!audio)
        return;
    // One segment over the whole file.
    ChapterFile chapters(audio->url(), {Chapter(std::nullopt, 0, localized(QStringLiteral("New Segment")), {})});
    FileViewToolSheets::openSplitEditor(this, *audio, std::move(chapters));
}

void FileViewActionsButton::splitUsingChapters()
{
    // The chapters are taken from the file when the command is chosen, not when the menu was
    // built.
    if (auto* audio = qobject_cast<AudioFile*>(m_file.data()))
        FileViewToolSheets::openSplitEditor(this, *audio, ChapterFile::fromFile(*audio));
}

void FileViewActionsButton::selectChapterFile()
{
    // Does nothing while an earlier dialog is still there, or when there is no file to take the
    // starting folder from.
    if (!m_file || m_importer)
        return;
    auto* importer = new QFileDialog(this, localized(QStringLiteral("Split Using External File...")));
    importer->setAttribute(Qt::WA_DeleteOnClose);
    importer->setWindowModality(Qt::WindowModal);
    importer->setOption(QFileDialog::DontUseNativeDialog);
    importer->setFileMode(QFileDialog::ExistingFile);
    importer->setAcceptMode(QFileDialog::AcceptOpen);
    importer->setNameFilter(chapterFileFilter());
    // Starts in the folder of the media file.
    importer->setDirectory(QFileInfo(m_file->url().toLocalFile()).absolutePath());
    connect(importer, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (path.isEmpty())
            return;
        auto task = openChapterFile(QPointer<FileViewActionsButton>(this), QUrl::fromLocalFile(path));
        // The coroutine goes on without the task object, and holds the button through a guarded
        // pointer only.
        Q_UNUSED(task);
    });
    m_importer = importer;
    importer->open();
}

// Finds a parser for the chosen file, parses it and opens the split editor with the result.
// Everything runs inside the try block, so a file that no parser can be found for, a parse error
// and an empty result all end in the same alert.
QCoro::Task<> FileViewActionsButton::openChapterFile(QPointer<FileViewActionsButton> button, QUrl url)
{
    try {
        auto parsing = ChapterFile::parser(url);
        const std::unique_ptr<ChapterParser> parser = co_await parsing;
        // The button may have been destroyed while the parser was being found, so it is checked
        // before anything is read through it.
        if (!button)
            co_return;
        const QList<ChapterFile> files = parser->parseFiles();
        auto* audio = qobject_cast<AudioFile*>(button->m_file.data());
        if (!audio)
            co_return;
        // A chapter file that yields nothing opens no editor on nothing.
        if (files.isEmpty())
            throw InvalidChapterFormatError();
        // A parser can return several chapter files; the editor gets the first.
        FileViewToolSheets::openSplitEditor(button, *audio, files.first());
    } catch (...) {
        if (button)
            button->m_errorManager.registerError(std::current_exception());
    }
}

void FileViewActionsButton::exportTracks()
{
    // Counts the choice of the command, whatever comes of it.
    reportUsage(QStringLiteral(".usage.export.tracks"));
    if (auto* audio = qobject_cast<AudioFile*>(m_file.data()))
        FileViewToolSheets::openTrackExport(this, *audio);
}

// Serves both menu entries, an audio file looking for an image and a picture looking for audio,
// and therefore passes the file on without a cast.
void FileViewActionsButton::combine()
{
    reportUsage(QStringLiteral(".usage.combined.audio.video"));
    if (m_file)
        FileViewToolSheets::openCombineAudioAndImage(this, *m_file);
}

void FileViewActionsButton::exportPDFPages()
{
    reportUsage(QStringLiteral(".usage.pdf.export.pages.as.images"));
    if (auto* pdf = qobject_cast<PDFFile*>(m_file.data()))
        FileViewToolSheets::openPDFPagesExport(this, *pdf);
}

void FileViewActionsButton::editMetadata()
{
    if (!m_file)
        return;
    // Metadata the user edited before opens as it is; otherwise the file
    // is read again each time.
    if (const std::shared_ptr<Metadata> edited = m_file->metadata()) {
        FileViewToolSheets::openMetadataEditor(this, *m_file, *edited);
        return;
    }
    // Reading can take a while, so it runs as a coroutine and the editor opens when it is done.
    auto task = readAndEditMetadata(QPointer<FileViewActionsButton>(this));
    Q_UNUSED(task);
}

QCoro::Task<> FileViewActionsButton::readAndEditMetadata(QPointer<FileViewActionsButton> button)
{
    // The coroutine starts within the call, so this check runs before any wait.
    if (!button || !button->m_file)
        co_return;
    try {
        const QUrl url = button->m_file->url();
        auto reading = MetadataManager::shared().readMetadata(url);
        Metadata metadata = co_await reading;
        // Checked again because the button or its file may have gone during the reading; the
        // metadata is then dropped.
        if (button && button->m_file)
            FileViewToolSheets::openMetadataEditor(button, *button->m_file, std::move(metadata));
    } catch (...) {
        // Without the button there is no error manager left to show the failure, so it is let go.
        if (button)
            button->m_errorManager.registerError(std::current_exception());
    }
}
