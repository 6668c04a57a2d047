#pragma once

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Settings/SettingsView.h"

#include <QString>
#include <QWidget>

// The settings window: one window (WindowRegistry, "HVCore.SettingsWindow")
// titled "<process> Settings", 880 × 630 and not resizable, showing the
// application's panes in a SettingsView (which scrolls where a small screen
// cuts the window down). The application declares it once
// with its panes in sidebar order and the binding of its selected pane;
// views reach that selection through settingsPaneSelectionKey (whose
// standard value is the declared binding, so a write through it also moves
// an open window to that pane). Escape that no control takes (an open
// drop-down or sheet takes its own) and Ctrl+W close it as its close
// button does. Main thread.
class SettingsWindow final : public QWidget
{
    Q_OBJECT

public:
    static const QString windowID;
    static constexpr int windowWidth = 880;
    static constexpr int windowHeight = 630;

    SettingsWindow(SettingsView::Panes panes, SettingsView::Selection selectionBinding, QWidget* parent = nullptr);

    SettingsView* view() const { return m_view; }

    // Registers the window's factory under windowID and makes the binding
    // the standard selection; an empty pane list removes both.
    static void declare(SettingsView::Panes panes, SettingsView::Selection selectionBinding);

    // The selected pane's identifier as the application keeps it. Standard:
    // the declared window's binding, else a binding that reads absent and
    // ignores writes.
    static const HV::Environment::Key<SettingsView::Selection> settingsPaneSelectionKey;

    // The title: "<process> Settings", or only "Settings" where the window
    // system names the application after every title itself (Qt on Linux,
    // once the application has a display name), so that it is named once.
    static QString title();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SettingsView* m_view;
};
