#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>

// A button of the caller's title (and icon) that opens the support window
// ("HVCore.SupportWindow") through the window registry. Until a support
// window is registered the button is hidden, so that it never does nothing.
// Main thread.
class SupportButton final : public QPushButton
{
    Q_OBJECT

public:
    static const QString& supportWindowID;

    SupportButton(const QString& title, const QIcon& icon = {}, QWidget* parent = nullptr);
};
