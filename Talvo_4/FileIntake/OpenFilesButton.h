#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QToolButton>

class ConversionGroup;

// The button that adds files through the open panel: the files and folders
// chosen go to the file intake, into the given group (or where the intake
// puts them when no group is given, or the group has left the queue
// meanwhile). A cancelled panel changes nothing.
class OpenFilesButton : public QToolButton
{
    Q_OBJECT

public:
    // The object name of the open panel.
    static inline const QString panelIdentifier = QStringLiteral("Talvo_Import");

    explicit OpenFilesButton(ConversionGroup* group, QWidget* parent = nullptr);

    // The open panel while it is shown.
    QFileDialog* openPanel() const { return m_panel; }
    void showOpenPanel();

    // Opens the panel over the window, in which several files and folders
    // may be chosen together, and hands what was chosen to the intake; the
    // window leaves any page but the queue, where the files show.
    static QFileDialog* presentOpenPanel(QWidget* window, ConversionGroup* group);

    // Where the application's file dialogs start: the folder the last one
    // was left in, else the home folder (never the working folder, which is
    // the application's temporary folder).
    static QString startFolder();
    // An empty folder forgets the last one.
    static void rememberFolder(const QString& folder);

private:
    QPointer<ConversionGroup> m_group;
    QPointer<QFileDialog> m_panel;
};
