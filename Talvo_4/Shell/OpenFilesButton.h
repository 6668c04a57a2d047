#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QToolButton>

class ConversionGroup;

// The button that adds files through the open panel: the files chosen go to
// the file intake, into the given group (or where the intake puts them when
// no group is given, or the group has left the queue meanwhile).
class OpenFilesButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit OpenFilesButton(ConversionGroup* group, QWidget* parent = nullptr);

    // The open panel while it is shown.
    QFileDialog* openPanel() const { return m_panel; }
    void showOpenPanel();

private:
    QPointer<ConversionGroup> m_group;
    QPointer<QFileDialog> m_panel;
};
