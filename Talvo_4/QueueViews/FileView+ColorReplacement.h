#pragma once

#include "TalvoKit/Media/PictureFile.h"

#include <QDialog>
#include <QPointer>
#include <QToolButton>

class ColorReplacementEditorView;
class FileViewToolButton;
class QCheckBox;
class QVBoxLayout;

// The sheet of a picture's colour replacement: "Replace Color" switches it
// on (green to black at tolerance 20) and off (none); while it is on, the
// editor below changes it. Every change goes straight into the picture;
// Done closes the sheet.
class FileViewColorReplacementView final : public QDialog
{
    Q_OBJECT

public:
    explicit FileViewColorReplacementView(PictureFile& file, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return m_toggle; }
    // The editor while a replacement is set, else null.
    ColorReplacementEditorView* editor() const { return m_editor; }

private:
    void refresh();

    QPointer<PictureFile> m_file;
    QCheckBox* m_toggle = nullptr;
    QVBoxLayout* m_editorPlace = nullptr;
    ColorReplacementEditorView* m_editor = nullptr;
};

// The first tool of a picture's row: an eyedropper, full and bold while the
// picture has a colour replacement, that opens the sheet above. Each click
// reports the usage event ".usage.image.color.replacement".
class FileViewColorReplacementButton final : public QWidget
{
    Q_OBJECT

public:
    explicit FileViewColorReplacementButton(PictureFile& file, QWidget* parent = nullptr);

    // Follows another file of the same kind (a row that is used again).
    void setFile(PictureFile& file);

    FileViewToolButton* button() const { return m_button; }
    FileViewColorReplacementView* sheet() const { return m_sheet; }

private:
    void refresh();
    void open();

    QPointer<PictureFile> m_file;
    FileViewToolButton* m_button = nullptr;
    QPointer<FileViewColorReplacementView> m_sheet;
};
