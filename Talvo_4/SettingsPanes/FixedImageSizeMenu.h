#pragma once

#include "Talvo_4/SettingsPanes/FixedImageSizeButton.h"

class QMenu;

// A FixedImageSizeButton that opens its menu when pressed (no arrow is
// drawn beside the symbol).
class FixedImageSizeMenu final : public FixedImageSizeButton
{
    Q_OBJECT

public:
    FixedImageSizeMenu(const QString& symbolName, const QString& accessibilityLabel, QWidget* parent = nullptr);

    QMenu* itemMenu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMenu* m_menu = nullptr;
};
