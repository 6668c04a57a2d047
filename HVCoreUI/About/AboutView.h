#pragma once

#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QVariantAnimation>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTextDocument;

// The About window's content, one column 575 points wide: the application's
// icon (a click sends it out to the right over 2 seconds and back in from
// the left), the process's name, "Halvard Software", the version line
// ("?" for a value the information dictionary lacks), the support and
// website buttons and the EULA, privacy-policy and social-page buttons (a
// page whose address is not set gives a disabled button). With any
// acknowledgement text (an empty one counts), an "Acknowledgements" button
// at the top right shows it, unformatted and read-only, in a 250 × 300
// popover under it. Main thread.
class AboutView final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal iconOffsetX READ iconOffsetX WRITE setIconOffsetX)

public:
    static constexpr int columnWidth = 575;
    static constexpr int iconSize = 180;
    // Half the column and half the icon: the icon just out of view.
    static constexpr qreal flyOutOffset = 377.5;
    static constexpr int flyOutMilliseconds = 2000;

    AboutView(std::optional<QIcon> overridingApplicationImage, std::optional<QString> acknowledgmentText,
              QWidget* parent = nullptr);
    AboutView(std::optional<QIcon> overridingApplicationImage, std::shared_ptr<const QTextDocument> acknowledgmentAttributedText,
              QWidget* parent = nullptr);

    qreal iconOffsetX() const { return m_iconOffsetX; }
    void setIconOffsetX(qreal offset);
    // Starts the icon's flight (each click does).
    void flyIcon();
    // The flight's animation while it runs, else null.
    QVariantAnimation* iconAnimation() const { return m_iconAnimation; }

    QLabel* iconView() const { return m_icon; }
    QLabel* versionLabel() const { return m_version; }
    // Null without acknowledgement text.
    QPushButton* acknowledgementsButton() const { return m_acknowledgementsButton; }
    QFrame* acknowledgementsPopover() const { return m_popover; }
    // The text the popover shows.
    QString acknowledgementPopoverText() const;
    void showAcknowledgementsPopover();

    // "Version 0.9 (build 1)" for the values, "?" for a missing one.
    static QString versionLine(const QString& version, const QString& build);

private:
    AboutView(std::optional<QIcon> image, std::optional<QString> text, std::shared_ptr<const QTextDocument> attributed,
              QWidget* parent);
    void placeIcon();

    std::optional<QIcon> m_overridingApplicationImage;
    std::optional<QString> m_acknowledgmentText;
    std::shared_ptr<const QTextDocument> m_acknowledgmentAttributedText;
    qreal m_iconOffsetX = 0;
    QWidget* m_iconArea = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_acknowledgementsButton = nullptr;
    QPointer<QFrame> m_popover;
    QPointer<QVariantAnimation> m_iconAnimation;
};
