#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class BatchProcessor;
class CircularProgressView;
class QLabel;
class QToolButton;

// The two banners of the main window's toolbar: "Scheduled for ..." while a
// start of every group is scheduled, and "Loading..." while files are read.

// A small capsule tinted with the accent colour (more under the pointer),
// holding one content widget at a height of 16 pixels.
class BannerView final : public QWidget
{
    Q_OBJECT

public:
    explicit BannerView(QWidget* content, QWidget* parent = nullptr);

    // The tint's opacity for the appearance and the pointer.
    static double tintOpacity(bool dark, bool mouseOver);
    bool isMouseOver() const { return m_mouseOver; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_mouseOver = false;
};

// "Currently processing:" and the file being read; closes itself when no
// file is read any longer.
class LoadingPopover final : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingPopover(BatchProcessor& batchProcessor, QWidget* parent = nullptr);

    QLabel* fileName() const { return m_name; }
    QLabel* fileIcon() const { return m_icon; }

private:
    void refresh();

    QPointer<BatchProcessor> m_batchProcessor;
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    std::optional<QUrl> m_shownURL;
};

// "Loading..." with a spinner while the batch processor reads a batch;
// takes no room otherwise. A click opens the loading popover.
class LoadingBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingBanner(BatchProcessor& batchProcessor, QWidget* parent = nullptr);

    BannerView* banner() const { return m_banner; }
    CircularProgressView* spinner() const { return m_spinner; }
    QLabel* label() const { return m_label; }
    // The popover while it is open.
    QWidget* popover() const { return m_popover; }
    void showPopover();

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    QPointer<BatchProcessor> m_batchProcessor;
    BannerView* m_banner = nullptr;
    CircularProgressView* m_spinner = nullptr;
    QLabel* m_label = nullptr;
    QPointer<QWidget> m_popover;
};

// "Scheduled for ..." while the start of every group is scheduled; a click
// opens the scheduled-start sheet, where the schedule changes or goes.
class ScheduledBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit ScheduledBanner(QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }
    void showSheet();

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    BannerView* m_banner = nullptr;
    QToolButton* m_button = nullptr;
};
