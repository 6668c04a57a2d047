/*
 * Turns one metadata value into a labelled control and carries edits back. Each control's handler
 * copies m_value, changes the copy and passes it to setValue(), which stores it and has
 * propagate() write it through the binding. Restoring and removing go the other way: they change
 * the metadata behind the binding first, then have the form replace this row. Applying to the
 * group leaves the binding alone and runs as a coroutine over the other files' own metadata, which
 * may outlast the row.
 */
#include "TalvoUIKit/DocumentEditors/MetadataValueField.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/DocumentEditors/MetadataDateField.h"
#include "TalvoUIKit/DocumentEditors/StringArrayEditor.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/MediaFileGroup.h"
#include "TalvoKit/Metadata/MetadataManager.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVError.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <QCoroTask>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

// Puts the value in place of the first value of its key in its group.
void propagate(const HV::Binding<Metadata>& binding, const MetadataValue& value)
{
    // The binding hands out and takes whole metadata, so one entry is changed in a local copy that
    // is then set back.
    Metadata metadata = binding.get();
    auto list = metadata.sortedValues().find(value.key().group());
    // Nothing is inserted when the group or the key is absent, so a late signal from a row whose
    // tag is gone does not bring the tag back.
    if (list == metadata.sortedValues().end())
        return;
    for (MetadataValue& entry : *list) {
        if (entry.key() == value.key()) {
            entry = value;
            binding.set(metadata);
            return;
        }
    }
}

// Handles the files one after another. The parameters are taken by value because they must live in
// the coroutine across each suspension, when the caller has long returned; files and error manager
// are guarded pointers because either may be deleted meanwhile.
QCoro::Task<> applyToFiles(QList<QPointer<MediaFile>> files, MetadataValue value, QPointer<ErrorManager> errors)
{
    for (const QPointer<MediaFile>& file : files) {
        if (!file)
            continue;
        std::shared_ptr<Metadata> metadata = file->metadata();
        Metadata updated = metadata ? *metadata : Metadata(file->url(), {});
        // A file whose tags were not read yet is read first; otherwise it would end up with this
        // one value and lose sight of the tags it already has.
        if (!metadata) {
            try {
                const QUrl url = file->url();
                updated = co_await MetadataManager::shared().readMetadata(url);
            } catch (...) {
                // A failed read costs only this file: the error is registered if the manager still
                // exists, and the loop goes on with the next one.
                if (errors)
                    errors->registerError(std::current_exception());
                continue;
            }
            // The file may have been deleted while the read was suspended, so the check at the top
            // of the loop no longer holds.
            if (!file)
                continue;
        }
        updated.insert(value);
        file->setMetadata(std::make_shared<Metadata>(updated));
    }
}

} // namespace

// For display only: "a" and "b" give "a, b", which one entry "a, b" would give too. The list is
// therefore edited from m_value, not from this text.
QString MetadataValueField::joined(const QStringList& entries)
{
    return entries.join(QStringLiteral(", "));
}

MetadataValueField::MetadataValueField(MetadataValue value, HV::Binding<Metadata> metadata, MediaFile* file,
                                       std::function<void()> rebuild, QWidget* parent)
    : QWidget(parent), m_value(std::move(value)), m_metadata(std::move(metadata)), m_file(file), m_rebuild(std::move(rebuild))
{
    setObjectName(m_value.key().key());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(makeEditor(), 1);

    m_actions = new QToolButton(this);
    m_actions->setObjectName(QStringLiteral("Actions"));
    m_actions->setIcon(HV::symbolIcon(QStringLiteral("ellipsis.circle")));
    m_actions->setAccessibleName(localized("Actions"));
    m_actions->setToolTip(localized("Actions"));
    m_actions->setAutoRaise(true);
    m_actions->setPopupMode(QToolButton::InstantPopup);
    m_actions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(m_actions);
    // The menu is filled anew at each opening, because edits and the file's group can change which
    // actions apply. clear() also deletes the previous actions, which the menu owns.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        if (m_metadata.get().hasOriginalValue(m_value.key())) {
            QAction* restore = menu->addAction(HV::symbolIcon(QStringLiteral("arrow.counterclockwise")), localized("Restore to Original"));
            connect(restore, &QAction::triggered, this, &MetadataValueField::restoreOriginal);
        }
        if (m_file && m_file->group()) {
            QAction* apply = menu->addAction(HV::symbolIcon(QStringLiteral("square.grid.4x3.fill")), localized("Apply to all files in group"));
            connect(apply, &QAction::triggered, this, &MetadataValueField::applyToAllFilesInGroup);
        }
        menu->addSeparator();
        QAction* removal = menu->addAction(HV::symbolIcon(QStringLiteral("trash"), QColor(Qt::red)), localized("Remove"));
        connect(removal, &QAction::triggered, this, &MetadataValueField::remove);
    });
    // setMenu() does not take ownership; the menu is deleted with the button because the button is
    // its parent.
    m_actions->setMenu(menu);
    row->addWidget(m_actions, 0, Qt::AlignVCenter);
}

// Returns the box with label and control, and sets m_editor to the part the user operates.
// Handlers are connected after the control has got its first value, so filling it does not count
// as an edit.
QWidget* MetadataValueField::makeEditor()
{
    const QString title = m_value.key().localizedName();
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, box);
    label->setMinimumWidth(120);
    layout->addWidget(label, 0, Qt::AlignTop);
    QWidget* control = nullptr;
    switch (m_value.key().valueType()) {
    case MetadataTagKey::ValueType::integer: {
        // An empty number (a new tag's) shows as an empty field, and an
        // emptied field leaves the tag without a number.
        const auto shown = [this] { return m_value.isEmptyNumber() ? QString() : QString::number(m_value.integerValue()); };
        auto* field = new QLineEdit(shown(), box);
        // Numbers are taken when editing finishes, not per keystroke, since half-typed text such
        // as "-" is no number yet.
        connect(field, &QLineEdit::editingFinished, this, [this, field, shown] {
            MetadataValue changed = m_value;
            if (field->text().trimmed().isEmpty()) {
                field->clear();
                changed.clearIntegerValue();
            } else {
                bool read = false;
                // Reads by the default locale: in US English "1,234" gives 1234. Text that does
                // not parse, such as "abc", is replaced by the last accepted number and the
                // metadata stays as it was.
                const qint64 number = QLocale().toLongLong(field->text(), &read);
                if (!read) {
                    field->setText(shown());
                    return;
                }
                changed.setIntegerValue(number);
            }
            setValue(changed);
        });
        control = field;
        break;
    }
    case MetadataTagKey::ValueType::string: {
        auto* field = new QLineEdit(m_value.stringValue(), box);
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
            MetadataValue changed = m_value;
            changed.setStringValue(text);
            setValue(changed);
        });
        control = field;
        break;
    }
    case MetadataTagKey::ValueType::multilineString: {
        auto* editor = new QPlainTextEdit(m_value.stringValue(), box);
        editor->setFixedHeight(72);
        connect(editor, &QPlainTextEdit::textChanged, this, [this, editor] {
            MetadataValue changed = m_value;
            changed.setStringValue(editor->toPlainText());
            setValue(changed);
        });
        control = editor;
        break;
    }
    case MetadataTagKey::ValueType::stringArray: {
        auto* text = new QLabel(joined(m_value.stringArrayValue()), box);
        text->setObjectName(QStringLiteral("JoinedEntries"));
        layout->addWidget(text, 1);
        auto* edit = new QToolButton(box);
        edit->setIcon(HV::symbolIcon(QStringLiteral("pencil")));
        edit->setAccessibleName(localized("Edit"));
        edit->setToolTip(localized("Edit"));
        edit->setAutoRaise(true);
        connect(edit, &QToolButton::clicked, this, [this, text] {
            // Each click makes a new sheet from the current m_value, so it starts with the entries
            // of earlier edits.
            auto* sheet = new StringArrayEditor(m_value.stringArrayValue(), this);
            connect(sheet, &StringArrayEditor::entriesChanged, this, [this, text](const QStringList& entries) {
                MetadataValue changed = m_value;
                changed.setStringArrayValue(entries);
                setValue(changed);
                text->setText(joined(entries));
            });
            sheet->open();
        });
        control = edit;
        break;
    }
    case MetadataTagKey::ValueType::date: {
        auto* edit = new MetadataDateField(m_value.dateValue(), box);
        connect(edit, &MetadataDateField::valueEdited, this, [this](const QDateTime& date) {
            MetadataValue changed = m_value;
            changed.setDateValue(date);
            setValue(changed);
        });
        control = edit;
        break;
    }
    case MetadataTagKey::ValueType::imageData: {
        auto* picture = new QLabel(box);
        picture->setObjectName(QStringLiteral("Picture"));
        showPicture(picture);
        layout->addWidget(picture);
        auto* choose = new QToolButton(box);
        choose->setIcon(HV::symbolIcon(QStringLiteral("folder")));
        choose->setAccessibleName(localized("Choose Picture"));
        choose->setToolTip(localized("Choose Picture"));
        choose->setAutoRaise(true);
        connect(choose, &QToolButton::clicked, this, [this] {
            auto* chooser = new QFileDialog(this, localized("Choose Picture"));
            chooser->setAttribute(Qt::WA_DeleteOnClose);
            chooser->setFileMode(QFileDialog::ExistingFile);
            chooser->setMimeTypeFilters({QStringLiteral("image/jpeg"), QStringLiteral("image/png"), QStringLiteral("image/webp"),
                                         QStringLiteral("image/tiff"), QStringLiteral("image/bmp"), QStringLiteral("image/gif")});
            connect(chooser, &QFileDialog::fileSelected, this, &MetadataValueField::importPicture);
            chooser->open();
        });
        // This case returns early because its button goes behind a stretch, so the shared ending
        // below, which sets m_editor for the other kinds, is not reached.
        m_editor = choose;
        layout->addStretch(1);
        layout->addWidget(choose, 0, Qt::AlignVCenter);
        return box;
    }
    }
    if (control != nullptr && control->parent() == box && layout->indexOf(control) < 0)
        layout->addWidget(control, 1);
    m_editor = control;
    return box;
}

void MetadataValueField::showPicture(QLabel* label) const
{
    const QImage image = QImage::fromData(m_value.dataValue());
    if (image.isNull()) {
        label->setPixmap(QPixmap::fromImage(HV::symbolImage(QStringLiteral("photo.trianglebadge.exclamationmark"),
                                                            palette().color(QPalette::WindowText), 18)));
        return;
    }
    // Fits the picture into 128 by 128 with its proportions kept: 4000 by 3000 becomes 128 by 96,
    // and a smaller picture is enlarged.
    label->setPixmap(QPixmap::fromImage(image.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Does not touch the controls. A caller that changes the value other than through its control must
// refresh the display itself, as the list and picture handlers do.
void MetadataValueField::setValue(const MetadataValue& value)
{
    m_value = value;
    propagate(m_metadata, m_value);
}

void MetadataValueField::importPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        HV::Environment::errorManager(this).registerError(
            HVError(Localized(QStringLiteral("The picture “%@” could not be read."), {path}, HV::Bundle::talvoUIKit())));
        return;
    }
    const std::optional<QByteArray> jpeg = MetadataManager::Internals::jpegData(file.readAll());
    if (!jpeg) {
        HV::Environment::errorManager(this).registerError(
            HVError(Localized(QStringLiteral("“%@” is not a picture."), {path}, HV::Bundle::talvoUIKit())));
        return;
    }
    MetadataValue changed = m_value;
    changed.setDataValue(*jpeg);
    setValue(changed);
    // showPicture() draws from m_value, so this has to follow setValue(). The label is looked up
    // by its object name and exists only in a picture's row.
    if (auto* picture = findChild<QLabel*>(QStringLiteral("Picture")))
        showPicture(picture);
}

// m_value keeps the edited value here; the restored one appears in the new row that the form
// makes. The form deletes this row later, not during the callback, so returning through this
// method is possible.
void MetadataValueField::restoreOriginal()
{
    Metadata metadata = m_metadata.get();
    metadata.resetValue(m_value.key());
    m_metadata.set(metadata);
    if (m_rebuild)
        m_rebuild();
}

void MetadataValueField::applyToAllFilesInGroup()
{
    // Checked again, since file or group may have gone between opening the menu and choosing the
    // action.
    if (!m_file || !m_file->group())
        return;
    QList<QPointer<MediaFile>> others;
    for (const std::shared_ptr<MediaFile>& file : m_file->group()->groupFiles()) {
        // The row's own file is left out: its edit already sits in the metadata behind the
        // binding.
        if (file.get() != m_file.data())
            others.append(file.get());
    }
    if (others.isEmpty())
        return;
    // Dropping the task does not cancel it: a QCoro task starts at once and runs on without its
    // handle. It works on a copy of m_value, so later edits in this row do not reach it.
    auto task = applyToFiles(others, m_value, QPointer<ErrorManager>(&HV::Environment::errorManager(this)));
    Q_UNUSED(task);
}

void MetadataValueField::remove()
{
    Metadata metadata = m_metadata.get();
    metadata.remove(m_value);
    // Must come before the callback, because the form reads the binding while rebuilding and would
    // otherwise make a row for the removed tag again.
    m_metadata.set(metadata);
    if (m_rebuild)
        m_rebuild();
}
