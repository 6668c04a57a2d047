/*
 * Shows a dialog for choosing pages of a PDF and queues each chosen page as its own image
 * conversion. The model holds the set of checked pages and draws thumbnails on demand; the dialog
 * listens to its selection signal to update the count and the Done button. Done runs
 * createPageFiles, which makes one copy of the PDF per page, creates the folder if wanted, saves
 * the settings and hands the copies over as a new group. Pages count from 1 in the selection and
 * the names, but from 0 in thumbnail requests and the copies' payload.
 */
#include "Talvo_4/FileTools/ExportPDFPagesView.h"

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/PresetPicker.h"

#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Presets/ImagePreset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "TalvoUIKit/Editors/IntegralSlider.h"

#include "TalvoKit/Values/FileOperationError.h"

#include "HVCoreUI/Controls/ToolbarItems.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

// The key is read as Latin-1, so a text with characters outside it, such as curly quotes, has to
// go to Localized directly.
QString text(const char* key)
{
    return Localized(QString::fromLatin1(key), HVBundle::main());
}

// Has the same side as a framed preview, so a row keeps its size when the real page replaces it.
QImage placeholderImage()
{
    const int side = ExportPDFPagesPageModel::previewSide;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before painting; the corners
    // outside the rounded shape stay transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), 8, 8);
    QColor gray(Qt::gray);
    gray.setAlphaF(0.5);
    painter.fillPath(path, gray);
    return image;
}

// The thumbnail scaled to fit the preview frame, centred in it.
QImage framed(const QImage& thumbnail)
{
    const int side = ExportPDFPagesPageModel::previewSide;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The longer edge fills the frame and the shorter one is centred: with a side of 64, a 300 by
    // 600 thumbnail becomes 32 by 64 and starts 16 from the left.
    const QImage scaled = thumbnail.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QRect page((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled.width(), scaled.height());
    QPainter painter(&image);
    // The page is drawn on paper: its own background is transparent.
    painter.fillRect(page, Qt::white);
    painter.drawImage(page.topLeft(), scaled);
    // A thin edge keeps a white page apart from the list's white.
    painter.setPen(QColor(0, 0, 0, 60));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced to keep the edge on the page.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    return image;
}

QSet<int> allPages(int count)
{
    QSet<int> pages;
    for (int page = 1; page <= count; ++page)
        pages.insert(page);
    return pages;
}

// Only the last suffix is cut: "report.v2.pdf" gives "report.v2".
QString baseName(const PDFFile& file)
{
    return QFileInfo(file.url().fileName()).completeBaseName();
}

} // namespace

// A negative page count is taken as 0, and every page starts out selected. m_selectedPages is
// computed from m_numberOfPages, so the class must declare the count first.
ExportPDFPagesPageModel::ExportPDFPagesPageModel(PDFFile& file, QObject* parent)
    : QAbstractListModel(parent), m_file(&file), m_numberOfPages(std::max(0, file.numberOfPages())),
      m_selectedPages(allPages(m_numberOfPages)), m_placeholder(placeholderImage())
{
}

// Pads with zeros to the digits of the count, up to three: page 7 is "7" of 9, "07" of 12 and
// "007" of 120. The width is a minimum, so page 1000 is still written in full.
QString ExportPDFPagesPageModel::formattedPageNumber(int page, int count)
{
    const int width = count >= 100 ? 3 : count >= 10 ? 2 : 1;
    return QStringLiteral("%1").arg(page, width, 10, QLatin1Char('0'));
}

int ExportPDFPagesPageModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows exist only under the invalid root index, and no row has children.
    return parent.isValid() ? 0 : m_numberOfPages;
}

QVariant ExportPDFPagesPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_numberOfPages)
        return {};
    const int page = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return formattedPageNumber(page, m_numberOfPages);
    case Qt::CheckStateRole:
        return m_selectedPages.contains(page) ? Qt::Checked : Qt::Unchecked;
    // Returns the cached preview, or asks for one and returns the placeholder meanwhile. The
    // dataChanged sent by loadPreview brings the view back here to pick up the finished image.
    case Qt::DecorationRole:
        if (const auto preview = m_previews.constFind(page); preview != m_previews.cend())
            return *preview;
        // Only the rows in view ask; each draws its page once.
        loadPreview(page);
        return m_placeholder;
    default:
        return {};
    }
}

// Changes a copy of the set and passes it to setSelectedPages, so a single click sends the same
// signals as the menu commands.
bool ExportPDFPagesPageModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    QSet<int> pages = m_selectedPages;
    if (value.toInt() == Qt::Checked)
        pages.insert(index.row() + 1);
    else
        pages.remove(index.row() + 1);
    setSelectedPages(std::move(pages));
    return true;
}

Qt::ItemFlags ExportPDFPagesPageModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Items are not selectable; the check marks alone say which pages are exported.
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

// Every change of the selection goes through here. An equal set sends nothing; otherwise all rows
// are told to redraw their check marks, and then the dialog is told to refresh.
void ExportPDFPagesPageModel::setSelectedPages(QSet<int> pages)
{
    if (pages == m_selectedPages)
        return;
    m_selectedPages = std::move(pages);
    // With no pages there is no last row, and index(-1) would be invalid.
    if (m_numberOfPages > 0)
        Q_EMIT dataChanged(index(0), index(m_numberOfPages - 1), {Qt::CheckStateRole});
    Q_EMIT selectedPagesChanged();
}

void ExportPDFPagesPageModel::selectAll()
{
    setSelectedPages(allPages(m_numberOfPages));
}

void ExportPDFPagesPageModel::selectNone()
{
    setSelectedPages({});
}

// Walks all pages from 1 to the count, so with 4 pages and {1, 3} checked the result is {2, 4}.
void ExportPDFPagesPageModel::invertSelection()
{
    QSet<int> inverted;
    for (int page = 1; page <= m_numberOfPages; ++page) {
        if (!m_selectedPages.contains(page))
            inverted.insert(page);
    }
    setSelectedPages(std::move(inverted));
}

// Called from the const data(), hence const itself. The page is marked as requested before the
// work is queued, so repeated paints do not queue it again; a page that yields no thumbnail is not
// retried and keeps the placeholder.
void ExportPDFPagesPageModel::loadPreview(int page) const
{
    if (m_requested.contains(page))
        return;
    m_requested.insert(page);
    // On a later turn: the document is drawn on the main thread, one page
    // a turn, so painting the list never waits for it.
    auto* self = const_cast<ExportPDFPagesPageModel*>(this);
    // The model is the timer's context object, so a pending call is dropped if the model is
    // destroyed first.
    QTimer::singleShot(0, self, [self, page] {
        if (!self->m_file)
            return;
        const std::optional<QImage> thumbnail = self->m_file->thumbnailForPage(page - 1);
        if (!thumbnail)
            return;
        // Stored before the signal, since the view may ask for the decoration again while the
        // signal is being delivered.
        self->m_previews.insert(page, framed(*thumbnail));
        const QModelIndex changed = self->index(page - 1);
        Q_EMIT self->dataChanged(changed, changed, {Qt::DecorationRole});
    });
}

ExportPDFPagesView::ExportPDFPagesView(PDFFile& file, QWidget* parent) : QDialog(parent), m_file(&file)
{
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text("Export Pages as Images"));
    const TalvoSettings settings = TalvoSettings::application();
    m_createFolder = settings.store().value(TalvoSettings::pdfPageExportCreateFolderKey());
    // The stored percentage may lie outside the slider's range, so it is clamped to the same
    // limits: 900 becomes 500 and 5 becomes 10.
    m_magnification = std::clamp<qint64>(settings.store().value(TalvoSettings::pdfPageExportMagnificationKey()), 10, 500);
    m_preset = initialPreset(settings.store().value(TalvoSettings::pdfPageExportPresetIdentifierKey()));
    m_pages = new ExportPDFPagesPageModel(file, this);
    m_errorManager = new ErrorManager(this);
    HV::errorAlert(this, m_errorManager);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(10);

    auto* form = new QFrame(this);
    form->setFrameShape(QFrame::StyledPanel);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(12, 10, 12, 10);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    auto* title = new QLabel(text("Export Pages as Images"), form);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    titleLine->addWidget(title);
    titleLine->addWidget(new QLabel(QStringLiteral("\u2013"), form));
    auto* fileName = new QLabel(file.url().fileName(), form);
    fileName->setObjectName(QStringLiteral("fileName"));
    // A label would otherwise guess the format, and a file name that looks like markup would be
    // shown as rich text.
    fileName->setTextFormat(Qt::PlainText);
    titleLine->addWidget(fileName);
    titleLine->addStretch(1);
    formLayout->addLayout(titleLine);
    m_selectionLabel = new QLabel(form);
    m_selectionLabel->setObjectName(QStringLiteral("selection"));
    QFont subheadline = m_selectionLabel->font();
    subheadline.setPointSizeF(subheadline.pointSizeF() * 0.9);
    m_selectionLabel->setFont(subheadline);
    formLayout->addWidget(m_selectionLabel);

    auto* fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The picker writes through setPreset rather than to the member, so that the Done button is
    // checked again. Its filter offers only image presets.
    auto* picker = new PresetPicker(
        HV::Binding<Preset*>([this] { return m_preset.data(); }, [this](Preset* const& preset) { setPreset(preset); }),
        MediaFile::FileType::picture, [](const Preset& preset) { return qobject_cast<const NSImagePreset*>(&preset) != nullptr; },
        form);
    picker->setObjectName(QStringLiteral("presetPicker"));
    fields->addRow(text("Preset"), picker);
    formLayout->addLayout(fields);
    auto* magnification = new QHBoxLayout;
    // Bound straight to the member: Done does not depend on the magnification, so no refresh is
    // needed when it changes.
    magnification->addWidget(new IntegralSlider(text("Magnification"), HV::Binding<qint64>::variable(&m_magnification), 1,
                                                {10, 500}, form),
                             1);
    magnification->addWidget(new QLabel(QStringLiteral("%"), form));
    formLayout->addLayout(magnification);
    m_createFolderSwitch = new QCheckBox(text("Create Folder"), form);
    m_createFolderSwitch->setChecked(m_createFolder);
    connect(m_createFolderSwitch, &QCheckBox::toggled, this, [this](bool on) { m_createFolder = on; });
    formLayout->addWidget(m_createFolderSwitch);
    layout->addWidget(form);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("pages"));
    m_list->setModel(m_pages);
    m_list->setIconSize(QSize(ExportPDFPagesPageModel::previewSide, ExportPDFPagesPageModel::previewSide));
    // The view measures one item and uses that size for all, which suits previews and placeholders
    // of equal side.
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(4);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMinimumSize(600, 300);
    layout->addWidget(m_list, 1);

    auto* toolbar = new QHBoxLayout;
    m_selectButton = new QToolButton(this);
    m_selectButton->setText(text("Select"));
    m_selectButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_selectButton);
    // The actions act on the model, and the dialog hears of the result through
    // selectedPagesChanged.
    connect(menu->addAction(text("Select None")), &QAction::triggered, m_pages, &ExportPDFPagesPageModel::selectNone);
    connect(menu->addAction(text("Select All")), &QAction::triggered, m_pages, &ExportPDFPagesPageModel::selectAll);
    connect(menu->addAction(text("Invert Selection")), &QAction::triggered, m_pages,
            &ExportPDFPagesPageModel::invertSelection);
    m_selectButton->setMenu(menu);
    toolbar->addWidget(m_selectButton);
    toolbar->addStretch(1);
    auto* sheetToolbar = new SheetToolbar(this);
    sheetToolbar->setCancellationItem(new CancelToolbarItem({}, sheetToolbar));
    // Done needs a preset and at least one page. The condition reads both when revalidate is
    // called, so setPreset and refreshSelection each have to call it.
    m_done = new DoneToolbarItem([this] { createPageFiles(); },
                                 [this] { return m_preset && !m_pages->selectedPages().isEmpty(); }, sheetToolbar);
    sheetToolbar->setConfirmationItem(m_done);
    toolbar->addWidget(sheetToolbar);
    layout->addLayout(toolbar);

    connect(m_pages, &ExportPDFPagesPageModel::selectedPagesChanged, this, &ExportPDFPagesView::refreshSelection);
    // The model's starting selection sent no signal to this dialog, so the label and the button
    // are set once by hand. This needs m_done, so it comes after the toolbar.
    refreshSelection();
    resize(660, 640);
}

ExportPDFPagesView::~ExportPDFPagesView() = default;

// Returns at once, as open() does not wait for an answer. The sheet deletes itself on closing, so
// no one keeps the pointer.
void ExportPDFPagesView::present(QWidget* presenter, PDFFile& file)
{
    auto* sheet = new ExportPDFPagesView(file, presenter ? presenter->window() : nullptr);
    sheet->open();
}

// Tries the stored identifier first, then the default picture preset if it is an image preset,
// then the first image preset available. With none of these the result is null, and Done stays
// disabled until a preset is picked.
Preset* ExportPDFPagesView::initialPreset(const std::optional<QString>& storedIdentifier)
{
    const PresetRegistry& registry = PresetRegistry::shared();
    if (storedIdentifier) {
        for (Preset* preset : registry.availablePresets()) {
            if (preset->id() == *storedIdentifier)
                return preset;
        }
    }
    Preset* standard = registry.defaultPreset(MediaFile::FileType::picture);
    if (qobject_cast<NSImagePreset*>(standard))
        return standard;
    for (Preset* preset : registry.availablePresets(MediaFile::FileType::picture)) {
        if (qobject_cast<NSImagePreset*>(preset))
            return preset;
    }
    return nullptr;
}

// Builds the copies without touching the disk: a folder is only named here, and createPageFiles
// makes it later.
QList<std::shared_ptr<PDFFile>> ExportPDFPagesView::pageFiles(const PDFFile& file, const QSet<int>& pages,
                                                             qint64 magnification, bool createFolder)
{
    const QString name = baseName(file);
    QList<int> indexes;
    for (int page : pages)
        indexes.append(page - 1);
    // A QSet has no defined order; sorting puts the files into the group in page order.
    std::sort(indexes.begin(), indexes.end());
    std::optional<QUrl> folder;
    // A fixed destination wins over the source's folder. For "Report.pdf" the result is a "Report"
    // folder in one or the other; if neither setting applies, no folder is named, even though one
    // was asked for.
    if (createFolder) {
        const TalvoKitSettings kit = TalvoKitSettings::kit();
        if (const std::optional<QUrl> fixed = kit.fixedDestinationURL())
            folder = QUrl::fromLocalFile(QDir(fixed->toLocalFile()).filePath(name));
        else if (kit.saveFilesToSourceFolder())
            folder = QUrl::fromLocalFile(QFileInfo(file.url().toLocalFile()).dir().filePath(name));
    }
    QList<std::shared_ptr<PDFFile>> files;
    for (int index : std::as_const(indexes)) {
        // createCopy returns the base type, so the cast relies on a copy of a PDFFile being a
        // PDFFile. The released pointer passes straight to the shared pointer, which then owns it.
        std::unique_ptr<MediaFile> made = file.createCopy();
        std::shared_ptr<PDFFile> copy(static_cast<PDFFile*>(made.release()));
        copy->additionalPayloadData.insert(ImagePayloadKeys::pdfPage, index);
        // The percentage becomes a factor: 150 is stored as 1.5.
        copy->additionalPayloadData.insert(ImagePayloadKeys::pdfMagnification, double(magnification) / 100.0);
        // Page index 2 of "Report" is named "Report - 03". Two digits are a minimum, so index 119
        // gives "Report - 120". A document with a single page keeps its plain name.
        if (file.numberOfPages() != 1)
            copy->setCustomName(name + QStringLiteral(" - ") + QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')));
        else
            copy->setCustomName(name);
        if (folder)
            copy->setCustomDestinationURL(folder);
        files.append(copy);
    }
    return files;
}

// Tries "Report", then "Report 2", "Report 3" and so on. Calling mkdir directly, without first
// looking whether the name is free, means that a returned folder was created by this call even if
// another program works in the same place.
std::optional<QString> ExportPDFPagesView::makeFolder(const QString& path, QString* failure)
{
    for (int counter = 1;; ++counter) {
        const QString candidate = counter == 1 ? path : path + QLatin1Char(' ') + QString::number(counter);
        // mkdir creates only the last part of the path, so a missing parent ends the search with
        // an error instead of moving on to the next number.
        if (::mkdir(QFile::encodeName(candidate).constData(), 0777) == 0)
            return candidate;
        // Saved at once, because later library calls may overwrite errno.
        const int error = errno;
        // Whatever stands there (a folder of an earlier export, a file)
        // stays; the next name is tried.
        if (error != EEXIST || counter == 10000) {
            if (failure)
                *failure = QString::fromLocal8Bit(std::strerror(error));
            return std::nullopt;
        }
    }
}

// The picker that holds this setter is built before the Done item, hence the check.
void ExportPDFPagesView::setPreset(Preset* preset)
{
    m_preset = preset;
    if (m_done)
        m_done->revalidate();
}

void ExportPDFPagesView::refreshSelection()
{
    // The numbers are passed as 64-bit integers to match the %li places in the text.
    m_selectionLabel->setText(Localized(QStringLiteral("Selected %li/%li pages"),
                                        QVariantList{qlonglong(m_pages->selectedPages().size()),
                                                     qlonglong(m_pages->numberOfPages())},
                                        HVBundle::main()));
    m_done->revalidate();
}

// The steps run so that a failure leaves nothing half done: the folder comes first, and if it
// cannot be made the dialog stays open with the error, with no settings saved and nothing queued.
void ExportPDFPagesView::createPageFiles()
{
    if (!m_file || !m_preset || m_pages->selectedPages().isEmpty())
        return;
    const QList<std::shared_ptr<PDFFile>> files =
        pageFiles(*m_file, m_pages->selectedPages(), m_magnification, m_createFolder);
    // pageFiles gives every copy the same folder, so the first copy speaks for all.
    if (const std::optional<QUrl> wanted = files.isEmpty() ? std::nullopt : files.first()->customDestinationURL()) {
        const QString path = wanted->toLocalFile();
        QString failure;
        const std::optional<QString> folder = makeFolder(path, &failure);
        if (!folder) {
            const QFileInfo info(path);
            m_errorManager->registerError(FileOperationError(
                Localized(QStringLiteral("The folder “%@” cannot be created in %@."),
                          QVariantList{info.fileName(), info.absolutePath()}, HVBundle::main()),
                path, failure));
            return;
        }
        // The folder made can differ from the one wanted, for example "Report 2", so every copy is
        // pointed at the actual one.
        for (const std::shared_ptr<PDFFile>& file : files)
            file->setCustomDestinationURL(QUrl::fromLocalFile(*folder));
    }

    SettingsManager& store = TalvoSettings::application().store();
    // The next dialog starts from these values. The identifier is wrapped in an optional, the form
    // in which initialPreset takes it.
    store.setValue(TalvoSettings::pdfPageExportPresetIdentifierKey(), std::optional<QString>(m_preset->id()));
    store.setValue(TalvoSettings::pdfPageExportCreateFolderKey(), m_createFolder);
    store.setValue(TalvoSettings::pdfPageExportMagnificationKey(), m_magnification);

    IntakeRequest request;
    for (const std::shared_ptr<PDFFile>& file : files)
        request.files.append(file);
    // The lambda below captures this local pointer and not the dialog, so it does not need the
    // dialog to be alive when it runs.
    Preset* const preset = m_preset;
    request.target = IntakeTarget::toNewGroup(
        Localized(QStringLiteral("Export pages from '%@'"), QVariantList{baseName(*m_file)}, HVBundle::main()),
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), [preset](ConversionGroup& group) {
            group.setPreset(preset);
            // The pages were queued for the preset chosen here, so the group does not let the user
            // pick another.
            group.setPresetUserSelectionAllowed(false);
        });
    FileProcessor::take(std::move(request));
    // The source may go with its group's last hold on it.
    const QPointer<ExportPDFPagesView> self(this);
    // Removing the source comes last, since its name and pages are needed above. A file that
    // belongs to no conversion group is left where it is.
    if (auto* source = qobject_cast<ConversionGroup*>(m_file->group()))
        source->removeFile(*m_file);
    // If the removal took the dialog with it, accept would run on a destroyed object.
    if (self)
        accept();
}
