#pragma once

#include "TalvoKit/Metadata/Metadata.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <QCoroTask>

class ErrorManager;
class MediaFile;
class MetadataAddTagMenu;
class MetadataForm;
class LabeledValuesPicker;
class QLabel;
class QPushButton;
class QToolButton;

// The sheet in which the tags of one media file are edited on a copy, then
// written into the file ("Save", through the kit's metadata manager) or
// handed to its coming conversion ("Save to Conversion Result", the file's
// metadata), for a file of a group by a "Save" menu. A file of a group gets a
// picker of the group's files; picking one reads its tags (the edits of the
// shown file are dropped), a failed read puts the picker back with an
// alert. While a read or a write runs, a dimmed layer with a spinner covers
// header and form, and both saves are disabled, so that two writes never
// race. A failed write shows its alert and keeps the edits. The sheet owns
// its error manager. Main thread.
class MetadataEditor final : public QDialog
{
    Q_OBJECT

public:
    MetadataEditor(MediaFile& file, Metadata metadata, QWidget* parent = nullptr);

    // Opens the sheet, window-modal, over the presenter; it deletes itself
    // when closed.
    static MetadataEditor* open(QWidget* presenter, MediaFile& file, Metadata metadata);

    MediaFile* file() const { return m_file; }
    const Metadata& metadata() const { return m_metadata; }
    void setMetadata(Metadata metadata);
    bool isWriting() const { return m_isWriting; }
    bool isBusy() const;

    ErrorManager* errorManager() const { return m_errorManager; }
    QLabel* titleLabel() const { return m_title; }
    // The group's files; null for a file without a group.
    LabeledValuesPicker* filePicker() const { return m_picker; }
    MetadataForm* form() const { return m_form; }
    MetadataAddTagMenu* addTagMenu() const { return m_addTag; }
    QWidget* overlay() const { return m_overlay; }
    // "Save" for a file without a group, else the "Save" menu's button.
    QPushButton* saveButton() const { return m_save; }
    QAction* saveToFileAction() const { return m_saveToFile; }
    QAction* saveToResultAction() const { return m_saveToResult; }

    // The toolbar's actions.
    void saveToFile();
    void saveToConversionResult();
    // The picker's reaction: reads the file's tags and shows them.
    void selectFile(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<> write(QPointer<MetadataEditor> editor, Metadata metadata, QUrl url);
    static QCoro::Task<> read(QPointer<MetadataEditor> editor, QPointer<MediaFile> file);
    void refreshBusy();
    QList<QPointer<MediaFile>> groupFiles() const;

    QPointer<MediaFile> m_file;
    QPointer<MediaFile> m_selectedFile;
    Metadata m_metadata;
    bool m_isWriting = false;
    ErrorManager* m_errorManager = nullptr;
    QLabel* m_title = nullptr;
    LabeledValuesPicker* m_picker = nullptr;
    QWidget* m_content = nullptr;
    MetadataForm* m_form = nullptr;
    MetadataAddTagMenu* m_addTag = nullptr;
    QWidget* m_overlay = nullptr;
    QPushButton* m_save = nullptr;
    QAction* m_saveToFile = nullptr;
    QAction* m_saveToResult = nullptr;
};
