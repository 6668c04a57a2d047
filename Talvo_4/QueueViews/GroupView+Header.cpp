/*
 * Builds the bar over a conversion group and keeps it in step with the group. The constructor
 * makes the controls and ties the group's change signals to refreshKind() and refresh(), which
 * derive visibility, enabling and labels from the group's current state, so click handlers change
 * the group and leave the controls alone. The group is held through a QPointer, because the header
 * may outlive it, and the handlers test it before use. Starting runs as a coroutine whose errors
 * go to m_errorManager. Dropped URLs take a separate path: the drag events switch an overlay, and
 * the drop hands the files to FileProcessor.
 */
#include "Talvo_4/QueueViews/GroupView+Header.h"

#include "Talvo_4/FileIntake/DropCompatibility.h"
#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/FileIntake/OpenFilesButton.h"
#include "Talvo_4/QueueViews/CachedPicture.h"
#include "Talvo_4/QueueViews/Glass.h"
#include "Talvo_4/QueueViews/GroupView+CustomizationsView.h"
#include "Talvo_4/QueueViews/GroupView+HeaderTitleView.h"
#include "Talvo_4/Shared/FixedImageSizeButton.h"
#include "Talvo_4/Shared/FixedImageSizeMenu.h"
#include "Talvo_4/Shared/PresetPicker.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Controls/AlternateMenuTitles.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Platform/CharacterSet.h"
#include "HVCore/Text/StringExtensions.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks the key up in the main bundle; the removal question's "Cancel" is the exception and comes
// from the core UI bundle.
QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// Turns "no common kind" from FileType::none into an empty optional, the form the preset picker is
// given. The raw pointers are borrowed from the group's shared pointers and are used during this
// call alone.
std::optional<MediaFile::FileType> commonKind(const ConversionGroup& group)
{
    QList<const MediaFile*> files;
    for (const std::shared_ptr<MediaFile>& file : group.files())
        files.append(file.get());
    const MediaFile::FileType kind = commonBaseType(files);
    if (kind == MediaFile::FileType::none)
        return std::nullopt;
    return kind;
}

// Finds the owning pointer for a plain one by comparing addresses, since FileProcessor is given a
// shared pointer and the header has none. The result is null for a null argument or a group that
// is not in the queue, and dropEvent() then adds nothing.
std::shared_ptr<ConversionGroup> queuedGroup(const ConversionGroup* group)
{
    for (const std::shared_ptr<ConversionGroup>& queued : ConversionQueue::shared().groups()) {
        if (queued.get() == group)
            return queued;
    }
    return nullptr;
}

} // namespace

GroupViewHeader::GroupViewHeader(ConversionGroup& group, QWidget* parent) : QWidget(parent), m_group(&group)
{
    // paintEvent() fills just the capsule, so the corners outside it keep showing what lies behind
    // the header.
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
    setFixedHeight(preferredHeight());
    setAccessibleName(group.name());
    m_dropText = text("Drop here to add to group");

    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(16, 4, 16, 4);

    m_startButton = new QToolButton(this);
    m_startButton->setObjectName(QStringLiteral("GroupStartButton"));
    m_startButton->setAutoRaise(true);
    m_startButton->setIconSize(QSize(16, 16));
    m_startButton->setIcon(HV::symbolIcon(QStringLiteral("play"), palette().color(QPalette::ButtonText)));
    // The start outlives this click: runStart() runs up to its first suspension and goes on later,
    // so it gets guarded pointers instead of the lambda's captures.
    connect(m_startButton, &QToolButton::clicked, this, [this] { runStart(this, m_group); });
    bar->addWidget(m_startButton);
    m_startDivider = new QFrame(this);
    m_startDivider->setFrameShape(QFrame::VLine);
    m_startDivider->setFrameShadow(QFrame::Sunken);
    bar->addWidget(m_startDivider);

    m_presetPicker = new PresetPicker(
        HV::Binding<Preset*>::property(&group, &ConversionGroup::preset, &ConversionGroup::setPreset, nullptr),
        commonKind(group), {}, this);
    m_presetPicker->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    bar->addWidget(m_presetPicker);

    m_titleView = new HeaderTitleView(group, this);
    // The stretch gives the title the width the other controls leave, which pushes the buttons
    // after it to the right end.
    bar->addWidget(m_titleView, 1);

    m_addFilesButton = new OpenFilesButton(&group, this);
    m_addFilesButton->setAccessibleName(text("Add files to group"));
    HV::tooltip(m_addFilesButton, text("Add files to group"));
    bar->addWidget(m_addFilesButton);

    m_customizationsButton = new FixedImageSizeButton(QStringLiteral("checklist"), text("Show group customizations"),
                                                      [this] { showCustomizations(); }, this);
    HV::tooltip(m_customizationsButton, text("Show group customizations"));
    bar->addWidget(m_customizationsButton);

    m_clearMenu = new FixedImageSizeMenu(QStringLiteral("xmark.circle"), text("Clear menu"), this);
    HV::tooltip(m_clearMenu, text("Clear"));
    QMenu* menu = m_clearMenu->itemMenu();
    QFont small = menu->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    menu->setFont(small);
    m_clearFinished = menu->addAction(HV::symbolIcon(QStringLiteral("xmark.circle")), text("Clear Finished Conversions"));
    connect(m_clearFinished, &QAction::triggered, this, [this] {
        if (m_group)
            m_group->clear();
    });
    menu->addSeparator();
    const QString removeTitle = text("Remove All Files...");
    m_removeAll = menu->addAction(HV::symbolIcon(QStringLiteral("xmark"), QColor(Qt::red)), removeTitle);
    // With Alt held the item loses its trailing dots, "Remove All Files..." becoming "Remove All
    // Files", because the removal then asks no question.
    HV::setAlternateTitle(m_removeAll, HV::String::trimmingRightCharacters(removeTitle, HV::CharacterSet::punctuationCharacters()));
    HV::followAlternateTitles(menu);
    // The menu is given the address of m_altHeld; removeAllFilesChosen() reads the flag and resets
    // it.
    HV::trackAlternateKey(menu, &m_altHeld);
    connect(m_removeAll, &QAction::triggered, this, &GroupViewHeader::removeAllFilesChosen);
    bar->addWidget(m_clearMenu);

    m_collapseButton = new FixedImageSizeButton(QStringLiteral("chevron.down"), text("Collapse"), [this] {
        if (!m_group)
            return;
        // Changes one field in a copy and writes the whole state back, so the other fields of the
        // UI state are kept. The chevron follows in refresh(), through uiStateChanged.
        ConversionGroup::UIState state = m_group->uiState();
        state.isExpanded = !state.isExpanded;
        m_group->setUIState(state);
    }, this);
    bar->addWidget(m_collapseButton);

    // The alert is tied to the manager in which runStart() registers its errors.
    m_errorAlert = HV::errorAlert(this, &m_errorManager);

    // This connection must come before the loop below. Qt calls directly connected slots in the
    // order of connection, so on filesChanged the kind is read anew before refresh() passes it to
    // the picker.
    connect(&group, &ConversionGroup::filesChanged, this, &GroupViewHeader::refreshKind);
    // The braced list needs elements of one type, so a signal with other parameters needs a
    // connect of its own.
    for (auto signal : {&ConversionGroup::stateChanged, &ConversionGroup::filesChanged, &ConversionGroup::presetChanged,
                        &ConversionGroup::isPresetUserSelectionAllowedChanged, &ConversionGroup::uiStateChanged,
                        &ConversionGroup::nameChanged})
        connect(&group, signal, this, &GroupViewHeader::refresh);
    // The same order as for the signals: refresh() uses the m_kind found here.
    refreshKind();
    refresh();
}

GroupViewHeader::~GroupViewHeader() = default;

QList<QWidget*> GroupViewHeader::tabStops() const
{
    // The bar's controls in the order they were made, which is their order
    // in the bar (the title's buttons come and go within the title); a
    // control that hands its focus on is reached through the one it hands
    // it to, and a menu or dialog is a window of its own.
    QList<QWidget*> stops;
    for (QWidget* control : findChildren<QWidget*>()) {
        // Qt::StrongFocus and Qt::WheelFocus contain the TabFocus bit and pass; Qt::ClickFocus
        // does not. Visibility is not tested, so the list stays the same while refresh() shows and
        // hides controls.
        if ((control->focusPolicy() & Qt::TabFocus) && !control->focusProxy() && control->window() == window())
            stops << control;
    }
    return stops;
}

// Changes the controls that exist at the time of the call, after which tabStops() finds none of
// them. A control added later keeps its own focus policy.
void GroupViewHeader::leaveTabOrder()
{
    // A click still acts on them; it leaves the focus where it was.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->window() == window())
            control->setFocusPolicy(Qt::NoFocus);
    }
}

int GroupViewHeader::preferredHeight()
{
    // The 8 is the bar's top and bottom margin of 4 each, so the two must change together. A title
    // of 37 gives 45; a title of 24 is raised to 28 and gives 36.
    return std::max(HeaderTitleView::preferredHeight(), 28) + 8;
}

bool GroupViewHeader::showsStartButton(const ConversionGroup& group)
{
    const ConversionGroup::State& state = group.state();
    // With nothing running, 3 completed of 5 files shows the button and 5 of 5 hides it. An empty
    // group hides it too, as 0 is not less than 0.
    return state.numberOfRunningConversions == 0 && state.numberOfCompletedFiles < group.files().size();
}

// Derives everything from the group again instead of tracking what changed, so it may run any
// number of times and for any of the connected signals.
void GroupViewHeader::refresh()
{
    if (!m_group)
        return;
    const ConversionGroup& group = *m_group;
    const bool running = group.state().numberOfRunningConversions > 0;
    const bool start = showsStartButton(group);
    m_startButton->setVisible(start);
    m_startDivider->setVisible(start);
    m_startButton->setAccessibleName(
        Localized(QStringLiteral("Start Conversions in Group %@"), QVariantList{group.name()}, HVBundle::main()));
    HV::tooltip(m_startButton, text("Start Conversions"));
    m_presetPicker->setVisible(group.isPresetUserSelectionAllowed());
    // While conversions run the picker stays in view but is locked, whereas the customizations
    // button below disappears.
    m_presetPicker->setEnabled(!running);
    m_presetPicker->setType(m_kind);
    m_presetPicker->refresh();
    m_addFilesButton->setVisible(group.isPresetUserSelectionAllowed());
    // The customizations view is built with the group's preset, so the button needs one to be
    // chosen.
    m_customizationsButton->setVisible(group.preset() && !running);
    const bool expanded = group.uiState().isExpanded;
    m_collapseButton->setSymbolName(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    m_collapseButton->setAccessibleName(expanded ? text("Collapse") : text("Expand"));
    HV::tooltip(m_collapseButton, m_collapseButton->accessibleName());
    setAccessibleName(group.name());
}

void GroupViewHeader::refreshKind()
{
    if (m_group)
        m_kind = commonKind(*m_group);
}

// Static, with guarded pointers passed by value, because header and group may both be deleted
// while the start is suspended; the copies live in the coroutine's frame and keep neither object
// alive. After the wait just the header is touched, and only if it still exists.
QCoro::Task<> GroupViewHeader::runStart(QPointer<GroupViewHeader> header, QPointer<ConversionGroup> group)
{
    if (!group)
        co_return;
    try {
        auto starting = group->start();
        co_await starting;
    } catch (...) {
        if (header)
            header->m_errorManager.registerError(std::current_exception());
    }
}

void GroupViewHeader::removeAllFilesChosen()
{
    if (!m_group)
        return;
    // Either sign of Alt is enough: the flag kept by the menu, or the keyboard's state at this
    // moment. The flag is cleared before the removal, so that the next choice without Alt asks
    // again.
    if (m_altHeld || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier)) {
        m_altHeld = false;
        m_group->removeAllFiles();
        return;
    }
    // Visibility is tested as well because a closed alert is deleted a little later; until then
    // the pointer is still set, though a new question may be asked.
    if (m_confirmation && m_confirmation->isVisible())
        return;
    auto* alert = new QMessageBox(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(text("Do you really want to remove all files from this group?"));
    QPushButton* cancel = alert->addButton(Localized(QStringLiteral("Cancel"), HV::Bundle::coreUI()), QMessageBox::RejectRole);
    QPushButton* remove = alert->addButton(text("Remove"), QMessageBox::DestructiveRole);
    // Cancel answers both Return and Escape, so a hasty key press keeps the files.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    // open() below returns at once, so the answer arrives here later. The group may have been
    // deleted meanwhile, hence the second test.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_group)
            m_group->removeAllFiles();
    });
    m_confirmation = alert;
    alert->open();
}

void GroupViewHeader::showCustomizations()
{
    // The pointer empties when the popup is deleted on closing, which allows it to be opened
    // again.
    if (!m_group || m_customizationsPopover)
        return;
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    popover->setObjectName(QStringLiteral("GroupCustomizationsPopover"));
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(new GroupViewCustomizationsView(*m_group, m_group->preset(), popover));
    // Must come before the position is worked out, as that uses the popup's width. A hint of 380
    // is widened to 420; under a button 28 wide the popup's left edge is then at 28 - 420 = -392
    // from the button's, and the right edges meet.
    popover->resize(std::max(popover->sizeHint().width(), 420), popover->sizeHint().height());
    // Under the button, its right edge at the button's.
    const QPoint below = m_customizationsButton->mapToGlobal(
        QPoint(m_customizationsButton->width() - popover->width(), m_customizationsButton->height() + 4));
    popover->move(below);
    m_customizationsPopover = popover;
    popover->show();
}

void GroupViewHeader::paintEvent(QPaintEvent*)
{
    // The capsule drawn once for each size and look: the pinned header
    // paints again at every step of a scroll.
    const qreal ratio = devicePixelRatioF();
    const QPalette& colors = palette();
    // The key has to name everything the picture depends on, or a stale one is painted. At 800 by
    // 44, ratio 2 and an opaque white window it begins "GroupHeaderGlass/800x44/2/ffffffff/".
    const QString key = QStringLiteral("GroupHeaderGlass/%1x%2/%3/%4/%5")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(colors.color(QPalette::Window).rgba(), 0, 16)
                            .arg(Glass::groupHeader(colors).rgba(), 0, 16);
    const QPixmap picture = cachedPicture(key, size(), ratio, [&](QPainter& painter) {
        // The half-pixel inset puts the edge on pixel centres. 800 by 44 becomes 799 by 43, and
        // the radius of 21.5, half the height, rounds the ends to semicircles.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        Glass::paintGroupHeader(painter, capsule, colors);
    });
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

void GroupViewHeader::dragEnterEvent(QDragEnterEvent* event)
{
    // Rows dragged between groups carry no URLs: the group view takes them.
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // The overlay appears only for a drag that was accepted, so it does not promise a drop that
    // would be refused.
    if (HV::acceptAsCopy(event))
        setDropInside(true);
}

// Qt asks again as the pointer moves, so the same answer is given as on entering; the overlay is
// already up.
void GroupViewHeader::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    HV::acceptAsCopy(event);
}

void GroupViewHeader::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropInside(false);
    event->accept();
}

void GroupViewHeader::dropEvent(QDropEvent* event)
{
    // Done before the early returns: Qt sends no leave event after a drop, so the overlay would
    // otherwise stay.
    setDropInside(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    if (!HV::acceptAsCopy(event))
        return;
    if (const std::shared_ptr<ConversionGroup> group = queuedGroup(m_group))
        FileProcessor::shared().processURLs(urls, group);
}

void GroupViewHeader::setDropInside(bool inside)
{
    // A repeated call changes nothing, so dropEvent() and dragLeaveEvent() may both report the end
    // of a drag.
    if (m_dropInside == inside)
        return;
    m_dropInside = inside;
    static const char* const overlayName = "GroupHeaderDropOverlay";
    // The overlay has no member of its own; it is found by its object name among the direct
    // children.
    QWidget* overlay = findChild<QWidget*>(QString::fromLatin1(overlayName), Qt::FindDirectChildrenOnly);
    if (inside && !overlay) {
        // The cover shown during a drag. It is a child widget, so it paints over the bar's
        // controls, which paintEvent() of the header could not do.
        class DropOverlay final : public QWidget
        {
        public:
            DropOverlay(QWidget* parent, QString text) : QWidget(parent), m_text(std::move(text))
            {
                // Mouse events pass through to the header and its controls beneath.
                setAttribute(Qt::WA_TransparentForMouseEvents);
            }

        protected:
            void paintEvent(QPaintEvent*) override
            {
                QPainter painter(this);
                painter.setRenderHint(QPainter::Antialiasing);
                const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
                QPainterPath capsule;
                capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
                // An alpha of 204 of 255 is 80 percent black, so the bar still shows faintly.
                painter.fillPath(capsule, QColor(0, 0, 0, 204));
                QFont title = font();
                title.setBold(true);
                title.setPointSizeF(title.pointSizeF() * 1.3);
                painter.setFont(title);
                const QFontMetrics metrics(title);
                const int iconSize = metrics.height();
                // Icon, gap and text are centred as one block. An icon of 20 and a text of 150
                // make 176; in a header 800 wide the icon starts at 312 and the text at 338.
                const int width = iconSize + 6 + metrics.horizontalAdvance(m_text);
                const int left = (this->width() - width) / 2;
                const int top = (height() - iconSize) / 2;
                painter.drawImage(QRect(left, top, iconSize, iconSize),
                                  HV::symbolImage(QStringLiteral("plus.square.dashed"), QColor(Qt::white), iconSize,
                                                  devicePixelRatioF()));
                painter.setPen(Qt::white);
                painter.drawText(QRect(left + iconSize + 6, 0, width, height()), Qt::AlignVCenter | Qt::AlignLeft,
                                 m_text);
            }

        private:
            QString m_text;
        };
        overlay = new DropOverlay(this, m_dropText);
        overlay->setObjectName(QString::fromLatin1(overlayName));
        overlay->setAccessibleName(m_dropText);
        overlay->setGeometry(rect());
        // A child added to a visible parent stays hidden until it is shown.
        overlay->show();
        overlay->raise();
    } else if (!inside && overlay) {
        // Deleted at once, not later, so that a drag entering again right away does not find the
        // old overlay and skip making a new one.
        delete overlay;
    }
}
