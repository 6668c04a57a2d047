#pragma once

#include "Talvo_4/QueueViews/ViewObservations.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"

#include <QDialog>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLineEdit;
class QTextLayout;
class QPushButton;
class QToolButton;

namespace FileViewParts {

// A text on at most `maximumLines` lines, wrapped at word boundaries where
// it can and anywhere where it must, the last line elided at its end. Its
// accessible name is the whole text.
class WrappingLabel final : public QWidget
{
    Q_OBJECT

public:
    WrappingLabel(int maximumLines, QWidget* parent = nullptr);
    ~WrappingLabel() override;

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    int maximumLines() const { return m_maximumLines; }
    // At least one line.
    void setMaximumLines(int maximumLines);
    // Whether the lines drawn at the current width hold less than the
    // whole text.
    bool isElided() const;
    // The lines as drawn at the current width.
    QStringList visibleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Laid out once for each text, font and width.
    QStringList lines(int width) const;

    QString m_text;
    int m_maximumLines;
    mutable int m_linesWidth = -1;
    mutable int m_naturalWidth = -1;
    mutable QStringList m_lines;
    mutable std::unique_ptr<QTextLayout> m_layout;
    // The line drawn from its elided text instead of the layout, or -1.
    mutable int m_elidedLine = -1;
};

} // namespace FileViewParts

// The file's name in the row's header, which the user renames in place: a
// double click on the name or the pencil button (shown while the pointer
// is over the title, keeping its room otherwise) opens the rename dialog.
class FileViewTitleLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit FileViewTitleLabel(MediaFile& file, QWidget* parent = nullptr);
    ~FileViewTitleLabel() override;

    // Shows another file's name (a row that is used again).
    void setFile(MediaFile& file);

    // Whether a new name may be accepted: not empty and not beginning with
    // ".". Nothing else is checked: naming the output makes the name one
    // file-name stem.
    static bool validateName(const QString& name);
    // The custom name, else the file name of the URL, as shown
    // (HV::displayedFileName: a control character as a visible mark).
    static QString displayName(const MediaFile& file);

    // Opens the rename dialog with the file's name (with its extension).
    void startRenaming();
    // The rename dialog while it is open.
    QDialog* renameDialog() const { return m_renameDialog; }
    QToolButton* renameButton() const { return m_renameButton; }
    const FileViewParts::WrappingLabel* nameLabel() const { return m_name; }
    bool isMouseInside() const { return m_mouseInside; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMouseInside(bool inside);
    void refresh();

    QPointer<MediaFile> m_file;
    FileViewParts::WrappingLabel* m_name = nullptr;
    QToolButton* m_renameButton = nullptr;
    QPointer<QDialog> m_renameDialog;
    bool m_mouseInside = false;
    ViewObservations m_observations;
};

// The strip at the top of a row: the title and the file's one-line
// description on a dark cover (60 % in a dark scheme, 40 % in a light one).
class FileViewHeaderView final : public QWidget
{
    Q_OBJECT

public:
    explicit FileViewHeaderView(MediaFile& file, QWidget* parent = nullptr);
    ~FileViewHeaderView() override;

    void setFile(MediaFile& file);

    // The description elements joined with " • ".
    static QString descriptionText(const MediaFile& file);

    FileViewTitleLabel* titleLabel() const { return m_title; }
    const FileViewParts::WrappingLabel* descriptionLabel() const { return m_description; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MediaFile> m_file;
    FileViewTitleLabel* m_title = nullptr;
    FileViewParts::WrappingLabel* m_description = nullptr;
    ViewObservations m_observations;
};

// The row's background: the thumbnail, scaled to fill and darkened (60 %
// in a dark scheme, 40 % in a light one), or plain black without one. It
// takes no clicks.
class FileViewThumbnailBackgroundView final : public QWidget
{
    Q_OBJECT

public:
    explicit FileViewThumbnailBackgroundView(MediaFile& file, QWidget* parent = nullptr);
    ~FileViewThumbnailBackgroundView() override;

    void setFile(MediaFile& file);

    // Whether the file's thumbnail is drawn (else plain black).
    bool showsThumbnail() const { return m_showsThumbnail; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rescale();

    QPointer<MediaFile> m_file;
    bool m_showsThumbnail = false;
    QPixmap m_scaled;
    ViewObservations m_observations;
};

namespace FileViewParts {

// The cover of the header and the thumbnail: black at 60 % in a dark
// scheme, 40 % in a light one.
QColor coverColor(const QPalette& palette);
// The card's outline (corner radius 16) in the coordinates of a widget of
// the card at `offset`.
QPainterPath cardShape(const QSize& cardSize, const QPoint& offset = {});
// A button of the row's white symbols: no raised panel under the pointer
// (the style's light panel would hide the white symbol), a light veil
// instead, stronger while pressed; no menu arrow.
void setSymbolButtonStyle(QToolButton* button);

} // namespace FileViewParts
