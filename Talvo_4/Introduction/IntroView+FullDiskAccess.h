#pragma once

#include <QWidget>

class GrantAccessButton;
class HelpBookButton;
class QLabel;

// The introduction's disk-access page (App Store builds only): why access to
// the whole disk helps, and a row of the Destination pane's "Grant
// Access..." (which takes only the disk's root folder) and "More
// Information..." (the help book's "app_store" article); once the sandbox is
// extended, a green check mark and "Access Granted" stand in the row's
// place.
class IntroFullDiskAccessView final : public QWidget
{
    Q_OBJECT

public:
    explicit IntroFullDiskAccessView(QWidget* parent = nullptr);

    GrantAccessButton* grantButton() const { return m_grant; }
    HelpBookButton* moreInformationButton() const { return m_moreInformation; }
    // The row of both buttons.
    QWidget* grantRow() const { return m_grantRow; }
    QWidget* grantedView() const { return m_granted; }

private:
    void refresh();

    QWidget* m_grantRow = nullptr;
    GrantAccessButton* m_grant = nullptr;
    HelpBookButton* m_moreInformation = nullptr;
    QWidget* m_granted = nullptr;
};
