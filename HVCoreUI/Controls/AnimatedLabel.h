#pragma once

#include <QLabel>
#include <QTimer>

// A label that writes its text out as if typed: from nothing, a tenth of
// the text more every tenth of a second, until after about 1.1 seconds the
// whole text stands. The animation starts when the label first shows and
// never restarts. The text is shown as given (callers localize it);
// characters are counted as the user sees them, so an accented letter or an
// emoji never shows in part. Screen readers get the whole text at once.
// Main thread.
class AnimatedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit AnimatedLabel(QString targetText, QWidget* parent = nullptr);

    const QString& targetText() const { return m_targetText; }
    // A new text keeps the progress: during the animation the same share of
    // it shows, afterwards all of it.
    void setTargetText(QString targetText);

    // The share of the text shown: 0 until the first step, then 0.1 more per
    // step, up to 1.0999999999999999 after the eleventh.
    double progress() const { return m_progress; }
    bool isAnimating() const { return m_timer.isActive(); }

    // One tick of the timer: adds a tenth to the progress, or, once the
    // progress is beyond 1, stops the timer for good.
    void step();

    // The first characters of the text that the progress shows: the whole
    // part of progress × the number of characters; empty while the progress
    // is 0.
    static QString displayedText(const QString& targetText, double progress);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateText();

    QString m_targetText;
    double m_progress = 0;
    bool m_started = false;
    QTimer m_timer;
};
