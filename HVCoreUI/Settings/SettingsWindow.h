#pragma once

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Settings/SettingsView.h"

#include <QString>
#include <QWidget>

// The settings window: one window (WindowRegistry, "HVCore.SettingsWindow")
// titled "<process> Settings", 880 × 630 and not resizable, showing the
// application's panes in a SettingsView. The application declares it once
// with its panes in sidebar order and the binding of its selected pane;
// views reach that selection through settingsPaneSelectionKey (whose
// standard value is the declared binding, so a write through it also moves
// an open window to that pane). Main thread.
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

private:
    SettingsView* m_view;
};
