#pragma once

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

// What the General pane decides, without its widgets: the entries of the
// maximum picker, the performance footer, which rows show, and what a
// choice writes. The pane's controls write the settings through this model
// and rebuild the conversion queue through `recreateQueue`
// (TaskSupport::recreateQueue unless a test gives another). Main thread.
class GeneralSettingsModel final
{
public:
    // The value of the "Custom..." entry: it opens the alert, never stored.
    static constexpr qint64 customEntryValue = -1;
    // The number the alert starts at when no maximum is stored.
    static constexpr qint64 defaultCustomMaximum = 3;

    struct MaximumEntry final
    {
        enum class Kind { choice, divider };
        Kind kind = Kind::choice;
        // None: "Default"; customEntryValue: "Custom...".
        std::optional<qint64> value;
        QString title;

        bool operator==(const MaximumEntry&) const = default;
    };

    // The numbers every picker offers: 1 to 5 and 10.
    static QList<qint64> offeredMaximums();
    // "Default", a divider, the offered numbers, a divider, the stored
    // number when it is none of them (with a divider), "Custom...".
    static QList<MaximumEntry> maximumEntries(std::optional<qint64> stored);
    // The number the custom alert opens with: the stored one, else 3.
    static qint64 initialCustomMaximum(std::optional<qint64> stored);
    // The alert's text as a maximum: a whole number of the locale, at
    // least 1; none otherwise (OK stays disabled).
    static std::optional<qint64> customMaximum(const QString& text, const QLocale& locale);
    // The performance section's footer.
    static std::optional<QString> performanceFooter(bool lowPowerMode, std::optional<qint64> maximum);
    // The maximum row shows only outside low-power mode.
    static bool showsMaximumRow(bool lowPowerMode) { return !lowPowerMode; }

    explicit GeneralSettingsModel(TalvoKitSettings kit = TalvoKitSettings::kit(),
                                  std::function<void()> recreateQueue = {});

    TalvoKitSettings& kit() { return m_kit; }

    // What choosing an entry of the maximum picker did.
    enum class Choice { stored, opensCustomAlert };
    // Stores the value ("Default" removes the maximum), or, for
    // customEntryValue, only asks for the alert; rebuilds the queue either
    // way.
    Choice chooseMaximum(std::optional<qint64> value);
    // OK in the alert: the number (at least 1) is chosen. Cancel: the
    // stored maximum is chosen again (and written back).
    void commitCustomMaximum(qint64 maximum);
    void cancelCustomMaximum();
    // Low-power mode changed (by the pane or elsewhere): rebuilds.
    void lowPowerModeChanged();

private:
    void recreateQueue();

    TalvoKitSettings m_kit;
    std::function<void()> m_recreateQueue;
};
