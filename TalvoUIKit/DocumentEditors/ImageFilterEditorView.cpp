/*
 * Edits an image preset's chain of filters, with a live preview above one section per filter.
 * Adding, removing and moving work on a copy of the list and hand it to setFilters(); the sections
 * are redrawn from the preset's filtersChanged signal, not by those methods. A parameter row
 * writes to its filter directly, and the filter's changed signal then renders the preview while
 * the sections stay in place. Reordering is a drag: a header sends its offset as text, and the
 * drop turns the pointer's position into a gap between sections.
 */
#include "TalvoUIKit/DocumentEditors/ImageFilterEditorView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/DocumentEditors/ImageFilter+Customization.h"
#include "TalvoUIKit/DocumentEditors/ImageFilterSuggestion.h"
#include "TalvoUIKit/DocumentEditors/ImageFilterSuggestionsStrip.h"

#include "TalvoKit/Arguments/ImageFilters/ImageFilterRegistry.h"
#include "TalvoKit/Arguments/ImageFilters/PictureFiltering.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Layout/CenteredView.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Marks a drag as one of a section; the drag handlers ignore data without it.
const QString offsetMimeType = QStringLiteral("application/x-talvo-filter-offset");

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

// A section's header, which starts the drag that moves its section.
class FilterSectionHeader final : public QWidget
{
public:
    // The offset is fixed for the header's life. It stays right because the sections are built
    // anew when the list changes.
    FilterSectionHeader(qsizetype offset, QWidget* parent) : QWidget(parent), m_offset(offset)
    {
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressedAt = event->position().toPoint();
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag starts once the pointer has gone far enough, so a shaky click does nothing. With
        // a start distance of 10, moving 6 across and 3 down (9) is too short, while 6 and 4 is
        // enough.
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        // Written as decimal text, which dropEvent() reads back with toLongLong().
        data->setData(offsetMimeType, QByteArray::number(m_offset));
        drag->setMimeData(data);
        // A picture of the header follows the pointer.
        drag->setPixmap(grab());
        drag->exec(Qt::MoveAction);
    }

private:
    qsizetype m_offset;
    QPoint m_pressedAt;
};

} // namespace

QList<const ImageFilterClass*> ImageFilterEditorView::menuClasses()
{
    // A copy, so that sorting leaves the registry's own order alone. Classes with equal names keep
    // that order between them.
    QList<const ImageFilterClass*> classes = ImageFilterRegistry::shared().availableFilters;
    std::stable_sort(classes.begin(), classes.end(), [](const ImageFilterClass* left, const ImageFilterClass* right) {
        return left->filterName() < right->filterName();
    });
    return classes;
}

ImageFilterEditorView::ImageFilterEditorView(ImagePreset& preset, QWidget* parent)
    : QWidget(parent), m_preset(&preset), m_previewImage(ImageFilterSuggestion::filterPreviewImage())
{
    setObjectName(QStringLiteral("ImageFilterEditorView"));
    setMinimumSize(640, 640);
    // Without this the drag and drop handlers below would not be called.
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The toolbar: "Add Filter" and "Done".
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 8, 12, 8);
    m_addFilter = new QToolButton(this);
    m_addFilter->setObjectName(QStringLiteral("AddFilter"));
    m_addFilter->setText(localized("Add Filter"));
    m_addFilter->setIcon(HV::symbolIcon(QStringLiteral("plus")));
    m_addFilter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // One click opens the menu, as the button has no action of its own.
    m_addFilter->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_addFilter);
    // The menu is filled once, so a class registered after this point does not appear in it.
    for (const ImageFilterClass* filterClass : menuClasses()) {
        // "&" stands for itself, not for a mnemonic ("Highlights & Shadows").
        QAction* action = menu->addAction(QString(filterClass->filterName()).replace(u'&', QStringLiteral("&&")));
        action->setObjectName(filterClass->filterTypeID());
        // Keeps the bare pointer, so the class object must live as long as this view.
        connect(action, &QAction::triggered, this, [this, filterClass] { addFilter(*filterClass); });
    }
    m_addFilter->setMenu(menu);
    toolbar->addWidget(m_addFilter);
    toolbar->addStretch(1);
    toolbar->addWidget(new DoneButton({}, this));
    column->addLayout(toolbar);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("FilterPreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    // The black Window colour set below is painted only when the label fills its own background.
    m_preview->setAutoFillBackground(true);
    QPalette black = m_preview->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_preview->setPalette(black);
    m_preview->setMaximumHeight(previewMaximumHeight);
    m_preview->setMinimumHeight(160);
    m_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The picture is scaled to the label's size, so eventFilter() has to hear of each resize.
    m_preview->installEventFilter(this);
    column->addWidget(m_preview, 2);

    auto* label = new QLabel(this);
    label->setText(localized("No Filters Added"));
    QFont title = label->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    label->setFont(title);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(QPixmap::fromImage(HV::symbolImage(QStringLiteral("camera.filters"), palette().color(QPalette::PlaceholderText), 40)));
    auto* unavailable = new QWidget(this);
    auto* unavailableColumn = new QVBoxLayout(unavailable);
    unavailableColumn->addWidget(symbol, 0, Qt::AlignHCenter);
    unavailableColumn->addWidget(label, 0, Qt::AlignHCenter);
    m_placeholder = new CenteredView(std::nullopt, unavailable, this);
    m_placeholder->setObjectName(QStringLiteral("NoFiltersAdded"));
    // Has the same stretch as the scroll area, since one stands in for the other:
    // rebuildSections() shows the placeholder for an empty list and the sections otherwise.
    column->addWidget(m_placeholder, 3);

    m_scroll = new QScrollArea(this);
    // Lets the box of sections take the width of the scroll area.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_sectionsBox = new QWidget(m_scroll);
    m_sectionsLayout = new QVBoxLayout(m_sectionsBox);
    m_sectionsLayout->setContentsMargins(12, 8, 12, 8);
    m_scroll->setWidget(m_sectionsBox);
    column->addWidget(m_scroll, 3);

    m_suggestions = new ImageFilterSuggestionsStrip(preset, this);
    column->addWidget(m_suggestions);

    // The filters are watched again at each change of the list, since the new list may hold other
    // objects.
    connect(&preset, &ImagePreset::filtersChanged, this, [this] {
        rebuildSections();
        watchFilters();
        renderPreview();
    });
    // Must come after the widgets above, because these calls use the preview, the scroll area and
    // the placeholder.
    rebuildSections();
    watchFilters();
    renderPreview();
}

QList<QWidget*> ImageFilterEditorView::sections() const
{
    return m_sections;
}

void ImageFilterEditorView::addFilter(const ImageFilterClass& filterClass)
{
    if (!m_preset)
        return;
    // The copied list shares its filter objects with the preset, so the existing filters keep
    // their identity and their settings.
    ImagePreset::Filters filters = m_preset->filters();
    filters.append(std::shared_ptr<ImageFilter>(filterClass.make()));
    m_preset->setFilters(filters);
}

void ImageFilterEditorView::removeFilter(qsizetype offset)
{
    // The offset comes from a button made for an earlier state of the list, so it is checked
    // against the present one.
    if (!m_preset || offset < 0 || offset >= m_preset->filters().size())
        return;
    ImagePreset::Filters filters = m_preset->filters();
    filters.removeAt(offset);
    m_preset->setFilters(filters);
}

// The destination is a gap, not a place: it runs from 0, before the first filter, to the size of
// the list, after the last. With A, B, C, moving 0 to gap 2 gives B, A, C, and gap 3 gives B, C,
// A.
void ImageFilterEditorView::moveFilter(qsizetype source, qsizetype destination)
{
    if (!m_preset)
        return;
    ImagePreset::Filters filters = m_preset->filters();
    if (source < 0 || source >= filters.size() || destination < 0 || destination > filters.size())
        return;
    // An offset before the move: past the source, one less once it is out.
    const qsizetype target = destination > source ? destination - 1 : destination;
    // The gaps on both sides of a filter leave it where it is: for source 1 both 1 and 2 give
    // target 1. The preset is then not touched.
    if (target == source)
        return;
    filters.move(source, target);
    m_preset->setFilters(filters);
}

void ImageFilterEditorView::rebuildSections()
{
    // The old sections go on the next turn: a delete button of one of them
    // may be the sender of this change.
    for (QWidget* section : std::as_const(m_sections)) {
        // Hidden at once, or the old section would stay visible beside the new ones until it is
        // deleted.
        section->hide();
        section->deleteLater();
    }
    m_sections.clear();
    // Frees the layout's items, among them the stretch at the end; the section widgets are not
    // deleted by this.
    while (QLayoutItem* item = m_sectionsLayout->takeAt(0))
        delete item;
    const ImagePreset::Filters filters = m_preset ? m_preset->filters() : ImagePreset::Filters();
    for (qsizetype offset = 0; offset < filters.size(); ++offset) {
        const std::shared_ptr<ImageFilter>& filter = filters.at(offset);
        auto* section = new QFrame(m_sectionsBox);
        section->setObjectName(QStringLiteral("FilterSection"));
        section->setFrameShape(QFrame::StyledPanel);
        auto* sectionColumn = new QVBoxLayout(section);
        auto* header = new FilterSectionHeader(offset, section);
        header->setObjectName(QStringLiteral("FilterSectionHeader"));
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLabel(filter->filterName(), header);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        headerRow->addWidget(name);
        headerRow->addStretch(1);
        // The captured offset holds until the next rebuild, which replaces this button.
        auto* remove = new DeleteButton(DeleteButton::Appearance{true, false, false}, [this, offset] { removeFilter(offset); }, header);
        remove->setFlat(true);
        headerRow->addWidget(remove);
        sectionColumn->addWidget(header);
        // Null for a filter without parameters, whose section then has just its header.
        if (QWidget* parameters = ImageFilterCustomization::customizationView(*filter, section))
            sectionColumn->addWidget(parameters);
        m_sectionsLayout->addWidget(section);
        m_sections.append(section);
        // The arrow points to the next filter, so the last section has none. It lies inside the
        // section and counts towards the height that dropOffset() halves.
        if (offset + 1 < filters.size()) {
            auto* arrow = new QLabel(section);
            arrow->setObjectName(QStringLiteral("FilterArrow"));
            arrow->setPixmap(QPixmap::fromImage(HV::symbolImage(QStringLiteral("arrowshape.down.fill"), palette().color(QPalette::Mid), 16)));
            sectionColumn->addWidget(arrow, 0, Qt::AlignHCenter);
        }
    }
    // Takes up the spare height, so that a few sections stay at the top.
    m_sectionsLayout->addStretch(1);
    const bool empty = filters.isEmpty();
    m_preview->setVisible(!empty);
    m_scroll->setVisible(!empty);
    m_placeholder->setVisible(empty);
}

void ImageFilterEditorView::watchFilters()
{
    // A filter that stays in the list would otherwise be connected once more at each change and
    // call renderPreview() several times.
    for (const QMetaObject::Connection& connection : m_filterConnections)
        disconnect(connection);
    m_filterConnections.clear();
    if (!m_preset)
        return;
    for (const std::shared_ptr<ImageFilter>& filter : m_preset->filters())
        m_filterConnections.append(connect(filter.get(), &ImageFilter::changed, this, &ImageFilterEditorView::renderPreview));
}

void ImageFilterEditorView::renderPreview()
{
    const ImagePreset::Filters filters = m_preset ? m_preset->filters() : ImagePreset::Filters();
    // Filtering is skipped when the values hash as they did last time. The flag makes the first
    // call render whatever the hash is, even for an empty list.
    const std::size_t hash = ImageFilter::valueHash(filters);
    if (m_rendered && hash == m_renderedHash)
        return;
    m_rendered = true;
    m_renderedHash = hash;
    // Starts from the untouched sample picture, not from the last result, so the filters do not
    // pile up from one render to the next.
    m_previewImage = PictureFiltering::applyingFilters(ImageFilterSuggestion::filterPreviewImage(), filters);
    showPreview();
}

void ImageFilterEditorView::showPreview()
{
    const QSize room = m_preview->size().boundedTo(QSize(QWIDGETSIZE_MAX, previewMaximumHeight));
    // Nothing can be fitted yet; the label's next resize calls this again.
    if (room.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels to stay sharp. At ratio 2, a room of 600 by 200 allows 1200 by 400
    // pixels; a square picture becomes 400 by 400 and, with the ratio set on it, takes up 200 by
    // 200.
    QPixmap fitted = QPixmap::fromImage(m_previewImage.scaled(room * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    fitted.setDevicePixelRatio(ratio);
    m_preview->setPixmap(fitted);
}

bool ImageFilterEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_preview && event->type() == QEvent::Resize)
        showPreview();
    // The event is passed on, so the label still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

qsizetype ImageFilterEditorView::dropOffset(const QPoint& position) const
{
    for (qsizetype offset = 0; offset < m_sections.size(); ++offset) {
        const QWidget* section = m_sections.at(offset);
        // mapFrom() takes the scroll position into account.
        const QPoint inSection = section->mapFrom(this, position);
        // The upper half of a section means the gap before it, the lower half the gap after it.
        // With two sections 100 high at 300 and 400, a drop at 340 gives 0, at 360 gives 1 and at
        // 460 gives 2.
        if (inSection.y() < section->height() / 2)
            return offset;
    }
    return m_sections.size();
}

void ImageFilterEditorView::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags from elsewhere are not accepted, so they cannot be dropped here.
    if (event->mimeData()->hasFormat(offsetMimeType))
        event->acceptProposedAction();
}

void ImageFilterEditorView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(offsetMimeType))
        event->acceptProposedAction();
}

void ImageFilterEditorView::dropEvent(QDropEvent* event)
{
    bool read = false;
    const qsizetype source = event->mimeData()->data(offsetMimeType).toLongLong(&read);
    // Missing or non-numeric data ends here; whether the number fits the list is checked by
    // moveFilter().
    if (!read)
        return;
    event->acceptProposedAction();
    // Worked out now, while the sections still stand where the user saw them.
    const qsizetype destination = dropOffset(event->position().toPoint());
    // Moved after the drop has finished, since the move rebuilds the header
    // whose drag delivers it.
    QMetaObject::invokeMethod(this, [this, source, destination] { moveFilter(source, destination); }, Qt::QueuedConnection);
}
