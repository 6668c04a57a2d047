#pragma once

#include <QLabel>
#include <QString>

// A one-line label that fits any width: a text wider than the label ends in
// "…" and shows whole in its tooltip (and to screen readers). It asks for
// its whole text's width but makes do with the width of "…", so a long text
// never widens its window. The text is shown as given, as plain text
// (callers localize it), laid out in its own direction: a text that starts
// in a right-to-left script sits at the right and ends in "…" at its left.
// Main thread.
class ElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    const QString& fullText() const { return m_fullText; }
    void setFullText(const QString& text);
    // Whether the label shows less than its whole text now.
    bool isElided() const { return text() != m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_fullText;
};
