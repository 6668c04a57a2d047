#pragma once

#include "TalvoKit/Metadata/Metadata.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class MediaFile;
class QLabel;
class QToolButton;

// One row of the metadata form: the editor of the tag's kind (a whole
// number, a line of text, a list of texts edited in a sheet, several lines,
// a date and time, a picture) and the "Actions" menu ("Restore to
// Original", "Apply to all files in group", "Remove"). The row edits a
// working copy of its value; every change of it goes at once into the
// edited metadata (the first value of the same key in its group), so there
// is no apply step. Structural changes (restore, remove) ask the form to
// rebuild its rows. Failures go to the error manager of the widget tree.
class MetadataValueField final : public QWidget
{
    Q_OBJECT

public:
    MetadataValueField(MetadataValue value, HV::Binding<Metadata> metadata, MediaFile* file,
                       std::function<void()> rebuild, QWidget* parent = nullptr);

    const MetadataValue& value() const { return m_value; }
    // The editing control (line edit, plain text edit, date field, the
    // list's button or the picture's folder button).
    QWidget* editor() const { return m_editor; }
    QToolButton* actionsButton() const { return m_actions; }

    // The working copy changed: stored and carried into the metadata.
    void setValue(const MetadataValue& value);
    // The chosen picture file as the tag's JPEG bytes; a read failure is
    // registered, a file that is no picture changes nothing.
    void importPicture(const QString& path);
    // The actions of the menu.
    void restoreOriginal();
    void applyToAllFilesInGroup();
    void remove();

    // The list's texts as the row shows them.
    static QString joined(const QStringList& entries);

private:
    QWidget* makeEditor();
    void showPicture(QLabel* label) const;

    MetadataValue m_value;
    HV::Binding<Metadata> m_metadata;
    QPointer<MediaFile> m_file;
    std::function<void()> m_rebuild;
    QWidget* m_editor = nullptr;
    QToolButton* m_actions = nullptr;
};
