#pragma once

#include "HVCoreUI/HelpBook/HelpBookAnchor.h"

#include <QString>
#include <QWidget>

#include <optional>

class HelpBookViewer;

// The windows of the help book, a window group of the registry
// ("help.book.window") over HelpBookAnchor values: opening an anchor equal
// to an open window's raises that window, any other opens a new one.
// A window opened without an anchor shows the book of SupportConfiguration,
// or, without one, "No Help Book bundled or configured.". Main thread.
class HelpBookWindow final : public QWidget
{
    Q_OBJECT

public:
    static const QString windowGroupID;

    explicit HelpBookWindow(const std::optional<HelpBookAnchor>& anchor, QWidget* parent = nullptr);

    // Null while the message shows.
    HelpBookViewer* viewer() const { return m_viewer; }

    // Registers the group's factory.
    static void declare();
    // Opens or raises the window of the anchor; null while the group is not
    // declared.
    static QWidget* open(const HelpBookAnchor& anchor);

private:
    HelpBookViewer* m_viewer = nullptr;
};
