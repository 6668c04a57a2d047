#pragma once

#include <QWidget>

class QPushButton;

// The introduction's welcome page: the application's icon, "Welcome to
// Talvo", and the agreement row with the buttons that open the licence
// agreement and the privacy policy. A build that names no licence page
// hides its button and its text names only the privacy policy; without a
// privacy page its button opens the help book's privacy article. The
// agreement is given with the bottom bar's buttons.
class IntroInitialView final : public QWidget
{
    Q_OBJECT

public:
    explicit IntroInitialView(QWidget* parent = nullptr);

    QPushButton* licenseButton() const { return m_license; }
    QPushButton* privacyPolicyButton() const { return m_privacyPolicy; }

private:
    QPushButton* m_license = nullptr;
    QPushButton* m_privacyPolicy = nullptr;
};
