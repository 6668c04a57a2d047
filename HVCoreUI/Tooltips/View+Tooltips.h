#pragma once

#include <QObject>
#include <QString>

class QWidget;

// A tooltip text attached to a widget: while the pointer is over the widget,
// the TooltipManager shows the text above it. It follows the widget's enter
// and leave (Qt also sends a leave to a widget hidden or deleted under the
// pointer), takes the tooltip away when the widget is pressed, typed into
// or disabled, shows a new text at once while its tooltip is up, and lets
// every event through. The text is shown as given (callers localize
// it) and is also the widget's accessible description; an empty text shows
// no tooltip (one that shows goes). It is the widget's child.
class TooltipOverlay final : public QObject
{
    Q_OBJECT

public:
    TooltipOverlay(QWidget* owner, QString text);

    const QString& text() const { return m_text; }
    void setText(QString text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void left();

    QWidget* m_owner;
    QString m_text;
    bool m_pointerInside = false;
};

namespace HV {

// Attaches the tooltip text to the widget, or changes the text of the one
// attached.
TooltipOverlay* tooltip(QWidget* widget, const QString& text);

} // namespace HV
