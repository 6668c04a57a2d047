/*
 * Shows one picture on two pages of a stack: a widget that paints it scaled to fit, and a scroll
 * area around a label that holds it at full size. setShowsActualSize() picks the page and keeps
 * the flag, the button and the stack in step, whether the call comes from code or from the
 * button's toggle. The picture does not change after construction, so both pages are filled once.
 * Size hints and the fitted rectangle come from the fitted page.
 */
#include "Talvo_4/PresetsPane/PreviewPictureView.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The picture scaled smoothly into the widget's rectangle, centred.
class FittedPicture final : public QWidget
{
public:
    FittedPicture(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image)
    {
        setObjectName(QStringLiteral("PreviewPicture"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    QRect fittedRect() const
    {
        if (m_image.isNull())
            return {};
        // Fitted, and never drawn larger than the picture is.
        const QSize size = m_image.size().scaled(rect().size(), Qt::KeepAspectRatio).boundedTo(m_image.size());
        // An 800 by 600 widget scales a 400 by 400 picture to 600 by 600; bounding brings that
        // back to 400 by 400, centred in the widget.
        QRect target(QPoint(0, 0), size);
        target.moveCenter(rect().center());
        return target;
    }

    QSize sizeHint() const override
    {
        const int side = PreviewPictureView::largestPreferredSide;
        // A 4000 by 2000 picture is bounded to 1024 by 1024 and then scaled into that as 1024 by
        // 512. A picture within the limit keeps its size.
        return m_image.size().scaled(m_image.size().boundedTo(QSize(side, side)), Qt::KeepAspectRatio);
    }
    QSize minimumSizeHint() const override { return QSize(64, 64); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fittedRect(), m_image);
    }

private:
    QImage m_image;
};

} // namespace

PreviewPictureView::PreviewPictureView(QImage image, QWidget* parent) : QWidget(parent), m_image(std::move(image))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    m_fitted = new FittedPicture(m_image, m_pages);
    m_pages->addWidget(m_fitted);
    m_scroll = new QScrollArea(m_pages);
    m_scroll->setObjectName(QStringLiteral("PreviewPictureActualSize"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_actual = new QLabel(m_scroll);
    m_actual->setPixmap(QPixmap::fromImage(m_image));
    // The label already has its pixmap here, because setWidget() gives a widget that was never
    // resized its size hint.
    m_scroll->setWidget(m_actual);
    m_pages->addWidget(m_scroll);
    column->addWidget(m_pages, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 4, 12, 0);
    bar->addStretch(1);
    m_actualSizeButton = new QPushButton(Localized(QStringLiteral("Actual Size"), HVBundle::main()), this);
    m_actualSizeButton->setCheckable(true);
    m_actualSizeButton->setAutoDefault(false);
    m_actualSizeButton->setToolTip(Localized(QStringLiteral("Shows the picture at its own size."), HVBundle::main()));
    bar->addWidget(m_actualSizeButton);
    column->addLayout(bar);
    connect(m_actualSizeButton, &QPushButton::toggled, this, &PreviewPictureView::setShowsActualSize);
}

void PreviewPictureView::setShowsActualSize(bool actualSize)
{
    m_actualSize = actualSize;
    // A changed check state emits toggled(), which calls this method again with the same value;
    // that inner call changes nothing more, so the recursion ends.
    m_actualSizeButton->setChecked(actualSize);
    m_pages->setCurrentWidget(actualSize ? static_cast<QWidget*>(m_scroll) : m_fitted);
}

QRect PreviewPictureView::fittedRect() const
{
    // The member is a plain QWidget because FittedPicture is local to this file; the constructor
    // stores nothing else in it.
    return static_cast<FittedPicture*>(m_fitted)->fittedRect();
}

QSize PreviewPictureView::sizeHint() const
{
    // The 4 is the top margin of the button bar.
    return m_fitted->sizeHint() + QSize(0, m_actualSizeButton->sizeHint().height() + 4);
}

QSize PreviewPictureView::minimumSizeHint() const
{
    return QSize(160, 120);
}
