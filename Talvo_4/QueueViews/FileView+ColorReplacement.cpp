/*
 * Edits a picture's optional colour replacement, with the picture itself as the store of the
 * value. The checkbox and the editor write to the picture, and its colorReplacementChanged signal
 * brings the sheet and the row's button back into step through their refresh methods. The editor
 * exists just while a replacement is set, so refresh creates or discards it as the value comes and
 * goes.
 */
#include "Talvo_4/QueueViews/FileView+ColorReplacement.h"

#include "Talvo_4/QueueViews/FileView+ToolButton.h"

#include "TalvoUIKit/Editors/ColorReplacementEditorView.h"

#include "HVCoreUI/Controls/ToolbarItems.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HVBundle::main());
}

} // namespace

FileViewColorReplacementView::FileViewColorReplacementView(PictureFile& file, QWidget* parent)
    : QDialog(parent), m_file(&file)
{
    setWindowTitle(localized(QStringLiteral("Color Replacement")));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGroupBox(this);
    auto* formLayout = new QVBoxLayout(form);
    m_toggle = new QCheckBox(localized(QStringLiteral("Replace Color")), form);
    formLayout->addWidget(m_toggle);
    m_editorPlace = new QVBoxLayout;
    formLayout->addLayout(m_editorPlace);
    layout->addWidget(form);
    auto* toolbar = new SheetToolbar(this);
    toolbar->setConfirmationItem(new DoneToolbarItem({}, {}, toolbar));
    layout->addWidget(toolbar);
    setMinimumWidth(380);

    // Connected to clicked, not toggled: refresh sets the checkbox from code, which does not emit
    // clicked, so following the picture does not write back to it.
    connect(m_toggle, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_file)
            return;
        // Switching on starts from the standard replacement, not from one
        // switched off before.
        if (on && !m_file->colorReplacement())
            m_file->setColorReplacement(ImageColorReplacement::standard());
        else if (!on && m_file->colorReplacement())
            m_file->setColorReplacement(std::nullopt);
    });
    connect(&file, &PictureFile::colorReplacementChanged, this, &FileViewColorReplacementView::refresh);
    refresh();
}

void FileViewColorReplacementView::refresh()
{
    // A picture that has been destroyed counts as one without a replacement.
    const bool on = m_file && m_file->colorReplacement().has_value();
    m_toggle->setChecked(on);
    if (on && !m_editor) {
        // The binding captures a guarded pointer to the picture and not the sheet. Its reader
        // falls back to the standard replacement, so it has a value to give even when the
        // replacement is off or the picture is gone.
        const QPointer<PictureFile> file = m_file;
        HV::Binding<ImageColorReplacement> binding(
            [file] { return file ? file->colorReplacement().value_or(ImageColorReplacement::standard())
                                 : ImageColorReplacement::standard(); },
            [file](const ImageColorReplacement& value) {
                if (file)
                    file->setColorReplacement(value);
            });
        m_editor = new ColorReplacementEditorView(binding, this);
        m_editorPlace->addWidget(m_editor);
    } else if (!on && m_editor) {
        // Hidden at once so that adjustSize below leaves it out, and deleted later so that a call
        // still running in the editor can finish.
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
    } else if (m_editor) {
        // Runs for the editor's own edits too, when they come back through the picture's signal.
        m_editor->refresh();
    }
    adjustSize();
}

FileViewColorReplacementButton::FileViewColorReplacementButton(PictureFile& file, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new FileViewToolButton(this);
    layout->addWidget(m_button);
    // Focus given to this wrapper goes to the tool button inside.
    setFocusProxy(m_button);
    connect(m_button, &QToolButton::clicked, this, &FileViewColorReplacementButton::open);
    setFile(file);
}

void FileViewColorReplacementButton::setFile(PictureFile& file)
{
    // Drops the old picture's signal; if the same picture is passed again, this also prevents a
    // second connection.
    if (m_file)
        disconnect(m_file, nullptr, this, nullptr);
    m_file = &file;
    connect(&file, &PictureFile::colorReplacementChanged, this, &FileViewColorReplacementButton::refresh);
    refresh();
}

void FileViewColorReplacementButton::refresh()
{
    const bool on = m_file && m_file->colorReplacement().has_value();
    if (on)
        m_button->setSymbol(QStringLiteral("eyedropper.full"), true);
    else
        m_button->setSymbol(QStringLiteral("eyedropper"), false);
}

void FileViewColorReplacementButton::open()
{
    if (!m_file)
        return;
    // The sheet deletes itself on closing, which clears m_sheet, so the next click builds a new
    // one. A click while it is open adds none but is still reported.
    if (!m_sheet) {
        m_sheet = new FileViewColorReplacementView(*m_file, this);
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_sheet->open();
    }
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QStringLiteral(".usage.image.color.replacement"));
}
