/*
 * Shows a help book in a window of its own and remembers which of these windows are open.
 * declare() registers the factory that open() and restoreWindows() rely on, so it has to run
 * before them. The stored list is written as a whole when a window is shown or closed, from the
 * windows the registry reports for the group. restoreWindows() reads the list back and opens its
 * entries through the same registry.
 */
#include "HVCoreUI/HelpBook/HelpBookWindow.h"

#include "HVCoreUI/HelpBook/HelpBookViewer.h"
#include "HVCoreUI/Layout/CenteredView.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/Localization/Localized.h"

#include <QCloseEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVariant>
#include <QVBoxLayout>

const QString HelpBookWindow::windowGroupID = QStringLiteral("help.book.window");
const QString HelpBookWindow::openWindowsKey = QStringLiteral("HVOpenHelpBookWindows");

namespace {

// Keys of one stored record, shared by storeOpenWindows() and restoreWindows(). Records written
// under another book key no longer match and are skipped on restore.
const QString articleKey = QStringLiteral("articleIdentifier");
const QString bookKey = QStringLiteral("baseURL");

} // namespace

HelpBookWindow::HelpBookWindow(const std::optional<HelpBookAnchor>& anchor, QWidget* parent)
    : QWidget(parent, Qt::Window), m_anchor(anchor)
{
    setObjectName(windowGroupID);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The configured book goes into this copy only. m_anchor stays empty, so the window is stored
    // as one without an anchor and follows whatever book is configured at the next start.
    std::optional<HelpBookAnchor> shown = anchor;
    if (!shown) {
        if (const HelpBook* configured = SupportConfiguration::helpBook())
            shown = HelpBookAnchor(*configured, std::nullopt);
    }
    if (shown) {
        m_viewer = new HelpBookViewer(*shown, this);
        layout->addWidget(m_viewer);
        if (m_viewer->selectedArticle())
            resize(960, 680);
        return;
    }
    auto* message = new QLabel(Localized(QStringLiteral("No Help Book bundled or configured."), HVBundle::main()));
    message->setObjectName(QStringLiteral("helpBookMissing"));
    layout->addWidget(new CenteredView(std::nullopt, message, this));
    resize(480, 320);
}

void HelpBookWindow::declare()
{
    WindowRegistry::shared().registerWindowGroup<HelpBookAnchor>(
        windowGroupID, [](const std::optional<HelpBookAnchor>& anchor) { return new HelpBookWindow(anchor); });
}

QWidget* HelpBookWindow::open(const HelpBookAnchor& anchor)
{
    return WindowRegistry::shared().openGroup(windowGroupID, std::optional<HelpBookAnchor>(anchor));
}

void HelpBookWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as when a minimized window is
    // restored, and does not change which windows are open.
    if (!event->spontaneous())
        storeOpenWindows(nullptr);
}

void HelpBookWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A refused close leaves the window open and the list as it was. During this event the window
    // still counts as visible, so it is passed along to be left out.
    if (event->isAccepted())
        storeOpenWindows(this);
}

void HelpBookWindow::storeOpenWindows(const QWidget* closing)
{
    QVariantList stored;
    for (QWidget* window : WindowRegistry::shared().groupWindows(windowGroupID)) {
        const auto* help = qobject_cast<const HelpBookWindow*>(window);
        if (!help || help == closing || !help->isVisible())
            continue;
        // The book is found again by its folder; an anchor without a book
        // is a window of the configured one.
        QVariantMap record;
        // A window without an anchor adds an empty record. One window at an article and one
        // without an anchor give a list of two maps, the first with both keys and the second with
        // none.
        if (help->m_anchor) {
            record.insert(bookKey, help->m_anchor->helpBook.baseURL().toString());
            if (help->m_anchor->articleIdentifier)
                record.insert(articleKey, *help->m_anchor->articleIdentifier);
        }
        stored.append(record);
    }
    SettingsManager::shared().storeObject(stored.isEmpty() ? QVariant() : QVariant(stored), openWindowsKey);
}

void HelpBookWindow::restoreWindows()
{
    // Taken as a copy before anything opens, since each window that comes on screen below rewrites
    // the stored list with only the windows open by then.
    const QVariantList stored = SettingsManager::shared().storedObject(openWindowsKey).toList();
    const HelpBook* configured = SupportConfiguration::helpBook();
    // Counts only the entries that lead to a window, so skipped ones do not use up the limit.
    int opened = 0;
    for (const QVariant& entry : stored) {
        if (opened == maximumRestoredWindows)
            break;
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap record = entry.toMap();
        // An empty record stands for a window without an anchor and is opened even when no book is
        // configured; it then shows the message.
        if (record.isEmpty()) {
            WindowRegistry::shared().openGroup(windowGroupID, std::optional<HelpBookAnchor>());
            ++opened;
            continue;
        }
        // Only the configured book is read again: the store names no other
        // folder to read from.
        const QVariant book = record.value(bookKey);
        if (!configured || book.typeId() != QMetaType::QString || QUrl(book.toString()) != configured->baseURL())
            continue;
        const QVariant article = record.value(articleKey);
        // Stays empty when the record has no article or a value that is not text; the window then
        // starts at the book's default article.
        std::optional<QString> identifier;
        if (article.typeId() == QMetaType::QString)
            identifier = article.toString();
        open(HelpBookAnchor(*configured, identifier));
        ++opened;
    }
}
