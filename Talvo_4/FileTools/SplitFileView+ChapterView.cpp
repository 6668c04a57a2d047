/*
 * Shows one segment as an editable row and draws the small icon buttons it uses. The row works on
 * its own copy, m_chapter: each field's handler changes the copy, and writeBack() puts it into the
 * owner's list through the binding. Deleting goes through a confirmation to remove(), and
 * "Edit..." hands the copy to the owner through a second binding. The row never reads its segment
 * back from the list, so a change made elsewhere shows only in a newly made row.
 */
#include "Talvo_4/FileTools/SplitFileView+ChapterView.h"

#include "Talvo_4/Shared/TimeFormat.h"

#include "TalvoKit/Media/AudioFile.h"

#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Windows/ConfirmationDialog.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int timeFieldWidth = 92;
constexpr double customEndDistance = 60;

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// The start and end controls, with the arrow between them behind.
class TimesRow final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // A parent paints before its children, so the arrow lies under the fields and shows in the
    // stretch between them.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int side = 16;
        painter.drawImage(QRect((width() - side) / 2, (height() - side) / 2, side, side),
                          HV::symbolImage(QStringLiteral("arrow.right"), palette().color(QPalette::WindowText), side,
                                          devicePixelRatioF()));
    }
};

// The two icon buttons' capsule.
class Capsule final : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Base);
        fill.setAlphaF(0.6f);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.15f);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(fill);
        // Half a pixel inwards, the one-pixel outline falls on whole pixels and is not cut off at
        // the widget's edge.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    }
};

// The end "Custom" proposes: a minute after the start, but never past the
// end of a file of known length.
double proposedEnd(double start, double duration)
{
    // With a start of 30 and a length of 75 the proposal is 75, not 90; with a length of 0,
    // meaning unknown, it stays 90.
    const double end = start + customEndDistance;
    return duration > 0 ? std::min(end, duration) : end;
}

QLineEdit* timeField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFixedWidth(timeFieldWidth);
    field->setAccessibleName(name);
    field->setToolTip(name);
    return field;
}

} // namespace

CircleHighlightingButton::CircleHighlightingButton(QWidget* parent) : QToolButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setCursor(Qt::ArrowCursor);
}

// Leaves room around the icon for the circle: a 16 by 16 icon gives 32 by 28, and the circle, as
// wide as the shorter side, is 28 across.
QSize CircleHighlightingButton::sizeHint() const
{
    const QSize icon = iconSize();
    return {icon.width() + 16, icon.height() + 12};
}

void CircleHighlightingButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    m_mouseInside = true;
    // Only paintEvent() reads the flag, so each change of it has to ask for a repaint.
    update();
}

void CircleHighlightingButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    m_mouseInside = false;
    update();
}

// Draws everything itself without calling the base class, so the style's button frame never
// appears; the icon goes on last, above the circle.
void CircleHighlightingButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_mouseInside) {
        QColor circle = palette().color(QPalette::WindowText);
        circle.setAlphaF(0.1f);
        const int side = std::min(width(), height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(circle);
        painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side, side));
    }
    const QSize size = iconSize();
    const QPixmap pixmap = icon().pixmap(size, devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    painter.drawPixmap(QRect((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                             size.height()),
                       pixmap);
}

SplitFileChapterView::SplitFileChapterView(HV::Binding<ChapterFile> chapterFile, AudioFile& file, Chapter chapter,
                                           int index, HV::Binding<std::optional<Chapter>> editedChapter,
                                           QWidget* parent)
    : QFrame(parent), m_chapterFile(std::move(chapterFile)), m_file(&file), m_chapter(std::move(chapter)),
      m_index(index), m_editedChapter(std::move(editedChapter))
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 6);

    auto* form = new QFormLayout;
    m_title = new QLineEdit(m_chapter.title, this);
    m_title->setAccessibleName(text("Title"));
    // textEdited reports typing only, not setText(), so each keystroke is written back and filling
    // the field in code is not.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& title) {
        m_chapter.title = title;
        writeBack();
    });
    form->addRow(text("Title"), m_title);
    layout->addLayout(form);

    auto* times = new TimesRow(this);
    auto* row = new QHBoxLayout(times);
    row->setContentsMargins(0, 0, 0, 0);
    m_start = timeField(text("Start"), times);
    m_start->setText(TimeFormat{}.format(m_chapter.start));
    connect(m_start, &QLineEdit::editingFinished, this, [this] {
        // Parsing and formatting again shows the user the time as it was understood. No limit is
        // given to this format, unlike the custom end's.
        const double start = TimeFormat{}.parseStrategy().parse(m_start->text());
        m_start->setText(TimeFormat{}.format(start));
        // editingFinished also comes when the field merely loses the focus, so an unchanged time
        // must not be written back.
        if (start == m_chapter.start)
            return;
        m_chapter.start = start;
        writeBack();
    });
    row->addWidget(m_start);
    row->addStretch(1);
    m_end = new QComboBox(times);
    m_end->setAccessibleName(text("End"));
    m_end->addItem(text("End of File"));
    m_end->addItem(text("Custom"));
    // activated comes only from the user's choice; the setCurrentIndex() in refreshEnd() does not
    // lead back here.
    connect(m_end, &QComboBox::activated, this, [this](int chosen) {
        // Entry 0 clears the end, which stands for the end of the file. Entry 1 keeps an end that
        // is already set and otherwise takes the proposal, so choosing "Custom" twice changes
        // nothing.
        const std::optional<double> end =
            chosen == 0 ? std::nullopt : std::optional<double>(m_chapter.end.value_or(proposedEnd(m_chapter.start, duration())));
        if (end == m_chapter.end)
            return;
        m_chapter.end = end;
        refreshEnd();
        writeBack();
    });
    row->addWidget(m_end);
    m_customEnd = timeField(text("Custom End"), times);
    m_customEnd->setAlignment(Qt::AlignRight);
    connect(m_customEnd, &QLineEdit::editingFinished, this, [this] {
        // A later time than the file's end is held at it, and shown so.
        const double end = endFormat().parseStrategy().parse(m_customEnd->text());
        m_customEnd->setText(TimeFormat{}.format(end));
        if (m_chapter.end == end)
            return;
        m_chapter.end = end;
        writeBack();
    });
    row->addWidget(m_customEnd);
    layout->addWidget(times);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* capsule = new Capsule(this);
    auto* buttons = new QHBoxLayout(capsule);
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->setSpacing(0);
    m_edit = new CircleHighlightingButton(capsule);
    m_edit->setIcon(HV::symbolIcon(QStringLiteral("pencil")));
    m_edit->setAccessibleName(text("Edit..."));
    m_edit->setToolTip(m_edit->accessibleName());
    // The owner looks the segment up by value. That works because every edit to the copy has
    // already been written to the list.
    connect(m_edit, &QToolButton::clicked, this, [this] { m_editedChapter.set(m_chapter); });
    buttons->addWidget(m_edit);
    m_delete = new CircleHighlightingButton(capsule);
    m_delete->setIcon(HV::symbolIcon(QStringLiteral("trash"), QColor(Qt::red)));
    m_delete->setAccessibleName(text("Delete..."));
    m_delete->setToolTip(m_delete->accessibleName());
    buttons->addWidget(m_delete);
    footer->addWidget(capsule);
    layout->addLayout(footer);

    // The dialog is bound to m_confirmDeletion and calls remove() once the user agrees.
    m_deletion = new ConfirmationDialog(this, QString(), HV::Binding<bool>::variable(&m_confirmDeletion),
                                        [this] { remove(); }, ConfirmationDialog::Message::cannotBeUndone);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        // The flag has to be set before refresh(), which makes the dialog look at it; the alert is
        // asked for only then, and may be null.
        m_confirmDeletion = true;
        m_deletion->refresh();
        if (QMessageBox* alert = m_deletion->alert())
            alert->setText(text("Do you really want to remove this segment?"));
    });
    // Needs both m_end and m_customEnd, so it comes after all controls are made.
    refreshEnd();
}

SplitFileChapterView::~SplitFileChapterView() = default;

// Brings the picker and the custom field in line with m_chapter.end. The field is filled even
// while hidden, with the proposal in place of a missing end.
void SplitFileChapterView::refreshEnd()
{
    m_end->setCurrentIndex(m_chapter.end ? 1 : 0);
    m_customEnd->setVisible(m_chapter.end.has_value());
    m_customEnd->setText(TimeFormat{}.format(m_chapter.end.value_or(proposedEnd(m_chapter.start, duration()))));
}

double SplitFileChapterView::duration() const
{
    // The row does not own the file; the QPointer turns null when the file is destroyed, and the
    // length then counts as unknown.
    return m_file ? m_file->duration() : 0;
}

// Made anew for each use, so it follows the file's current length.
TimeFormat SplitFileChapterView::endFormat() const
{
    const double length = duration();
    return length > 0 ? TimeFormat{length} : TimeFormat{};
}

// Takes a fresh copy of the whole file and replaces only this row's entry, so edits from other
// rows are kept. An index outside the list, as after it has shrunk, writes nothing.
void SplitFileChapterView::writeBack()
{
    ChapterFile file = m_chapterFile.get();
    if (m_index < 0 || m_index >= file.chapters.size())
        return;
    file.chapters[m_index] = m_chapter;
    m_chapterFile.set(file);
}

// Finds the segment by value rather than by m_index, so a segment that is no longer in the list
// removes nothing. The shorter list tells the owner to rebuild its rows, this one among them.
void SplitFileChapterView::remove()
{
    ChapterFile file = m_chapterFile.get();
    const qsizetype found = file.chapters.indexOf(m_chapter);
    if (found < 0)
        return;
    file.chapters.removeAt(found);
    m_chapterFile.set(file);
}
