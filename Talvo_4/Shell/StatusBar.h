#pragma once

#include "Talvo_4/Shell/WindowDrag.h"

#include "TalvoKit/Queue/ConversionQueue.h"

#include <QStringList>
#include <QWidget>

class ErrorManager;
class OpenFilesButton;
class QLabel;
class QToolButton;

// The capsule at the bottom of the main window: how many files the queue
// holds and in which states ("5 Conversions • 2 Running • ...") and how many
// are still being read (a narrow bar drops sections from the end, never the
// first), the start button while a file waits, the open-files button and the
// support button. A group that cannot start shows its error in the bar's own
// alert; the others start regardless. The bar drags the window. Main thread.
class StatusBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 32;

    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    // The texts the statistics give, in their order, and last the files
    // still being read (the queue's "Reading..." rows) when there are any.
    static QStringList sections(const ConversionQueue::Statistics& statistics, qsizetype pendingFiles = 0);
    // The first sections joined with " • ", as many as fit the width in the
    // font (at least the first).
    static QString fittingText(const QStringList& sections, const QFontMetrics& metrics, int width);

    // Shows the statistics (the queue's, as they change).
    void showStatistics(const ConversionQueue::Statistics& statistics);

    // Starts every group of the queue, each in a task of its own.
    void startConversions();

    ErrorManager& errorManager() const { return *m_errorManager; }
    QToolButton* startButton() const { return m_startButton; }
    OpenFilesButton* openFilesButton() const { return m_openFilesButton; }
    QToolButton* supportButton() const { return m_supportButton; }
    QLabel* statusLabel() const { return m_label; }
    QString statusText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateLabel();

    ErrorManager* m_errorManager;
    QToolButton* m_startButton = nullptr;
    OpenFilesButton* m_openFilesButton = nullptr;
    QToolButton* m_supportButton = nullptr;
    QLabel* m_label = nullptr;
    QStringList m_sections;
    WindowDrag m_drag;
};
