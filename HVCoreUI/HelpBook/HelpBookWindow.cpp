#include "HVCoreUI/HelpBook/HelpBookWindow.h"

#include "HVCoreUI/HelpBook/HelpBookViewer.h"
#include "HVCoreUI/Layout/CenteredView.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QLabel>
#include <QVBoxLayout>

const QString HelpBookWindow::windowGroupID = QStringLiteral("help.book.window");

HelpBookWindow::HelpBookWindow(const std::optional<HelpBookAnchor>& anchor, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(windowGroupID);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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
