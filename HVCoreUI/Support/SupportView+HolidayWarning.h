#pragma once

#include "HVCoreUI/Support/SupportView.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

class AnimatedLabel;
class QLabel;

// The notices that an answer will be slow: at weekends and public holidays
// of the support desk's country (on its clock, "CET"), and on a pre-release
// system. It takes no room when there is nothing to say.
class SupportView::HolidayWarningView final : public QWidget
{
public:
    explicit HolidayWarningView(QWidget* parent = nullptr);

    // The notices as of the moment, in their order.
    static QStringList notices(const QDateTime& now);
    QStringList notices() const { return notices(QDateTime::currentDateTime()); }
    // All of Saturday, Sunday and the listed days, and from 15:00 on Friday
    // and on the day before a listed day of the same month, on the desk's
    // clock; always with "--debug-holiday-support" in debug mode.
    static bool isWeekendOrHoliday(const QDateTime& moment);
    static bool isWeekendOrHoliday(const QDateTime& moment, bool debugMode, bool debugArgument);
    // Shows the notices of now.
    void refresh();

    AnimatedLabel* label() const { return m_label; }

private:
    QWidget* m_box = nullptr;
    AnimatedLabel* m_label = nullptr;
};

// The sheet that tells of a vacation of the support desk and the day it is
// back (the range's end).
class SupportView::VacationWarningView final : public QDialog
{
public:
    VacationWarningView(SupportConfiguration::DateRange range, QWidget* parent = nullptr);

    const SupportConfiguration::DateRange& range() const { return m_range; }
    // The text with the day support is back, in the medium date style.
    static QString vacationText(const SupportConfiguration::DateRange& range);
    QLabel* textLabel() const { return m_text; }

private:
    SupportConfiguration::DateRange m_range;
    QLabel* m_text = nullptr;
};
