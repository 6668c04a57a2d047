#pragma once

#include "Talvo_4/FileTools/ImageDisplayState.h"

#include <QWidget>

class CenteredProgressView;
class FixedImageLabel;

// The trim editor's preview: the loaded picture fitted into the area (never
// above its own size, 48 points from every edge) on a near-black ground;
// while a picture is made, the one shown before dimmed under a spinner, or
// the spinner alone; after a failure, or for a picture with a side of
// zero, the warning symbol at 128 × 128. The time label stands at its
// bottom centre.
class TrimViewPreviewArea final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int imageMargin = 48;
    static constexpr int warningSide = 128;

    explicit TrimViewPreviewArea(QWidget* parent = nullptr);

    const ImageDisplayState& state() const { return m_state; }
    void setState(ImageDisplayState state);
    void setTimeText(const QString& text);

    // Where the picture is drawn; empty while none is.
    QRect imageRect() const;
    CenteredProgressView* spinner() const { return m_spinner; }
    FixedImageLabel* timeLabel() const { return m_timeLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    ImageDisplayState m_state;
    CenteredProgressView* m_spinner = nullptr;
    FixedImageLabel* m_timeLabel = nullptr;
};
