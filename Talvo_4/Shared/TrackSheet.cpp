/*
 * Builds the common frame of a sheet and leaves the middle to the derived class. The constructor
 * puts a stretch where the body will go and the toolbar below it; setBody() then swaps the
 * stretch, or an earlier body, for the new widget. The strip with the header stays outside the
 * layout, so resizeEvent() places it by hand, and it is raised whenever something could cover it.
 * The static helpers make row parts without a parent, which the caller has to put into a layout or
 * under a widget.
 */
#include "Talvo_4/Shared/TrackSheet.h"

#include "Talvo_4/Shared/HeaderView.h"
#include "Talvo_4/Shared/WindowHeaderView.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Controls/ToolbarItems.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

TrackSheet::TrackSheet(MediaFile& file, const Header& header, QSize minimumSize, QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(header.title);
    setMinimumSize(minimumSize);
    // Registers the sheet's own manager under the environment key, and the alert is attached to
    // that same manager, so errors reported to it appear over this sheet.
    HV::Environment::set<ErrorManager*>(this, HV::Environment::errorManagerKey, &m_errorManager);
    HV::errorAlert(this, &m_errorManager);

    m_layout = new QVBoxLayout(this);
    // The body starts under the strip.
    m_layout->setContentsMargins(0, headerHeight, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);

    // The toolbar row starts as a stretch followed by Done; addToolbarItem() counts on these two
    // staying last.
    auto* toolbar = new QWidget(this);
    m_toolbar = new QHBoxLayout(toolbar);
    m_toolbar->setContentsMargins(12, 8, 12, 10);
    m_toolbar->setSpacing(8);
    m_toolbar->addStretch(1);
    m_done = new DoneToolbarItem({}, {}, toolbar);
    m_toolbar->addWidget(m_done);
    m_layout->addWidget(toolbar);

    // Not added to the layout: the strip is taller than the top margin by its shadow, which has to
    // fall onto the body.
    m_strip = new WindowHeaderView(headerHeight, this);
    m_header = new HeaderView({&file, header.title, header.systemImage, 24, 0, nullptr}, m_strip);
}

TrackSheet::~TrackSheet() = default;

// The new body must not be the current one, since that is scheduled for deletion here. Deletion
// waits for the event loop, so a body may be replaced from one of its own signals. Index 0 is
// right in both cases: once the old item is gone, only the toolbar is left. Adding the body makes
// it the topmost child, hence the raise at the end.
void TrackSheet::setBody(QWidget* body)
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->deleteLater();
    } else {
        // The stretch that held the place.
        delete m_layout->takeAt(0);
    }
    m_body = body;
    m_layout->insertWidget(0, body, 1);
    m_strip->raise();
}

// With only the stretch and Done the count is 2 and the item goes to index 0; the next finds 3 and
// goes to index 1, after the first.
void TrackSheet::addToolbarItem(QWidget* item)
{
    // Before the stretch that pushes Done to the trailing end.
    m_toolbar->insertWidget(m_toolbar->count() - 2, item);
}

void TrackSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_strip->fitToParent();
    const int headerHeight = m_header->height();
    // Centres the header in the strip: a header 24 pixels high gets (38 - 24) / 2 = 7 pixels above
    // it.
    m_header->setGeometry(0, (TrackSheet::headerHeight - headerHeight) / 2, width(), headerHeight);
    m_strip->raise();
}

QWidget* TrackSheet::row(QWidget* content, QWidget* trailing)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 4, 12, 4);
    content->setParent(row);
    layout->addWidget(content, 1);
    layout->addSpacing(16);
    trailing->setParent(row);
    layout->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

TrackSheet::RowContent TrackSheet::rowContent()
{
    auto* widget = new QWidget;
    auto* lines = new QVBoxLayout(widget);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    auto* first = new QHBoxLayout;
    // Nested before it is returned, so that `firstLine->parentWidget()` already yields the row's
    // widget, which addTitle() uses as owner.
    lines->addLayout(first);
    first->setSpacing(6);
    return {widget, lines, first};
}

// Counts the smaller numbers, so the list need not be sorted: for streams 1, 3 and 5, stream 3 has
// one before it and becomes "Track #2".
QString TrackSheet::trackTitle(const QList<int>& streamNumbersOfKind, int streamNumber)
{
    const auto before = std::count_if(streamNumbersOfKind.begin(), streamNumbersOfKind.end(),
                                      [&](int number) { return number < streamNumber; });
    return Localized(QStringLiteral("Track #%i"), QVariantList{int(before) + 1}, HVBundle::main());
}

// The line may still lack a widget; the symbol is then drawn in black at ratio 1. It is rendered
// once, so a later palette change does not recolour it.
QLabel* TrackSheet::addTitle(QHBoxLayout* line, const QString& icon, const QString& title)
{
    QWidget* owner = line->parentWidget();
    auto* symbol = new QLabel(owner);
    const qreal ratio = owner ? owner->devicePixelRatioF() : 1.0;
    const QColor color = owner ? owner->palette().color(QPalette::WindowText) : QColor(Qt::black);
    symbol->setPixmap(QPixmap::fromImage(HV::symbolImage(icon, color, 16, ratio)));
    line->addWidget(symbol);
    auto* label = new QLabel(title, owner);
    label->setObjectName(QStringLiteral("title"));
    // A title containing markup is shown literally rather than interpreted.
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // One line: a long name is cut off rather than widening the sheet.
    label->setMinimumWidth(1);
    line->addWidget(label);
    return label;
}

QWidget* TrackSheet::deleteButton(std::function<void()> action)
{
    auto* holder = new QWidget;
    auto* padding = new QHBoxLayout(holder);
    padding->setContentsMargins(12, 12, 12, 12);
    auto* remove = new DeleteButton({true, false, true}, std::move(action), holder);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setIcon(HV::symbolIcon(QStringLiteral("trash"), QColor(Qt::white)));
    // The fixed 32 pixels and the 16 pixel radius in the style sheet belong together: half the
    // side makes the square a circle.
    remove->setFixedSize(32, 32);
    remove->setFlat(true);
    remove->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #ff3b30; border: none; border-radius: 16px; }"));
    padding->addWidget(remove);
    return holder;
}
