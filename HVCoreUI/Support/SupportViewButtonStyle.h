#pragma once

#include <QProxyStyle>

class QPushButton;

// The push-button look of the support window, also used by a file row's
// "Report Issue...": a filled rounded rectangle with a soft shadow below,
// near-white (black in a dark appearance) with a dark label, or in the
// accent colour with a white label for the default button (the one Return
// presses) or for every button of a style forced to that look. A pressed
// button darkens, a disabled one pales and dims its label. Main thread.
class SupportViewButtonStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    explicit SupportViewButtonStyle(qreal cornerRadius = 8, bool forceDefaultStyle = false);

    qreal cornerRadius() const { return m_cornerRadius; }
    bool forceDefaultStyle() const { return m_forceDefaultStyle; }

    // Gives the button this look (the style belongs to the button): the
    // standard one, one whose default look is forced, or one of another
    // corner radius.
    static void apply(QPushButton* button, qreal cornerRadius = 8, bool forceDefaultStyle = false);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

    // Whether the button is drawn in its default look.
    bool isDefaultLook(const QStyleOption* option) const;

private:
    qreal m_cornerRadius;
    bool m_forceDefaultStyle;
};
