#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class DropZonesView;
class QWindow;

// The floating drop-zones panel: a frameless tool window apart from the
// main window that never takes the focus or activates the application,
// holding the grid of drop-zone cards (DropZonesView). It is moved by its
// background, resized by its corner handle and closed by the grid's close
// button, which stores "HVIsDropZonesWindowVisible" false. Every move and
// resize stores its frame under "HVDropZonesWindowFrameString" at once, in
// the text form "{{x, y}, {w, h}}" of Qt's screen coordinates (origin at the
// top left); a new panel takes that frame when it reads, else 480 × 320
// centred in the primary screen's available area. On Wayland the
// compositor places the window, so a stored origin holds on X11 only. It
// floats over the main window once that is up (floatOver()). Made by
// DropZonesWindow under its window identifier. Main thread.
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

    // Keeps the panel in front of the window, as a floating panel stands
    // over the application's window: the window becomes the panel's
    // transient parent, which the window manager keeps it above. X11 takes
    // the transient parent when a window is mapped, so a panel on screen is
    // mapped anew (where it stands, without taking the focus) once the
    // window is on screen. Nothing happens while the window has no native
    // window yet, or when the panel already floats over it.
    void floatOver(QWidget* window);

    // The frame text form, and the frame it describes (none for a text that
    // does not read or a frame without area).
    static QString frameString(const QRect& frame);
    static std::optional<QRect> frame(const QString& text);
    // The stored frame, else the default one.
    static QRect initialFrame();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setMinSize(QSize size);
    void storeFrame();
    void mapAnew();

    DropZonesView* m_view = nullptr;
    QSize m_minSize;
    // The window to float over that is not on screen yet.
    QPointer<QWindow> m_awaitedWindow;
};
