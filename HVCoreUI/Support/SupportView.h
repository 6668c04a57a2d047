#pragma once

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Support/SupportRequest.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include <QDialog>
#include <QMessageBox>
class QStackedLayout;
class SupportSection;

// The support window's content. Its list face greets the user, shows the
// notices of slow answers and lists the support sections with a row that
// opens the help; its form face is the chosen section's form. The bar at
// the bottom of both sends the report. A pending support request picks the
// section and prefills the message when the view comes on screen; a
// vacation in force is announced in a sheet. Main thread.
class SupportView final : public QWidget
{
    Q_OBJECT

public:
    class HeaderView;
    class BottomBar;
    class HolidayWarningView;
    class VacationWarningView;
    class SupportSectionsView;
    class SupportSectionContentView;

    explicit SupportView(QWidget* parent = nullptr);
    ~SupportView() override;

    const std::optional<QString>& selectedSectionIdentifier() const { return m_selectedSectionIdentifier; }
    void setSelectedSectionIdentifier(std::optional<QString> identifier);
    // The section the selection names, if any.
    SupportSection* currentSection() const;
    bool isSending() const { return m_isSending; }

    // Checks the chosen section's report and sends it; the answer thanks
    // or shows why not, over this window.
    void send();
    // Closes the support window.
    void closeWindow();

    ErrorManager& errorManager() { return m_errorManager; }
    // For tests: the faces, the bar and the open alerts.
    HeaderView* headerView() const { return m_headerView; }
    SupportSectionsView* sectionsView() const { return m_sectionsView; }
    SupportSectionContentView* contentView() const { return m_contentView; }
    HolidayWarningView* holidayWarningView() const { return m_holidayWarningView; }
    BottomBar* bottomBar() const { return m_bottomBar; }
    QMessageBox* successAlert() const { return m_successAlert; }
    QDialog* vacationSheet() const { return m_vacationSheet; }

Q_SIGNALS:
    void selectionChanged();
    void sendingChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Escape cancels and Return sends, where the focused control leaves them.
    void keyPressEvent(QKeyEvent* event) override;

private:
    static QCoro::Task<> submit(QPointer<SupportView> view, SupportSection* section);
    void setSending(bool sending);
    bool canSend() const;
    void rebuildFace();
    void showSuccess();
    void presentVacation(const SupportConfiguration::DateRange& range);

    ErrorManager m_errorManager;
    std::optional<QString> m_selectedSectionIdentifier;
    std::optional<SupportRequest> m_supportRequest;
    bool m_isSending = false;
    QWidget* m_listFace = nullptr;
    QWidget* m_formFace = nullptr;
    QStackedLayout* m_faces = nullptr;
    HeaderView* m_headerView = nullptr;
    HolidayWarningView* m_holidayWarningView = nullptr;
    SupportSectionsView* m_sectionsView = nullptr;
    SupportSectionContentView* m_contentView = nullptr;
    BottomBar* m_bottomBar = nullptr;
    QPointer<QMessageBox> m_successAlert;
    QPointer<QDialog> m_vacationSheet;
};
