#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class DropZonesView;

// The floating drop-zones panel: a frameless tool window apart from the
// main window that never takes the focus or activates the application,
// holding the grid of drop-zone cards (DropZonesView). It is moved by its
// background, resized by its corner handle and closed by the grid's close
// button, which stores "HVIsDropZonesWindowVisible" false. Every move and
// resize stores its frame under "HVDropZonesWindowFrameString" at once, in
// the text form "{{x, y}, {w, h}}" of Qt's screen coordinates (origin at the
// top left); a new panel takes that frame when it reads, else 480 × 320
// centred in the primary screen's available area. On Wayland the
// compositor places the window, so a stored origin holds on X11 only. Made
// by DropZonesWindow under its window identifier. Main thread.
class DropZonesPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{480, 320};

    explicit DropZonesPanel(QWidget* parent = nullptr);

    DropZonesView* dropZonesView() const { return m_view; }
    // The minimum size the grid asked for last.
    QSize minSize() const { return m_minSize; }

    // Stores false under "HVIsDropZonesWindowVisible" and closes the panel.
    void dismiss();

    // The frame text form, and the frame it describes (none for a text that
    // does not read or a frame without area).
    static QString frameString(const QRect& frame);
    static std::optional<QRect> frame(const QString& text);
    // The stored frame, else the default one.
    static QRect initialFrame();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setMinSize(QSize size);
    void storeFrame();

    DropZonesView* m_view = nullptr;
    QSize m_minSize;
};
