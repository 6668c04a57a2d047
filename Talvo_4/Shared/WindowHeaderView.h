#pragma once

#include <QWidget>

// The material strip laid over the top of a window's content: a full-width
// band of the given height with a soft black shadow under it (50 %, 6
// pixels). The queue list shows it behind the title area while it is
// scrolled; the track sheets lay their header on it. It takes no clicks
// (what lies on it does).
class WindowHeaderView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int shadow = 6;

    explicit WindowHeaderView(int height, QWidget* parent = nullptr);

    int headerHeight() const { return m_height; }
    // Places the strip at the top of its parent, over its whole width.
    void fitToParent();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const int m_height;
};
