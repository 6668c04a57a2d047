#pragma once

#include <QStringList>

class QLabel;
class QWidget;

// What the introduction's pages share: the application's icon at a square
// size (hidden from screen readers), and the header of the basic-settings
// and presets pages (the 64-point icon beside a bold title and its texts).
namespace IntroPageHeader {

QLabel* applicationIcon(int size, QWidget* parent);
QWidget* make(const QString& title, const QStringList& texts, QWidget* parent);

} // namespace IntroPageHeader
