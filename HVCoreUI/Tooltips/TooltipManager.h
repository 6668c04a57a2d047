#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>

class QLabel;
class QPropertyAnimation;
class QWidget;

// The library's own tooltips: one small window for the whole program that
// shows a text centred 4 pixels above the widget under the pointer, at
// once. It is a child window of the widget's own window (or dialog), takes
// neither focus nor clicks, glides from widget to widget while shown, and
// hides 0.2 seconds after the pointer leaves, unless another widget's
// tooltip showed meanwhile, and likewise when the program stops being the
// active one. It goes at once when its window moves, hides, loses the
// focus or is blocked by a sheet, and when its widget moves, is pressed,
// typed into, hidden or disabled; a new text for the widget under it shows
// at once. Exact placement holds where the window system lets a program
// place its windows (X11); a Wayland compositor may place it itself. Views
// attach texts with HV::tooltip() (View+Tooltips.h). Main thread.
class TooltipManager final : public QObject
{
    Q_OBJECT

public:
    // The one manager, made on first use.
    static TooltipManager& shared();

    static constexpr int hideDelayMilliseconds = 200;
    // Room between the widget's top and the tooltip.
    static constexpr int gap = 4;

    // Shows the text over the widget: moves the tooltip there when one
    // shows (keeping its window), else shows it in the widget's window.
    void showTooltip(const QString& text, QWidget* owner);
    // Hides the tooltip 0.2 seconds from now if the widget whose tooltip
    // showed last still has this frame then.
    void scheduleHide(const std::optional<QRect>& ownerGeometry);
    // Hides the tooltip now when it shows for the widget.
    void hideFor(const QWidget* owner);
    // Whether the tooltip shows, and for that widget.
    bool isShownFor(const QWidget* owner) const { return isShown() && owner != nullptr && m_owner == owner; }

    bool isShown() const { return m_isShown && m_panel; }
    // The frame, in its window, of the widget whose tooltip showed last;
    // hiding leaves it.
    const std::optional<QRect>& ownerGeometry() const { return m_ownerGeometry; }
    // The tooltip window, once made.
    QWidget* panel() const;
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TooltipManager();
    void follow(QWidget* owner);
    void applicationStateChanged(Qt::ApplicationState state);
    void ensurePanel(QWidget* parentWindow);
    void hide();

    bool m_isShown = false;
    std::optional<QRect> m_ownerGeometry;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_ownerWindow;
    QPointer<QWidget> m_panel;
    QPointer<QLabel> m_titleLabel;
    QPointer<QPropertyAnimation> m_move;
};
