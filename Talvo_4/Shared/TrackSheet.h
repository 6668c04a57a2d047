#pragma once

#include "HVCoreUI/Errors/ErrorManager.h"

#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>

class DoneToolbarItem;
class HeaderView;
class MediaFile;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class WindowHeaderView;

// The frame the track sheets of a row share: a window-modal sheet with the
// material strip along its top carrying the header (the sheet's title and
// symbol, and the file's name), the sheet's body under it, and a toolbar
// row with the sheet's own items at its leading end and Done, which closes
// the sheet, at its trailing end. Edits go straight into the file, so there
// is nothing to save or cancel. The sheet keeps an error manager of its own
// and shows its errors as an alert over itself; it deletes itself when
// closed.
class TrackSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 38;

    struct Header final
    {
        QString title;
        QString systemImage;
    };

    TrackSheet(MediaFile& file, const Header& header, QSize minimumSize, QWidget* parent);
    ~TrackSheet() override;

    // The parts the rows of the sheets share: a row of content and a
    // trailing control with at least 16 pixels between them; the title
    // label (bold, one line, cut off at its end) behind its symbol; the
    // delete button of an external file (white on a red circle, 32 pixels,
    // with 12 pixels around it).
    static QWidget* row(QWidget* content, QWidget* trailing);
    // The content of a row: lines 8 pixels apart, the first one given.
    struct RowContent final
    {
        QWidget* widget;
        QVBoxLayout* lines;
        QHBoxLayout* firstLine;
    };
    static RowContent rowContent();
    static QLabel* addTitle(QHBoxLayout* line, const QString& icon, const QString& title);
    // The name of a track of the file in the three sheets: "Track #n", n its
    // place among the file's tracks of its kind in stream order, counted
    // from 1 (the first audio, subtitle or video track is "Track #1"),
    // whatever the streams of other kinds before it.
    static QString trackTitle(const QList<int>& streamNumbersOfKind, int streamNumber);
    // The same among the file's tracks of the kind (audio, subtitle or video
    // tracks).
    template<typename Track>
    static QString trackTitle(const QList<Track>& tracksOfKind, int streamNumber)
    {
        QList<int> numbers;
        for (const Track& track : tracksOfKind)
            numbers.append(track.trackNumber());
        return trackTitle(numbers, streamNumber);
    }
    static QWidget* deleteButton(std::function<void()> action);

    HeaderView* header() const { return m_header; }
    DoneToolbarItem* doneItem() const { return m_done; }
    ErrorManager& errorManager() { return m_errorManager; }

protected:
    // The body fills the space between the header and the toolbar.
    void setBody(QWidget* body);
    // Items at the toolbar's leading end, in the order added.
    void addToolbarItem(QWidget* item);

    void resizeEvent(QResizeEvent* event) override;

private:
    ErrorManager m_errorManager;
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_toolbar = nullptr;
    QWidget* m_body = nullptr;
    WindowHeaderView* m_strip = nullptr;
    HeaderView* m_header = nullptr;
    DoneToolbarItem* m_done = nullptr;
};
