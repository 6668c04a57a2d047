/*
 * Draws and lays out the parts that make up a file's row: the card with its darkened thumbnail,
 * the header strip with title and description, the wrapping labels and the look of the symbol
 * buttons. The file-bound widgets can be handed another file, dropping the observations of the
 * former one first, so a row can be reused without rebuilding it; the header passes the new file
 * on to its title. The larger surfaces are painted through cachedPicture, whose key has to name
 * what the drawing depends on. Background and header take their outline from the same card shape,
 * so their corners coincide.
 */
#include "Talvo_4/QueueViews/FileView+UIParts.h"

#include "Talvo_4/QueueViews/CachedPicture.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/MediaFile.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Layout/ViewModifiers.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/FileNameDisplay.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString text(const QString& key)
{
    return Localized(key, HVBundle::main());
}

const QColor white(255, 255, 255);

// The opacity runs from 0 to 1; the header's description uses 0.75.
QColor whiteAt(double opacity)
{
    QColor color = white;
    color.setAlphaF(opacity);
    return color;
}

} // namespace

namespace FileViewParts {

// Black at 60 % in a dark appearance (153 of 255) and at 40 % in a light one (102 of 255).
QColor coverColor(const QPalette& palette)
{
    return QColor(0, 0, 0, HV::Appearance::isDark(palette) ? 153 : 102);
}

namespace {

// The look of the row's symbol buttons, one style object for all of them:
// no frame, 2 pixels around the symbol, a rounded light veil under the
// pointer and a stronger one while pressed or checked, no menu arrow. The
// button with the keyboard focus sits on the accent colour, so that the
// focus shows over a light picture as over a dark one (only the keys give
// these buttons the focus).
// (A style sheet on each button was parsed and matched again for every
// button of every row a scroll brings.)
class SymbolButtonStyle final : public QProxyStyle
{
public:
    static constexpr int padding = 2;
    static constexpr qreal radius = 6;

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        // With WA_Hover Qt repaints the button as the pointer enters and leaves; without it the
        // veil for the pointer could appear late or stay behind.
        if (qobject_cast<QToolButton*>(widget))
            widget->setAttribute(Qt::WA_Hover);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        // The cast gives null when the option is not a tool button's, and such controls are left
        // to the base style.
        if (control != CC_ToolButton || !button) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The order of the tests is the priority: focus beats pressed or checked, which beats the
        // pointer. A focused button that is pressed thus stays on the accent colour. The colour
        // stays invalid when no state applies, and then no veil is drawn.
        QColor veil;
        if (button->state & State_HasFocus)
            veil = HV::Appearance::accentColor(button->palette);
        else if (button->state & (State_Sunken | State_On))
            veil = QColor(255, 255, 255, 96);
        else if ((button->state & State_MouseOver) && (button->state & State_Enabled))
            veil = QColor(255, 255, 255, 56);
        if (veil.isValid()) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(veil);
            painter->drawRoundedRect(QRectF(button->rect), radius, radius);
            painter->restore();
        }
        // Only the label is drawn, in a copy of the option shrunk by the padding. Since the base
        // style's tool button drawing is never called, neither a frame nor a menu arrow appears.
        QStyleOptionToolButton label = *button;
        label.rect = button->rect.adjusted(padding, padding, -padding, -padding);
        proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
    }

    // Contents of 16 by 16 come out as 23 by 23: 16 + 3 + 2 * 2.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        // As the style sheet measured them: 3 pixels more than the symbol
        // and the padding.
        if (type == CT_ToolButton)
            return size + QSize(3 + 2 * padding, 3 + 2 * padding);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Zero shifts keep the symbol still while the button is pressed, and a zero indicator
        // reserves no room for the menu arrow.
        switch (metric) {
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
        case PM_MenuButtonIndicator:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

} // namespace

void setSymbolButtonStyle(QToolButton* button)
{
    // Made once, with the application (the style follows the application's
    // own), and gone with it.
    static QPointer<QStyle> style;
    // The QPointer turns null when the application deletes its child, so a style is made again if
    // another application object follows in the same process.
    if (!style) {
        style = new SymbolButtonStyle;
        style->setParent(qApp);
    }
    // QWidget::setStyle takes no ownership, which is why one object can serve many buttons and
    // needs the application as its owner.
    button->setStyle(style);
}

// The card's outline in the coordinates of a widget lying at `offset` inside the card. For a
// widget at (10, 20) the rectangle starts at (-10, -20), so the widget paints just its own piece
// of the card. The corner radius is 16.
QPainterPath cardShape(const QSize& cardSize, const QPoint& offset)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(-offset.x(), -offset.y(), cardSize.width(), cardSize.height()), 16, 16);
    return shape;
}

WrappingLabel::WrappingLabel(int maximumLines, QWidget* parent) : QWidget(parent), m_maximumLines(maximumLines)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth; without it they would settle for the single line that
    // sizeHint reports.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

WrappingLabel::~WrappingLabel() = default;

void WrappingLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // -1 marks a cached measure as stale. New text changes both the line breaks and the natural
    // width.
    m_linesWidth = -1;
    m_naturalWidth = -1;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void WrappingLabel::setMaximumLines(int maximumLines)
{
    // At least one line: with 0 the test for the last line in lines() would never hold, and the
    // text would wrap without limit.
    maximumLines = std::max(1, maximumLines);
    if (maximumLines == m_maximumLines)
        return;
    m_maximumLines = maximumLines;
    // The natural width stays valid, as it depends on text and font alone.
    m_linesWidth = -1;
    updateGeometry();
    update();
}

bool WrappingLabel::isElided() const
{
    // Called for its side effect: it brings m_elidedLine up to date for the current width.
    lines(width());
    return m_elidedLine >= 0;
}

void WrappingLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // Both caches hold measures taken in the former font.
        m_linesWidth = -1;
        m_naturalWidth = -1;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

// Breaks the text for a width and caches the strings, the layout and the index of the elided line
// together, for the last width asked only. A height query for another width replaces all three, so
// a reader of m_layout or m_elidedLine has to call this with its own width first.
QStringList WrappingLabel::lines(int width) const
{
    if (width == m_linesWidth)
        return m_lines;
    QStringList result;
    // The caches are reset before the early return, so an empty text or a width of 0 leaves no
    // lines, no layout and no elided line behind.
    m_linesWidth = width;
    m_lines.clear();
    m_layout.reset();
    m_elidedLine = -1;
    if (m_text.isEmpty() || width <= 0)
        return result;
    // The layout is kept for painting: its lines are drawn without shaping
    // the text again.
    m_layout = std::make_unique<QTextLayout>(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->beginLayout();
    const QFontMetrics metrics(font());
    while (true) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With a maximum of 2, the first line passes by (0 + 1 is not 2) and the second is the
        // last one allowed (1 + 1 is 2).
        if (result.size() + 1 == m_maximumLines) {
            // The last line takes the rest, elided where it does not fit.
            const QString rest = m_text.mid(line.textStart());
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
            // The second test catches a rest that fits by the font metrics although the layout
            // broke it earlier. The layout's line would then lack the end of the text, so this
            // line too is marked to be painted from its string.
            if (elided != rest || line.textStart() + line.textLength() < m_text.size())
                m_elidedLine = int(result.size());
            result.append(elided);
            break;
        }
        // Trimming drops the space at which the line was broken.
        result.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    m_layout->endLayout();
    m_lines = result;
    return result;
}

QStringList WrappingLabel::visibleLines() const
{
    return lines(width());
}

int WrappingLabel::heightForWidth(int width) const
{
    // An empty label still takes the height of one line, so the row does not collapse while a text
    // is missing.
    const qsizetype count = std::max<qsizetype>(1, lines(width).size());
    return int(count) * QFontMetrics(font()).lineSpacing();
}

// The width is that of the whole text on one line; how many lines a narrower label needs is left
// to heightForWidth.
QSize WrappingLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Measured once for each text and font: every layout of a row asks.
    if (m_naturalWidth < 0)
        m_naturalWidth = metrics.horizontalAdvance(m_text);
    return {m_naturalWidth, metrics.lineSpacing()};
}

QSize WrappingLabel::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze the label below its text's width, where wrapping
    // and eliding take over.
    return {0, QFontMetrics(font()).lineSpacing()};
}

void WrappingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // Has to come before m_layout is used, as a height query may have left the layout of another
    // width there.
    const QStringList shown = lines(width());
    for (int index = 0; index < shown.size(); ++index) {
        const int top = index * metrics.lineSpacing();
        // An elided line is painted from its string because the layout does not contain the
        // ellipsis. drawText wants the baseline, hence the ascent; a layout line is placed by its
        // top.
        if (index == m_elidedLine || !m_layout || index >= m_layout->lineCount())
            painter.drawText(0, top + metrics.ascent(), shown[index]);
        else
            m_layout->lineAt(index).draw(&painter, QPointF(0, top));
    }
}

} // namespace FileViewParts

// MARK: - Title

FileViewTitleLabel::FileViewTitleLabel(MediaFile& file, QWidget* parent) : QWidget(parent)
{
    m_name = new FileViewParts::WrappingLabel(2);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::WindowText, white);
    m_name->setPalette(palette);
    // Double clicks on the name reach eventFilter this way, without the label knowing about
    // renaming.
    m_name->installEventFilter(this);

    m_renameButton = new QToolButton;
    m_renameButton->setAutoRaise(true);
    m_renameButton->setIcon(HV::symbolIcon(QStringLiteral("pencil.line"), white));
    m_renameButton->setIconSize(QSize(12, 12));
    m_renameButton->setFixedSize(18, 18);
    FileViewParts::setSymbolButtonStyle(m_renameButton);
    m_renameButton->setFocusPolicy(Qt::TabFocus);
    m_renameButton->setAccessibleName(text(QStringLiteral("Rename")));
    HV::tooltip(m_renameButton, text(QStringLiteral("Rename")));
    HV::hidden(m_renameButton, true);
    connect(m_renameButton, &QToolButton::clicked, this, &FileViewTitleLabel::startRenaming);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_name, 1, Qt::AlignTop);
    layout->addWidget(m_renameButton, 0, Qt::AlignTop);

    // Comes last because it writes into the name label made above.
    setFile(file);
}

FileViewTitleLabel::~FileViewTitleLabel() = default;

void FileViewTitleLabel::setFile(MediaFile& file)
{
    // Without this a reused title would go on reacting to the file it showed before.
    m_observations.cancel();
    m_file = &file;
    m_observations << HV::Observable::observe(&file, &MediaFile::customNameChanged, &MediaFile::customName,
                                              [this](MediaFile*, const std::optional<QString>&) { refresh(); });
    // Shows the new file's name at once rather than waiting for a report from the observation.
    refresh();
}

// Refuses an empty name and one starting with a dot: ".mov" fails, "a.mov" passes.
bool FileViewTitleLabel::validateName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.'));
}

// A custom name takes precedence over the name in the file's URL.
QString FileViewTitleLabel::displayName(const MediaFile& file)
{
    if (const std::optional<QString> custom = file.customName())
        return HV::displayedFileName(*custom);
    return HV::displayedFileName(file.url().fileName());
}

void FileViewTitleLabel::refresh()
{
    if (m_file)
        m_name->setText(displayName(*m_file));
}

void FileViewTitleLabel::startRenaming()
{
    // Button and double click both lead here, so a second request is ignored while a dialog is
    // open.
    if (!m_file || m_renameDialog)
        return;
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(text(QStringLiteral("Enter new name:")));
    auto* title = new QLabel(text(QStringLiteral("Enter new name:")));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* field = new QLineEdit;
    field->setPlaceholderText(text(QStringLiteral("New Name")));
    // The file name with its extension, not the custom name.
    field->setText(m_file->url().fileName());
    field->selectAll();
    field->setMinimumWidth(260);
    auto* cancel = new CancelButton;
    // The captured file is the one the dialog was opened for, so the rename goes to it even if the
    // row has moved on to another file. The name is checked again here, and the dialog closes
    // whether or not it was applied.
    auto* ok = new OKButton([dialog, field, file = m_file] {
        if (file && validateName(field->text()))
            file->setCustomName(field->text());
        dialog->accept();
    });
    auto revalidate = [ok, field] { ok->setEnabled(validateName(field->text())); };
    connect(field, &QLineEdit::textChanged, ok, revalidate);
    // Run once by hand: the field was filled before the connection was made, so no textChanged
    // reports the initial text.
    revalidate();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(title);
    layout->addWidget(field);
    layout->addLayout(buttons);
    m_renameDialog = dialog;
    // Either button ends this renaming; the next starts afresh.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // Cleared as soon as the dialog finishes, because its deletion follows later and would
        // hold up a new renaming until then.
        if (m_renameDialog == dialog)
            m_renameDialog = nullptr;
    });
    // Returns at once; the outcome arrives through the OK button's function and the finished
    // signal.
    dialog->open();
}

void FileViewTitleLabel::setMouseInside(bool inside)
{
    if (inside == m_mouseInside)
        return;
    m_mouseInside = inside;
    // The rename button shows only while the pointer is over the title.
    HV::hidden(m_renameButton, !inside);
}

void FileViewTitleLabel::enterEvent(QEnterEvent* event)
{
    setMouseInside(true);
    QWidget::enterEvent(event);
}

void FileViewTitleLabel::leaveEvent(QEvent* event)
{
    setMouseInside(false);
    QWidget::leaveEvent(event);
}

bool FileViewTitleLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name && event->type() == QEvent::MouseButtonDblClick) {
        startRenaming();
        // The double click counts as handled and goes no further to the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// MARK: - Header

FileViewHeaderView::FileViewHeaderView(MediaFile& file, QWidget* parent) : QWidget(parent)
{
    m_title = new FileViewTitleLabel(file);
    m_description = new FileViewParts::WrappingLabel(1);
    QFont subheadline = m_description->font();
    // Nine tenths of the default size, so 10 points become 9.
    subheadline.setPointSizeF(subheadline.pointSizeF() * 0.9);
    m_description->setFont(subheadline);
    QPalette palette = m_description->palette();
    palette.setColor(QPalette::WindowText, whiteAt(0.75));
    m_description->setPalette(palette);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 4, 6);
    layout->setSpacing(0);
    layout->addLayout(texts, 1);
    // Room for the cancel button in the corner.
    layout->addSpacing(32);
    // Vertically the strip may not grow beyond its size hint, so spare height in the card goes
    // elsewhere.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    setFile(file);
}

FileViewHeaderView::~FileViewHeaderView() = default;

void FileViewHeaderView::setFile(MediaFile& file)
{
    m_observations.cancel();
    m_file = &file;
    // The title keeps its own observation of the file, apart from those made here.
    m_title->setFile(file);
    // The description of the file the row showed before goes at once; the
    // observation brings this one's on the next turn.
    m_description->setText(QString());
    // The trailing parameter pack swallows the observed value, so the same function serves both
    // observations and builds the text anew from the file each time.
    auto refresh = [this](MediaFile* observed, auto&&...) { m_description->setText(descriptionText(*observed)); };
    m_observations << HV::Observable::observe(&file, &MediaFile::cachedFileSizeChanged,
                                              &MediaFile::humanReadableDescriptionElements, refresh);
    // A trim or a split part shows its own length.
    if (auto* timed = qobject_cast<AudioFile*>(&file))
        m_observations << HV::Observable::observe(timed, &AudioFile::timeRangeChanged,
                                                  &MediaFile::humanReadableDescriptionElements, refresh);
}

QString FileViewHeaderView::descriptionText(const MediaFile& file)
{
    return file.humanReadableDescriptionElements().join(QStringLiteral(" • "));
}

void FileViewHeaderView::paintEvent(QPaintEvent*)
{
    // The cover cut to the card's corners, drawn once for each size, place
    // and cover: every row a scroll passes paints it again.
    const qreal ratio = devicePixelRatioF();
    // The cover is cut to the parent's shape, since the parent is the card; without a parent the
    // strip stands for the card itself.
    const QSize card = parentWidget() ? parentWidget()->size() : size();
    const QColor cover = FileViewParts::coverColor(palette());
    // The strip's place is part of the key because the cut depends on where the strip lies in the
    // card. Two strips of equal size at different places need different pictures.
    const QString key = QStringLiteral("FileViewHeaderCover/%1x%2/%3x%4/%5,%6/%7/%8")
                            .arg(width())
                            .arg(height())
                            .arg(card.width())
                            .arg(card.height())
                            .arg(pos().x())
                            .arg(pos().y())
                            .arg(ratio)
                            .arg(cover.rgba(), 0, 16);
    const QPixmap picture = cachedPicture(key, size(), ratio, [&](QPainter& painter) {
        QPainterPath strip;
        strip.addRect(rect());
        // Only where the strip reaches a corner of the card does it come out rounded; its other
        // edges stay straight.
        painter.fillPath(strip.intersected(FileViewParts::cardShape(card, pos())), cover);
    });
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

// MARK: - Thumbnail

FileViewThumbnailBackgroundView::FileViewThumbnailBackgroundView(MediaFile& file, QWidget* parent)
    : QWidget(parent)
{
    // Clicks and drags pass through the background to the widgets that handle them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFile(file);
}

FileViewThumbnailBackgroundView::~FileViewThumbnailBackgroundView() = default;

void FileViewThumbnailBackgroundView::setFile(MediaFile& file)
{
    m_observations.cancel();
    m_file = &file;
    m_observations << HV::Observable::observe(&file, &MediaFile::thumbnailChanged, &MediaFile::thumbnail,
                                              [this](MediaFile*, const QImage&) { rescale(); });
    rescale();
}

void FileViewThumbnailBackgroundView::rescale()
{
    const QImage thumbnail = m_file ? m_file->thumbnail() : QImage();
    m_showsThumbnail = !thumbnail.isNull();
    // Dropped before the size check, so a widget without area keeps no picture of its former file.
    m_scaled = QPixmap();
    if (size().isEmpty()) {
        update();
        return;
    }
    // The card's whole background in one picture, made once for each
    // thumbnail, size and cover (rows of one placeholder share theirs): the
    // thumbnail filled in, keeping its aspect ratio, centred, darkened and
    // cut to the card's shape; or the card in black.
    const qreal ratio = devicePixelRatioF();
    // In device pixels: a card of 300 by 100 at ratio 2 needs 600 by 200.
    const QSize target = size() * ratio;
    const QColor cover = FileViewParts::coverColor(palette());
    // The cache key of a QImage changes with its contents, so a new thumbnail never meets the
    // picture of an old one. Cards without a thumbnail use 0.
    const QString key = QStringLiteral("FileViewBackground/%1/%2x%3/%4")
                            .arg(m_showsThumbnail ? thumbnail.cacheKey() : 0)
                            .arg(target.width())
                            .arg(target.height())
                            .arg(cover.rgba(), 0, 16);
    m_scaled = cachedPicture(key, size(), ratio, [&](QPainter& painter) {
        const QPainterPath shape = FileViewParts::cardShape(size());
        if (m_showsThumbnail) {
            // The image is scaled until it covers the target, and the overhang is cut equally from
            // both sides. A thumbnail of 400 by 300 for a target of 600 by 200 grows by 1.5 to 600
            // by 450, and the crop starts at (0, 125).
            const QImage scaled = thumbnail.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRect crop((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2,
                             target.width(), target.height());
            painter.setClipPath(shape);
            painter.drawImage(QRectF(QPointF(), QSizeF(size())), scaled.copy(crop));
            // Painted after the thumbnail, as it is the layer that darkens it beneath the white
            // texts.
            painter.fillPath(shape, cover);
        } else {
            painter.fillPath(shape, Qt::black);
        }
    });
    update();
}

void FileViewThumbnailBackgroundView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The cover's opacity depends on the light or dark palette and is baked into the picture. The
    // header needs no such step, as it reads the colour at each paint.
    if (event->type() == QEvent::PaletteChange)
        rescale();
}

void FileViewThumbnailBackgroundView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picture is made for one exact size and is not stretched when painting.
    rescale();
}

void FileViewThumbnailBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Scaling and clipping are already done in rescale, so a repaint while scrolling only copies
    // the picture.
    painter.drawPixmap(0, 0, m_scaled);
}
