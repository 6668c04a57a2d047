/*
 * Runs the metadata sheet: it holds a working copy of the metadata, lets a form and the "Add Tag"
 * menu edit it through one binding, and saves it to the file or onto the media file object. For a
 * grouped file the picker switches between members, and the sheet shows the new member once its
 * metadata has been read. Reading and writing are coroutines that reach the dialog through a
 * guarded pointer, since it may be closed while they wait. m_file is the file on show and
 * m_selectedFile the one asked for; while they differ, or a write runs, the content is covered.
 */
#include "TalvoUIKit/DocumentEditors/MetadataEditor.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/DocumentEditors/LabeledOption.h"
#include "TalvoUIKit/DocumentEditors/MetadataAddTagMenu.h"
#include "TalvoUIKit/DocumentEditors/MetadataForm.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/MediaFileGroup.h"
#include "TalvoKit/Metadata/MetadataManager.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Pickers/LabeledValuesPicker.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/Localized.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

QString fileName(const MediaFile& file)
{
    return QFileInfo(file.url().toLocalFile()).fileName();
}

// The suffix is appended as it stands, so it has to bring its own leading dot.
void reportUsage(const char* suffix)
{
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QString::fromUtf8(suffix));
}

} // namespace

// The dialog deletes itself when closed, so a caller that keeps the returned pointer longer needs
// a guarded one. The call names QDialog::open() because this static function hides it.
MetadataEditor* MetadataEditor::open(QWidget* presenter, MediaFile& file, Metadata metadata)
{
    auto* editor = new MetadataEditor(file, std::move(metadata), presenter);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::WindowModal);
    editor->QDialog::open();
    return editor;
}

MetadataEditor::MetadataEditor(MediaFile& file, Metadata metadata, QWidget* parent)
    : QDialog(parent), m_file(&file), m_selectedFile(&file), m_metadata(std::move(metadata)),
      m_errorManager(new ErrorManager(this))
{
    setObjectName(QStringLiteral("MetadataEditor"));
    setWindowTitle(localized("Edit Metadata"));
    HV::Environment::set<ErrorManager*>(this, HV::Environment::errorManagerKey, m_errorManager);
    HV::errorAlert(this, m_errorManager);
    resize(620, 560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_content = new QWidget(this);
    auto* contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    auto* header = new QFrame(m_content);
    header->setObjectName(QStringLiteral("MetadataEditorHeader"));
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::AlternateBase);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 8, 20, 8);
    m_title = new QLabel(header);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    headerRow->addWidget(m_title);
    // A grouped file gets the picker here and a two-entry save menu below; a lone file gets its
    // name in the title and a plain save button.
    if (file.group() != nullptr) {
        m_title->setText(localized("Edit Metadata"));
        using Option = LabeledOption<MediaFile*>;
        QList<Option> options;
        for (const QPointer<MediaFile>& member : groupFiles()) {
            if (member)
                options.append(Option(member.data(), fileName(*member), member->url().toString()));
        }
        m_picker = new LabeledValuesPicker(
            options, Option::binding(options, HV::Binding<MediaFile*>([this] { return m_selectedFile.data(); },
                                                                      [this, options](MediaFile* const& file) {
                                                                          // The picker hands back a file, while selectFile()
                                                                          // wants a row and looks it up in a fresh
                                                                          // groupFiles(). This relies on both lists having the
                                                                          // same order.
                                                                          for (qsizetype row = 0; row < options.size(); ++row) {
                                                                              if (options.at(row).value() == file)
                                                                                  selectFile(int(row));
                                                                          }
                                                                      })));
        m_picker->setObjectName(QStringLiteral("FilePicker"));
        headerRow->addWidget(m_picker, 1);
    } else {
        m_title->setText(Localized(QStringLiteral("Edit metadata for %@"), {fileName(file)}, HV::Bundle::talvoUIKit()));
        headerRow->addStretch(1);
    }
    contentColumn->addWidget(header);
    auto* divider = new QFrame(m_content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    contentColumn->addWidget(divider);

    // Form and menu share this binding, so an edit made in either lands in m_metadata. Each write
    // also updates the menu, as it may change which keys are missing. The menu is created after
    // the form, hence the check.
    const HV::Binding<Metadata> binding([this] { return m_metadata; },
                                        [this](const Metadata& edited) {
                                            m_metadata = edited;
                                            if (m_addTag)
                                                m_addTag->refresh();
                                        });
    m_form = new MetadataForm(&file, binding, m_content);
    contentColumn->addWidget(m_form, 1);
    column->addWidget(m_content, 1);

    // The toolbar: "Add Tag", then the save control.
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 8, 12, 8);
    // By the time this callback runs, the new tag is already in m_metadata, so the rebuilt form
    // can include it.
    m_addTag = new MetadataAddTagMenu(binding, [this] { m_form->rebuild(); }, this);
    toolbar->addWidget(m_addTag);
    toolbar->addStretch(1);
    m_save = new QPushButton(localized("Save"), this);
    m_save->setObjectName(QStringLiteral("Save"));
    m_save->setDefault(true);
    if (file.group() != nullptr) {
        auto* menu = new QMenu(m_save);
        m_saveToFile = menu->addAction(Localized(QStringLiteral("Save to '%@'"), {fileName(file)}, HV::Bundle::talvoUIKit()));
        m_saveToResult = menu->addAction(localized("Save to Conversion Result"));
        connect(m_saveToFile, &QAction::triggered, this, &MetadataEditor::saveToFile);
        connect(m_saveToResult, &QAction::triggered, this, &MetadataEditor::saveToConversionResult);
        m_save->setMenu(menu);
    } else {
        connect(m_save, &QPushButton::clicked, this, &MetadataEditor::saveToFile);
    }
    toolbar->addWidget(m_save);
    column->addLayout(toolbar);

    // The layer over header and form while the sheet reads or writes.
    m_overlay = new QWidget(this);
    m_overlay->setObjectName(QStringLiteral("BusyOverlay"));
    m_overlay->setAttribute(Qt::WA_StyledBackground);
    // The name selector keeps the colour off the progress view inside; an alpha of 51 out of 255
    // is one fifth opaque.
    m_overlay->setStyleSheet(QStringLiteral("#BusyOverlay { background-color: rgba(0, 0, 0, 51); }"));
    auto* overlayColumn = new QVBoxLayout(m_overlay);
    overlayColumn->addWidget(new CircularProgressView(CircularProgressView::ControlSize::large, m_overlay), 0, Qt::AlignCenter);
    m_overlay->hide();
}

// Returns an empty list when the file is gone or has no group, which makes selectFile() ignore any
// row.
QList<QPointer<MediaFile>> MetadataEditor::groupFiles() const
{
    QList<QPointer<MediaFile>> files;
    if (m_file && m_file->group()) {
        for (const std::shared_ptr<MediaFile>& member : m_file->group()->groupFiles())
            files.append(member.get());
    }
    return files;
}

// Replaces the metadata without going through the binding, so form and menu have to be updated
// here.
void MetadataEditor::setMetadata(Metadata metadata)
{
    m_metadata = std::move(metadata);
    m_form->rebuild();
    m_addTag->refresh();
}

bool MetadataEditor::isBusy() const
{
    // With A on show and B picked, m_file is A and m_selectedFile is B, which counts as busy until
    // the read of B makes them equal again.
    return m_isWriting || m_file != m_selectedFile;
}

void MetadataEditor::refreshBusy()
{
    const bool busy = isBusy();
    m_overlay->setGeometry(m_content->geometry());
    m_overlay->setVisible(busy);
    m_overlay->raise();
    // No second write while one runs.
    m_save->setEnabled(!m_isWriting);
    // The two actions exist for a grouped file only.
    if (m_saveToFile)
        m_saveToFile->setEnabled(!m_isWriting);
    if (m_saveToResult)
        m_saveToResult->setEnabled(!m_isWriting);
}

void MetadataEditor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_overlay->setGeometry(m_content->geometry());
}

void MetadataEditor::saveToFile()
{
    if (m_isWriting || !m_file)
        return;
    // Set before the coroutine starts, because a QCoro task runs at once up to its first
    // suspension. Set afterwards, the flag could overwrite the reset of a write that had already
    // finished.
    m_isWriting = true;
    refreshBusy();
    reportUsage(".usage.metadata.save");
    auto task = write(QPointer<MetadataEditor>(this), m_metadata, m_file->url());
    // Dropping the task object does not cancel the coroutine, which runs on by itself.
    Q_UNUSED(task);
}

// The parameters are taken by value so that they live in the coroutine's own frame; references
// could outlive their objects across the wait.
QCoro::Task<> MetadataEditor::write(QPointer<MetadataEditor> editor, Metadata metadata, QUrl url)
{
    try {
        co_await MetadataManager::shared().writeMetadata(std::move(metadata), {}, std::move(url));
        // If the dialog was closed during the wait, the write has still been carried out and just
        // its outcome is dropped.
        if (!editor)
            co_return;
        editor->m_isWriting = false;
        editor->refreshBusy();
        editor->accept();
    } catch (...) {
        if (!editor)
            co_return;
        // After a failure the sheet stays open with the edits intact and the save controls are
        // enabled again, so the user can retry.
        editor->m_errorManager->registerError(std::current_exception());
        editor->m_isWriting = false;
        editor->refreshBusy();
    }
}

// Writes nothing to disk: the media file object receives its own copy of the edited metadata and
// the sheet closes at once.
void MetadataEditor::saveToConversionResult()
{
    if (m_isWriting || !m_file)
        return;
    reportUsage(".usage.metadata.save.to.result");
    m_file->setMetadata(std::make_shared<Metadata>(m_metadata));
    accept();
}

void MetadataEditor::selectFile(int row)
{
    const QList<QPointer<MediaFile>> files = groupFiles();
    // Ignores a row out of range, a file that no longer exists and the file already on show. The
    // coroutine uses the file straight away, so it must not be null.
    if (row < 0 || row >= files.size() || !files.at(row) || files.at(row) == m_file)
        return;
    // Changed before the picker refreshes, since the picker's binding reads this field, and before
    // refreshBusy(), which compares it with m_file.
    m_selectedFile = files.at(row);
    if (m_picker)
        m_picker->refresh();
    refreshBusy();
    auto task = read(QPointer<MetadataEditor>(this), m_selectedFile);
    Q_UNUSED(task);
}

QCoro::Task<> MetadataEditor::read(QPointer<MetadataEditor> editor, QPointer<MediaFile> file)
{
    // Copied before the wait, so the read does not depend on the file object staying alive.
    const QUrl url = file->url();
    try {
        Metadata metadata = co_await MetadataManager::shared().readMetadata(url);
        // If another file was selected in the meantime, this result is out of date; the read
        // started for that file does the switch.
        if (!editor || editor->m_selectedFile != file)
            co_return;
        editor->m_file = file;
        // The form learns its file before setMetadata() rebuilds it, so the rebuild already runs
        // for the new file. refreshBusy() comes last and lifts the overlay once everything has
        // changed over.
        editor->m_form->setFile(file.data());
        if (editor->m_saveToFile)
            editor->m_saveToFile->setText(
                Localized(QStringLiteral("Save to '%@'"), {fileName(*file)}, HV::Bundle::talvoUIKit()));
        editor->setMetadata(std::move(metadata));
        editor->refreshBusy();
    } catch (...) {
        if (!editor)
            co_return;
        // A failed read returns the selection to the file still on show: the picker jumps back,
        // the overlay goes, and m_metadata keeps the user's edits.
        editor->m_selectedFile = editor->m_file;
        if (editor->m_picker)
            editor->m_picker->refresh();
        editor->refreshBusy();
        editor->m_errorManager->registerError(std::current_exception());
    }
}
