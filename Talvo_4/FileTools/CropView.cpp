/*
 * Builds the crop editor page around one CropEditorState, which the slider, canvas, picker, fields
 * and options menu all share. A preview takes the path regenerate, render, setCurrentImage,
 * showCurrentImage: the whole second goes to the generator, the image file it returns is read, and
 * the canvas area is rebuilt for the new display state. Each request takes a number from
 * m_latestRequest, and only the newest may change the display. Done and Cancel both end in leave,
 * which switches the main window's presentation state; only Done stores first.
 */
#include "Talvo_4/FileTools/CropView.h"

#include "Talvo_4/FileTools/CropAspectRatioPicker.h"
#include "Talvo_4/FileTools/CropEditorState.h"
#include "Talvo_4/FileTools/CropImageView.h"
#include "Talvo_4/FileTools/CropOptionsMenu.h"
#include "Talvo_4/FileTools/CropTextFields.h"
#include "Talvo_4/FileTools/CropTimeSlider.h"
#include "Talvo_4/FileTools/PreviewGenerator.h"
#include "Talvo_4/FileTools/ScrollingPage.h"
#include "Talvo_4/Shared/HeaderView.h"
#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shared/VStackTextField.h"
#include "Talvo_4/Shared/WindowHeaderView.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Layout/ViewModifiers.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Controls/CenteredProgressView.h"
#include "HVCoreUI/Layout/CenteredView.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// The veil over the old frame while the next one renders.
class LoadingVeil final : public QWidget
{
public:
    // With `dims` false nothing is painted, so only the progress view placed on the veil shows.
    LoadingVeil(bool dims, QWidget* parent) : QWidget(parent), m_dims(dims) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_dims)
            QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.3f));
    }

private:
    const bool m_dims;
};

// A video whose duration is zero, negative or NaN counts as a still image, and so does a null
// file, because qobject_cast passes null through.
PreviewGenerator::GeneratorType generatorType(const MediaFile* file)
{
    const auto* video = qobject_cast<const VideoFile*>(file);
    return video && video->duration() > 0 ? PreviewGenerator::GeneratorType::video
                                          : PreviewGenerator::GeneratorType::image;
}

} // namespace

CropView::CropView(MediaFile* file, QWidget* parent)
    : QWidget(parent), m_file(file), m_state(new CropEditorState(file, this))
{
    setObjectName(QStringLiteral("CropView"));
    // Without a file there is no generator, and regenerate then returns at once.
    if (file)
        m_generator = std::make_unique<PreviewGenerator>(file->url(), generatorType(file));
    // A window smaller than the editor scrolls it; the picture scales.
    QVBoxLayout* column = scrollingPageLayout(this);
    column->addSpacing(48);
    HeaderView::Configuration header;
    header.file = file;
    header.label = Localized(QStringLiteral("Cropping"), HVBundle::main());
    header.systemImage = QStringLiteral("crop");
    header.height = 24;
    header.padding = 8;
    column->addWidget(new HeaderView(header, this));
    column->addWidget(HV::divider(this));
    // The slider calls back into regenerate when a frame is wanted. It has already written the new
    // time to m_state, which is where regenerate reads it.
    m_timeSlider = new CropTimeSlider(m_state, [this] { regenerate(); }, this);
    column->addWidget(m_timeSlider);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("CropCanvasArea"));
    // StackAll keeps every widget of the area visible at once, which lets the veil lie over the
    // old canvas instead of replacing it.
    auto* stack = new QStackedLayout(m_area);
    stack->setStackingMode(QStackedLayout::StackAll);
    column->addWidget(m_area, 1);

    auto* editing = new QHBoxLayout;
    editing->setContentsMargins(12, 8, 12, 8);
    m_picker = new CropAspectRatioPicker(m_state, this);
    editing->addWidget(m_picker, 0, Qt::AlignTop);
    editing->addStretch();
    m_fields = new CropTextFields(m_state, this);
    editing->addWidget(m_fields);
    column->addLayout(editing);
    column->addWidget(HV::divider(this));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 8, 12, 8);
    m_options = new CropOptionsMenu(m_state, this);
    buttons->addWidget(m_options);
    buttons->addStretch();
    buttons->addWidget(new CancelButton([this] { cancel(); }, this));
    buttons->addWidget(new DoneButton([this] { done(); }, this));
    column->addLayout(buttons);

    // The band is in no layout: it is fitted by hand here and on each resize, and raised so that
    // the page's other children do not cover it.
    m_band = new WindowHeaderView(38, this);
    m_band->fitToParent();
    m_band->raise();

    // Once the file is gone there is nothing left to crop, so the page closes without storing.
    if (file)
        connect(file, &QObject::destroyed, this, &CropView::leave);
    // setCurrentImage ignores a state equal to the present one, so the first display is built
    // directly before a frame is requested.
    showCurrentImage();
    regenerate();
}

CropView::~CropView() = default;

QWidget* CropView::make(const PresentationState& state, QWidget* parent)
{
    // The cast also fails for a null file, so a state without a croppable file gives no page.
    if (!dynamic_cast<CroppableFile*>(state.file()))
        return nullptr;
    return new CropView(state.file(), parent);
}

void CropView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_band->fitToParent();
    m_band->raise();
}

// A loaded picture stays on show as the loading state's image. In any other state the display is
// left alone until the answer arrives, so a second request during loading keeps the old picture
// too.
void CropView::regenerate()
{
    if (!m_generator)
        return;
    if (m_currentImage.kind() == ImageDisplayState::Kind::loaded)
        setCurrentImage(ImageDisplayState::loading(m_currentImage.image()));
    const double time = m_state->time();
    // Converting a double beyond int's range is undefined, hence the cap before the cast. 12.9
    // gives 12; NaN, infinity and negative times give 0.
    const int seconds = std::isfinite(time) && time > 0
                            ? int(qMin(std::trunc(time), double(std::numeric_limits<int>::max())))
                            : 0;
    // The coroutine runs on after its task object is dropped. The request number is raised first,
    // which makes all earlier requests stale.
    auto task = render(QPointer<CropView>(this), seconds, ++m_latestRequest);
}

// Static, with a guarded pointer as parameter, because the view can be destroyed while the
// coroutine is suspended; no member may be touched after the wait until `view` is checked.
QCoro::Task<> CropView::render(QPointer<CropView> view, int seconds, quint64 request)
{
    const QUrl url = co_await view->m_generator->loadImage(seconds, 0);
    // Gone, or a newer frame was asked for meanwhile.
    if (!view || request != view->m_latestRequest)
        co_return;
    // A failed load needs no separate check: a file that cannot be read gives a null image, which
    // ends in the error state.
    QImageReader reader(url.toLocalFile());
    const QImage image = reader.read();
    if (!image.isNull() && (image.width() != 0 || image.height() != 0))
        view->setCurrentImage(ImageDisplayState::loaded(image));
    else
        view->setCurrentImage(ImageDisplayState::error());
}

// The widgets are rebuilt before the signal goes out, so a receiver that asks for canvas() gets
// the new one.
void CropView::setCurrentImage(ImageDisplayState state)
{
    if (state == m_currentImage)
        return;
    m_currentImage = std::move(state);
    showCurrentImage();
    Q_EMIT currentImageChanged();
}

// Rebuilds the area from scratch. The canvas can be thrown away each time because Done stores from
// m_state, not from the canvas.
void CropView::showCurrentImage()
{
    auto* stack = static_cast<QStackedLayout*>(m_area->layout());
    while (stack->count() > 0) {
        QWidget* widget = stack->widget(0);
        stack->removeWidget(widget);
        // removeWidget only takes the widget out of the layout; deletion waits for the event loop.
        // m_canvas is cleared below so that canvas() never hands out a widget about to be deleted.
        widget->deleteLater();
    }
    m_canvas = nullptr;
    const std::optional<QImage>& image = m_currentImage.image();
    switch (m_currentImage.kind()) {
    case ImageDisplayState::Kind::loaded:
        m_canvas = new CropImageView(m_state, *image, m_area);
        stack->addWidget(m_canvas);
        break;
    case ImageDisplayState::Kind::loading: {
        if (image) {
            m_canvas = new CropImageView(m_state, *image, m_area);
            // A disabled canvas takes no mouse or key input, so the rectangle cannot be dragged on
            // a frame that is being replaced.
            m_canvas->setEnabled(false);
            stack->addWidget(m_canvas);
        }
        auto* veil = new LoadingVeil(image.has_value(), m_area);
        veil->setObjectName(QStringLiteral("CropLoadingVeil"));
        auto* layout = new QVBoxLayout(veil);
        layout->addWidget(new CenteredProgressView(CircularProgressView::ControlSize::regular));
        stack->addWidget(veil);
        // In a StackAll layout the current widget is raised above the others; without this the
        // canvas, added first, would stay on top.
        stack->setCurrentWidget(veil);
        break;
    }
    case ImageDisplayState::Kind::error: {
        auto* symbol = new QLabel;
        symbol->setObjectName(QStringLiteral("CropPreviewError"));
        symbol->setPixmap(QPixmap::fromImage(HV::symbolImage(QStringLiteral("photo.trianglebadge.exclamationmark"),
                                                             std::nullopt, 128, devicePixelRatioF())));
        symbol->setFixedSize(128, 128);
        // The pixmap is rendered for the screen's pixel ratio and may hold more than 128 pixels a
        // side; scaling fits it into the label's 128 points.
        symbol->setScaledContents(true);
        stack->addWidget(new CenteredView(std::nullopt, symbol, m_area));
        break;
    }
    }
}

void CropView::done()
{
    // Return in a field presses Done before the field sees the key: what
    // was typed there is applied first.
    for (VStackTextField* field : m_fields->fields()) {
        if (field->lineEdit()->hasFocus())
            field->commit();
    }
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QStringLiteral(".usage.crop"));
    // Storing must come before leave, which takes the window away from this page.
    m_state->store();
    leave();
}

void CropView::cancel()
{
    leave();
}

void CropView::leave()
{
    HV::Environment::value(this, mainWindowPresentationStateKey).set(PresentationState::content());
}
