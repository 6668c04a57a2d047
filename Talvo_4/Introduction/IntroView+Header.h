#pragma once

#include <QStringList>

class QLabel;
class QScrollArea;
class QWidget;

// What the introduction's pages share: the application's icon at a square
// size (hidden from screen readers), and the header of the basic-settings
// and presets pages (the 64-point icon beside a bold title and its texts).
namespace IntroPageHeader {

QLabel* applicationIcon(int size, QWidget* parent);
QWidget* make(const QString& title, const QStringList& texts, QWidget* parent);
// The form of a page, at most 640 points wide, centred in a vertical
// scroll area.
QScrollArea* centredForm(QWidget* form, QWidget* parent);

} // namespace IntroPageHeader
