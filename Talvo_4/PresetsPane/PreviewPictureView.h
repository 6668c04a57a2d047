#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

// A picture preview: the whole picture fitted into the space the view has
// (never shown larger than its own size), or, after "Actual Size", the
// picture at its own size in a scrolling view. Main thread.
class PreviewPictureView final : public QWidget
{
    Q_OBJECT

public:
    // The largest space the view asks for: the picture's own size, at most
    // this.
    static constexpr int largestPreferredSide = 1024;

    explicit PreviewPictureView(QImage image, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    bool showsActualSize() const { return m_actualSize; }
    void setShowsActualSize(bool actualSize);
    // Where the fitted picture is drawn, in the coordinates of fittedView().
    QRect fittedRect() const;

    QWidget* fittedView() const { return m_fitted; }
    QScrollArea* actualSizeView() const { return m_scroll; }
    QPushButton* actualSizeButton() const { return m_actualSizeButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QImage m_image;
    bool m_actualSize = false;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_fitted = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_actual = nullptr;
    QPushButton* m_actualSizeButton = nullptr;
};
