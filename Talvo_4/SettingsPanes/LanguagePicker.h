#pragma once

#include "TalvoKit/Values/Language.h"

#include "HVCore/Settings/SettingsManager.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QComboBox>
#include <QList>

#include <optional>

// A pop-up of languages over an optional language: "No Language Selected",
// then the languages the user chose before (sorted by name), then every
// language of the table not among them. Choosing a language writes the
// binding and remembers it among the recent languages of the application's
// store, which every picker lists from then on. Main thread.
class LanguagePicker final : public QComboBox
{
    Q_OBJECT

public:
    // The codes of the languages chosen so far, in the order first chosen.
    static const SettingsManager::ArrayKey<QString>& selectedLanguagesKey();

    explicit LanguagePicker(HV::Binding<std::optional<Language>> selection, QWidget* parent = nullptr);

    // The stored recent languages that the table knows, sorted by name.
    static QList<Language> recentLanguages();

    // Shows the binding's value again.
    void refresh();

protected:
    void showPopup() override;

private:
    void rebuild();
    void choose(int index);

    HV::Binding<std::optional<Language>> m_selection;
    QList<std::optional<Language>> m_entries; // one per row; none for dividers and "No Language Selected"
    bool m_refreshing = false;
};
