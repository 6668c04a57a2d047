#pragma once

#include "HVCoreUI/Settings/SettingsPaneIconConfiguration.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class VisualEffectView;

// The band across the top of a list-style settings pane: the pane's tile,
// a bold sentence that says what the pane's entries are and an optional
// smaller second line, on a translucent material between two dividers (the
// lower one casts a soft shadow). It shows what it is given and reads no
// settings.
class SettingsExplanationHeader final : public QWidget
{
    Q_OBJECT

public:
    SettingsExplanationHeader(const SettingsPaneIconConfiguration& configuration, const QString& title,
                              const std::optional<QString>& subtitle = std::nullopt, QWidget* parent = nullptr);

    QWidget* iconTile() const { return m_tile; }
    QLabel* titleLabel() const { return m_title; }
    // None without a subtitle.
    QLabel* subtitleLabel() const { return m_subtitle; }
    VisualEffectView* band() const { return m_band; }

private:
    QWidget* m_tile = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    VisualEffectView* m_band = nullptr;
};
