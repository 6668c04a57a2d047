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
// or, without one, "No Help Book bundled or configured.". The windows open
// when the program ends come back at its next start (restoreWindows()):
// their anchors are stored whenever one comes on screen or the user closes
// one; only windows of the configured book (or of none) are brought back.
// Main thread.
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

    // The stored list of the open windows' anchors in the application's
    // settings store.
    static const QString openWindowsKey;
    // Opens the windows stored as open at the end of the last run (at most
    // maximumRestoredWindows of them).
    static void restoreWindows();
    static constexpr int maximumRestoredWindows = 16;

    const std::optional<HelpBookAnchor>& anchor() const { return m_anchor; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Stores the anchors of the group's windows on screen, leaving out one
    // that is closing.
    static void storeOpenWindows(const QWidget* closing);

    std::optional<HelpBookAnchor> m_anchor;
    HelpBookViewer* m_viewer = nullptr;
};
