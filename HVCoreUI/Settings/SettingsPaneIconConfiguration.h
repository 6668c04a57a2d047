#pragma once

#include <QColor>
#include <QString>

#include <cstddef>

class QWidget;

// The tile of a settings pane: a symbol ("hand.raised.fill") in white on a
// 32-point rounded square of the colour, lighter at its top. A plain value.
struct SettingsPaneIconConfiguration final
{
    SettingsPaneIconConfiguration(QString systemImage, QColor color)
        : systemImage(std::move(systemImage)), color(std::move(color))
    {
    }

    QString systemImage;
    QColor color;

    // The tile, 32 × 32 points, neither focusable nor growing; the caller
    // owns it.
    QWidget* createView(QWidget* parent = nullptr) const;
    // The tile's colours from top to bottom: the colour with red, green and
    // blue each raised by 0.1 (at most 1), and the colour itself.
    QColor topColor() const;

    friend bool operator==(const SettingsPaneIconConfiguration& left, const SettingsPaneIconConfiguration& right);
};

size_t qHash(const SettingsPaneIconConfiguration& configuration, size_t seed = 0);
