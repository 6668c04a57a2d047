#pragma once

#include "Talvo_4/Shared/FixedImageSizeButton.h"

class QMenu;

// A FixedImageSizeButton that opens its menu (itemMenu(), filled by the
// caller) when pressed. No arrow is drawn beside the symbol and no border
// around it; the symbol is fitted to the whole 20 × 20 frame, keeping its
// aspect ratio.
class FixedImageSizeMenu final : public FixedImageSizeButton
{
    Q_OBJECT

public:
    FixedImageSizeMenu(const QString& symbolName, const QString& accessibilityLabel, QWidget* parent = nullptr);

    QMenu* itemMenu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent* event) override;
    int symbolSide() const override { return frameSize; }

private:
    QMenu* m_menu = nullptr;
};
