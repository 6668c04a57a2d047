#pragma once

#include <QPointer>
#include <QPushButton>
#include <QStringList>

// "Privacy Information...": a light bar button whose popover tells, in plain
// sentences, what travels with a report besides what the user typed. A form
// may add lines of its own after the built-in ones. Main thread.
class PrivacyInformationButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit PrivacyInformationButton(QStringList additionalInformation = {}, QWidget* parent = nullptr);

    const QStringList& additionalInformation() const { return m_additionalInformation; }
    // The popover's text: the introduction, then one bulleted paragraph a
    // line (the system's version, the language, then the form's lines).
    QString informationText() const;

    // The popover while it is open (it closes with Done or a click outside).
    QWidget* popover() const { return m_popover; }
    bool isShowingPopover() const { return m_popover != nullptr; }

private:
    void showPopover();

    QStringList m_additionalInformation;
    QPointer<QWidget> m_popover;
};
