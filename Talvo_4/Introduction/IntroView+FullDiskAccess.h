#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The introduction's disk-access page (App Store builds only): why access to
// the whole disk helps, and "Grant Access...", which asks for a folder and
// extends the sandbox with it; once extended, a green check mark and
// "Access Granted" stand in its place.
class IntroFullDiskAccessView final : public QWidget
{
    Q_OBJECT

public:
    explicit IntroFullDiskAccessView(QWidget* parent = nullptr);

    QPushButton* grantButton() const { return m_grant; }
    QWidget* grantedView() const { return m_granted; }

private:
    void refresh();
    void chooseFolder();

    QPushButton* m_grant = nullptr;
    QWidget* m_granted = nullptr;
};
