#pragma once

#include "Talvo_4/FileIntake/ChapterFile.h"
#include "Talvo_4/Shared/TimeFormat.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QFrame>
#include <QPointer>
#include <QToolButton>

#include <optional>

class AudioFile;
class ConfirmationDialog;
class QComboBox;
class QLineEdit;

// An icon button with a faint circle behind it while the pointer is over it.
class CircleHighlightingButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit CircleHighlightingButton(QWidget* parent = nullptr);

    bool isMouseInside() const { return m_mouseInside; }
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_mouseInside = false;
};

// One segment of the split editor's list: its title, its start and whether
// it ends at the end of the file or at a time of its own, and the buttons
// that open it in the trim editor ("Edit...") and remove it after asking
// ("Delete..."). The row edits a copy of its segment and writes every edit
// back to the list at its position at once; the end is held within the
// file, the rest is unchecked (the editor checks the segments before it
// splits). Times are typed as TimeFormat shows them.
class SplitFileChapterView final : public QFrame
{
    Q_OBJECT

public:
    SplitFileChapterView(HV::Binding<ChapterFile> chapterFile, AudioFile& file, Chapter chapter, int index,
                         HV::Binding<std::optional<Chapter>> editedChapter, QWidget* parent = nullptr);
    ~SplitFileChapterView() override;

    const Chapter& chapter() const { return m_chapter; }

    // The parts, for tests.
    QLineEdit* titleField() const { return m_title; }
    QLineEdit* startField() const { return m_start; }
    QComboBox* endPicker() const { return m_end; }
    QLineEdit* customEndField() const { return m_customEnd; }
    CircleHighlightingButton* editButton() const { return m_edit; }
    CircleHighlightingButton* deleteButton() const { return m_delete; }
    ConfirmationDialog* deletionDialog() const { return m_deletion; }

private:
    void writeBack();
    void refreshEnd();
    // The file's length in seconds (0 when unknown or gone).
    double duration() const;
    // The custom end's format: held within a file of known length.
    TimeFormat endFormat() const;
    void remove();

    HV::Binding<ChapterFile> m_chapterFile;
    QPointer<AudioFile> m_file;
    Chapter m_chapter;
    const int m_index;
    HV::Binding<std::optional<Chapter>> m_editedChapter;
    bool m_confirmDeletion = false;

    QLineEdit* m_title = nullptr;
    QLineEdit* m_start = nullptr;
    QComboBox* m_end = nullptr;
    QLineEdit* m_customEnd = nullptr;
    CircleHighlightingButton* m_edit = nullptr;
    CircleHighlightingButton* m_delete = nullptr;
    ConfirmationDialog* m_deletion = nullptr;
};
