#pragma once

#include <QWidget>

// The rounded card of a help-book article's code blocks and links: the
// accent colour at 8 % behind the content, a 1-point white border at 25 %
// inside the edge, corner radius 8. Clicking it runs `clicked` when the
// card is clickable.
class ArticleCard final : public QWidget
{
    Q_OBJECT

public:
    explicit ArticleCard(bool clickable, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_clickable;
};
