#pragma once

#include <QWidget>

#include <optional>

// Holds its content at its natural size in the middle of the space it is
// given, horizontally and vertically, with flexible room on every side.
// When space is short the room shrinks to `minLength` and no further; with
// no length, to the style's default spacing.
class CenteredView final : public QWidget
{
    Q_OBJECT

public:
    CenteredView(std::optional<int> minLength, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // The least room on each side.
    int minLength() const { return m_minLength; }

private:
    QWidget* m_content;
    int m_minLength;
};
