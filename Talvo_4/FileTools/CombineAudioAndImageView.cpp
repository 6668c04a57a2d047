/*
 * Combines an audio file with a picture, in a new conversion group whose preset turns the files
 * into video. The first showing opens a chooser for the missing half, and probe() recognises the
 * chosen file in a coroutine. The result goes to showProbeError(), which offers another choice, or
 * to showConfirmation(), whose page ends in combine(). m_baseKind decides what is asked for and
 * which files of the group are offered as well. m_base may vanish while the dialog is open and is
 * checked before use, while m_otherFile is shared and stays alive.
 */
#include "Talvo_4/FileTools/CombineAudioAndImageView.h"

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/Shared/ContentTypes.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/AudioToVideoPreset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCoreUI/Controls/CenteredProgressView.h"
#include "HVCoreUI/Windows/ChooserFolders.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"

#include "HVCoreUI/Controls/ToolbarItems.h"
#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromLatin1(key), HVBundle::main());
}

QString patterns(const QList<ContentType>& types)
{
    QStringList globs;
    for (const ContentType& type : types)
        globs.append(type.globPatterns());
    // Types can share a pattern: "*.a *.b" and "*.b" together give "*.a *.b".
    globs.removeDuplicates();
    return globs.join(QLatin1Char(' '));
}

// The casts accept subclasses too, and a kind other than audio is tested as a picture.
bool isOfKind(const MediaFile& file, CombineAudioAndImageView::BaseFile kind)
{
    if (kind == CombineAudioAndImageView::BaseFile::audio)
        return qobject_cast<const AudioFile*>(&file) != nullptr;
    return qobject_cast<const PictureFile*>(&file) != nullptr;
}

QFrame* section(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

CombineAudioAndImageView::CombineAudioAndImageView(MediaFile& file, QWidget* parent) : QDialog(parent), m_base(&file)
{
    // The kind is settled before the title and the chooser, which both depend on it.
    if (qobject_cast<AudioFile*>(&file))
        m_baseKind = BaseFile::audio;
    else if (qobject_cast<PictureFile*>(&file))
        m_baseKind = BaseFile::picture;
    else
        HVFatalError(QStringLiteral("Combining audio and a picture needs an audio file or a picture, not ")
                     + file.url().fileName());
    setWindowModality(Qt::WindowModal);
    // present() keeps no pointer to the dialog, so closing it has to delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_baseKind == BaseFile::audio ? text("Combine with Image Into Video...")
                                                 : text("Combine with Audio Into Video..."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    // Only the first page exists from the start; the second needs the recognised file and is added
    // by showConfirmation().
    m_pages->addWidget(makeSelectPage());
    layout->addWidget(m_pages);
}

CombineAudioAndImageView::~CombineAudioAndImageView() = default;

void CombineAudioAndImageView::present(QWidget* presenter, MediaFile& file)
{
    // The dialog is attached to the presenter's top-level window, so that the whole window is
    // blocked and not just one widget's parent.
    auto* dialog = new CombineAudioAndImageView(file, presenter ? presenter->window() : nullptr);
    dialog->open();
}

// Builds the page that stands behind the chooser. Spinner and error box share it and take turns:
// openChooser() shows the spinner and hides the box, showProbeError() does the reverse.
QWidget* CombineAudioAndImageView::makeSelectPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    m_spinner = new CenteredProgressView(CircularProgressView::ControlSize::extraLarge, static_cast<QWidget*>(nullptr), page);
    m_spinner->setFixedSize(256, 256);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);

    m_errorBox = new QWidget(page);
    auto* errorLayout = new QVBoxLayout(m_errorBox);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(m_errorBox);
    icon->setPixmap(QPixmap::fromImage(HV::symbolImage(QStringLiteral("exclamationmark.triangle.fill"),
                                                       palette().color(QPalette::WindowText), 32, devicePixelRatioF())));
    errorLayout->addWidget(icon, 0, Qt::AlignHCenter);
    m_errorLabel = new QLabel(m_errorBox);
    m_errorLabel->setObjectName(QStringLiteral("error"));
    // The description may contain a file name, which must not be read as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setMinimumWidth(320);
    errorLayout->addWidget(m_errorLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(text("Cancel"), m_errorBox);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* again = new QPushButton(text("Choose Again"), m_errorBox);
    again->setDefault(true);
    connect(again, &QPushButton::clicked, this, &CombineAudioAndImageView::chooseAgain);
    buttons->addWidget(again);
    errorLayout->addLayout(buttons);
    m_errorBox->hide();
    layout->addWidget(m_errorBox);
    return page;
}

void CombineAudioAndImageView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for example after being hidden; only the first time
    // opens the chooser unasked.
    if (m_choseOnce)
        return;
    m_choseOnce = true;
    // Deferred to the event loop, so the chooser opens over a dialog that has finished showing.
    // With the dialog as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, &CombineAudioAndImageView::openChooser);
}

void CombineAudioAndImageView::openChooser()
{
    // Keeps a second chooser from opening over one that is still there.
    if (m_chooser)
        return;
    // An audio base asks for a picture, a picture base for the audio.
    const bool wantsAudio = m_baseKind == BaseFile::picture;
    // Audio and pictures each have their own remembered folder. The handler below uses this
    // pointer later, so the key must outlive this call.
    const auto* folderKey = wantsAudio ? &TalvoSettings::combineAudioFolderKey() : &TalvoSettings::combineImageFolderKey();
    SettingsManager& store = TalvoSettings::application().store();
    auto* chooser = new QFileDialog(this, wantsAudio ? text("Select audio file:") : text("Select image file:"));
    chooser->setObjectName(wantsAudio ? audioChooserIdentifier() : imageChooserIdentifier());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowModality(Qt::WindowModal);
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setOption(QFileDialog::DontResolveSymlinks);
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    // Builds Qt's filter form, a name followed by patterns in brackets: "Audio" with "*.a *.b"
    // becomes "Audio (*.a *.b)".
    chooser->setNameFilter((wantsAudio ? text("Audio") : text("Images")) + QStringLiteral(" (")
                           + patterns(wantsAudio ? ContentTypes::audioTypes() : ContentTypes::imageTypes())
                           + QLatin1Char(')'));
    // The folder of the last file chosen, else the home folder.
    chooser->setDirectory(ChooserFolders::startFolder(chooser->objectName(), store.value(*folderKey)));
    connect(chooser, &QFileDialog::fileSelected, this, [this, wantsAudio, folderKey](const QString& path) {
        if (path.isEmpty())
            return;
        // Stored as soon as a file is chosen, so the folder is remembered even if the file turns
        // out to be unusable.
        TalvoSettings::application().store().setValue(*folderKey,
                                                       std::optional<QString>(QFileInfo(path).absolutePath()));
        // Letting go of the task does not stop the coroutine. It has its own copies of the
        // arguments and watches the dialog through the weak pointer.
        auto task = probe(QPointer<CombineAudioAndImageView>(this), QUrl::fromLocalFile(path), wantsAudio);
        Q_UNUSED(task);
    });
    // Closed without a file: the dialog goes and nothing is made.
    connect(chooser, &QFileDialog::rejected, this, [this] {
        // openChooser() hides the error box before showing the chooser, so cancelling a second
        // choice closes the dialog just as cancelling the first one does.
        if (!m_otherFile && m_errorBox->isHidden())
            reject();
    });
    m_chooser = chooser;
    m_spinner->show();
    m_errorBox->hide();
    chooser->open();
}

void CombineAudioAndImageView::chooseAgain()
{
    openChooser();
}

// Recognises the chosen file and reports back to the dialog. The parameters are taken by value
// because they must survive the wait, and `view` is not touched until the check after it, since
// the dialog may be closed in the meantime.
QCoro::Task<> CombineAudioAndImageView::probe(QPointer<CombineAudioAndImageView> view, QUrl url, bool wantsAudio)
{
    std::shared_ptr<MediaFile> file;
    QString failure;
    try {
        if (wantsAudio) {
            auto recognising = MediaFileFactory::mediaFile<AudioFile>(true, url);
            std::unique_ptr<AudioFile> audio = co_await recognising;
            // A video is never taken as the audio.
            if (qobject_cast<VideoFile*>(audio.get()))
                throw MediaFile::ProcessingError(MediaFile::ProcessingErrorType::fileTypeMismatch, url);
            // Both branches end in the same shared base pointer, so the code after them need not
            // know the kind.
            file = std::move(audio);
        } else {
            auto recognising = MediaFileFactory::mediaFile<PictureFile>(true, url);
            file = co_await recognising;
        }
    } catch (const HVError& error) {
        // This handler stands first so that the error's own description is preferred to what().
        failure = error.errorDescription();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // With the dialog gone there is nobody to tell, and the recognised file is released with the
    // coroutine.
    if (!view)
        co_return;
    // The file decides, not the text: an exception leaves it null.
    if (file)
        view->showConfirmation(std::move(file));
    else
        view->showProbeError(failure);
}

void CombineAudioAndImageView::showProbeError(const QString& description)
{
    HVLog([&] { return QStringLiteral("The file to combine with could not be used: ") + description; });
    m_spinner->hide();
    m_errorLabel->setText(description);
    m_errorBox->show();
}

// Turns the weak base pointer into a shared one. The group's own pointer has to be found for that,
// because a new shared pointer made from the raw address would be a second owner and delete the
// file twice. Gives null when the file has been destroyed.
std::shared_ptr<MediaFile> CombineAudioAndImageView::heldBaseFile() const
{
    if (!m_base)
        return nullptr;
    if (auto* group = qobject_cast<ConversionGroup*>(m_base->group())) {
        for (const std::shared_ptr<MediaFile>& file : group->files()) {
            if (file.get() == m_base.data())
                return file;
        }
    }
    // A file of no group: the new group takes a copy of it.
    return std::shared_ptr<MediaFile>(m_base->createCopy().release());
}

// Lists the other files of the base's group that are of the same kind, in the group's order. With
// base a.mp3 beside b.mp3 and c.png it gives b.mp3 alone. The list is made anew at each call,
// which combine() relies on.
QList<std::shared_ptr<MediaFile>> CombineAudioAndImageView::otherPotentialFiles() const
{
    QList<std::shared_ptr<MediaFile>> files;
    if (!m_base)
        return files;
    auto* group = qobject_cast<ConversionGroup*>(m_base->group());
    if (!group)
        return files;
    for (const std::shared_ptr<MediaFile>& file : group->files()) {
        if (file.get() != m_base.data() && isOfKind(*file, m_baseKind))
            files.append(file);
    }
    return files;
}

bool CombineAudioAndImageView::isConfirming() const
{
    // Page 0 is the selection; page 1 exists only after showConfirmation() has added it.
    return m_pages->count() > 1 && m_pages->currentIndex() == 1;
}

void CombineAudioAndImageView::showConfirmation(std::shared_ptr<MediaFile> other)
{
    // A result that comes when the confirmation is already up must not add another page, and
    // without the base file there is nothing to combine.
    if (isConfirming() || !m_base)
        return;
    // File and bitrate must be set before the page is made: its header names the file and its
    // slider starts from the bitrate.
    m_otherFile = std::move(other);
    m_bitrate = TalvoSettings::application().store().value(TalvoSettings::defaultAudioBitrateForCombineAudioAndImageKey());
    m_pages->addWidget(makeConfirmationPage());
    m_pages->setCurrentIndex(1);
    // The new page differs in size from the first, so the dialog is fitted to it.
    adjustSize();
}

// Builds the second page: the base file with its bitrate, the further files that can be combined
// in the same way, and the buttons. Needs m_base and m_otherFile to be set.
QWidget* CombineAudioAndImageView::makeConfirmationPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 12);
    layout->setSpacing(8);

    auto* header = new QLabel(Localized(QStringLiteral("Combine with '%@':"), QVariantList{m_otherFile->url().fileName()},
                                        HVBundle::main()),
                              page);
    header->setObjectName(QStringLiteral("header"));
    header->setTextFormat(Qt::PlainText);
    layout->addWidget(header);
    QFrame* first = section(page);
    auto* firstLayout = new QVBoxLayout(first);
    auto* baseLine = new QHBoxLayout;
    auto* baseName = new QLabel(m_base->url().fileName(), first);
    baseName->setObjectName(QStringLiteral("baseFile"));
    baseName->setTextFormat(Qt::PlainText);
    baseLine->addWidget(baseName);
    baseLine->addStretch(1);
    auto* check = new QLabel(first);
    check->setPixmap(HV::StandardImages::greenCheck().pixmap(16, 16));
    baseLine->addWidget(check);
    firstLayout->addLayout(baseLine);
    // The slider in this form is bound to m_bitrate itself, so combine() finds the current value
    // there without asking the control.
    auto* fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    (new IntegralSlider(text("Audio bitrate"), HV::Binding<qint64>::variable(&m_bitrate), 1, {32, 512}, first))
        ->addTo(fields);
    firstLayout->addLayout(fields);
    layout->addWidget(first);
    auto* footer = new QLabel(text("Bitrate is only used when re-encoding audio. AAC streams get copied without re-encoding."),
                              page);
    footer->setWordWrap(true);
    footer->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(footer);

    // Kept for as long as the page: row n of the list widget stands for m_listed.at(n). Sorting or
    // changing one without the other would combine the wrong files.
    m_listed = otherPotentialFiles();
    // Without further files the list widget is never made and m_otherFiles stays null, which the
    // methods using it check.
    if (!m_listed.isEmpty()) {
        auto* secondHeader = new QHBoxLayout;
        secondHeader->addWidget(new QLabel(text("Also combine with:"), page));
        secondHeader->addStretch(1);
        auto* select = new QToolButton(page);
        select->setText(text("Select"));
        select->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(select);
        connect(menu->addAction(text("Select All")), &QAction::triggered, this, &CombineAudioAndImageView::selectAll);
        connect(menu->addAction(text("Select None")), &QAction::triggered, this, &CombineAudioAndImageView::selectNone);
        select->setMenu(menu);
        secondHeader->addWidget(select);
        layout->addLayout(secondHeader);
        m_otherFiles = new QListWidget(page);
        m_otherFiles->setObjectName(QStringLiteral("otherFiles"));
        // Rows cannot be selected, so the check box is the only mark that counts.
        m_otherFiles->setSelectionMode(QAbstractItemView::NoSelection);
        for (const std::shared_ptr<MediaFile>& file : std::as_const(m_listed)) {
            auto* item = new QListWidgetItem(file->url().fileName(), m_otherFiles);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // An item shows a check box only once its state has been set.
            item->setCheckState(Qt::Unchecked);
        }
        // Room for at most six rows: 3 files give 3 * 24 + 8 = 80, while 10 files give 6 * 24 + 8
        // = 152 and the rest scroll.
        m_otherFiles->setMinimumHeight(std::min<int>(int(m_listed.size()), 6) * 24 + 8);
        layout->addWidget(m_otherFiles, 1);
    } else {
        // Takes up the free height in the list's place, so the toolbar stays at the bottom.
        layout->addStretch(1);
    }

    auto* toolbar = new SheetToolbar(page);
    toolbar->setCancellationItem(new CancelToolbarItem({}, toolbar));
    auto* confirm = new DoneToolbarItem([this] { combine(); }, {}, toolbar);
    m_combineButton = confirm->button();
    m_combineButton->setText(text("Combine"));
    toolbar->setConfirmationItem(confirm);
    layout->addWidget(toolbar);
    page->setMinimumWidth(480);
    return page;
}

void CombineAudioAndImageView::selectAll()
{
    if (!m_otherFiles)
        return;
    for (int row = 0; row < m_otherFiles->count(); ++row)
        m_otherFiles->item(row)->setCheckState(Qt::Checked);
}

void CombineAudioAndImageView::selectNone()
{
    if (!m_otherFiles)
        return;
    for (int row = 0; row < m_otherFiles->count(); ++row)
        m_otherFiles->item(row)->setCheckState(Qt::Unchecked);
}

// Collects the files, makes a new group for them with its own preset, takes them out of their old
// group and closes the dialog. The base is looked up afresh, since it may have been destroyed
// while the page was open; in that case nothing happens.
void CombineAudioAndImageView::combine()
{
    const std::shared_ptr<MediaFile> base = heldBaseFile();
    if (!base || !m_otherFile)
        return;
    // The base file first, then the switched-on files still listed, in
    // the group's order.
    ConversionGroup::MediaFiles files{base};
    // Read again because the group may have changed since the page was made. With rows b, c and d,
    // of which b and d are checked, and d removed meanwhile, only b joins the base.
    const QList<std::shared_ptr<MediaFile>> stillListed = otherPotentialFiles();
    // The first part of the condition skips the loop when the page has no list.
    for (int row = 0; m_otherFiles && row < m_otherFiles->count(); ++row) {
        if (m_otherFiles->item(row)->checkState() == Qt::Checked && stillListed.contains(m_listed.at(row)))
            files.append(m_listed.at(row));
    }
    // Noted before the intake runs, because the files are about to be put into another group.
    const QPointer<ConversionGroup> source = qobject_cast<ConversionGroup*>(base->group());

    // The group owns the preset made for it alone; the files are never
    // empty (the base file is one), so the group is made.
    const QPointer<AudioToVideoPreset> preset = new AudioToVideoPreset(m_otherFile, m_bitrate);
    IntakeRequest request;
    request.files = files;
    request.target = IntakeTarget::toNewGroup(preset->name(), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                              [preset](ConversionGroup& made) {
                                                  // Becoming the preset's parent makes the group its
                                                  // owner, so the two are destroyed together.
                                                  preset->setParent(&made);
                                                  made.setPreset(preset.data());
                                                  // The preset carries the one picture or audio file
                                                  // chosen here, so it is fixed for this group.
                                                  made.setPresetUserSelectionAllowed(false);
                                              });
    const QPointer<CombineAudioAndImageView> self(this);
    // Plain addresses for removeFiles(). They stay valid because `files` still shares ownership
    // after the request has been moved away.
    QList<const MediaFile*> moved;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(files))
        moved.append(file.get());
    FileProcessor::take(std::move(request));
    // The old group lets go only after the intake has been given the files. A base file without a
    // group leaves `source` null, and there is nothing to remove.
    if (source)
        source->removeFiles(moved);
    // Saved only when files are really combined; showConfirmation() reads it as the starting value
    // next time.
    TalvoSettings::application().store().setValue(TalvoSettings::defaultAudioBitrateForCombineAudioAndImageKey(),
                                                  m_bitrate);
    if (self)
        accept();
}
