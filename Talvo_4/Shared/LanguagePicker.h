#pragma once

#include "TalvoKit/Values/Language.h"

#include "HVCore/Settings/SettingsManager.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QComboBox>
#include <QList>

#include <optional>

// A pop-up of languages, over an optional language ("No Language Selected"
// and a divider first, choosing it clears the binding) or over a language
// that is always set (no such entry): then the languages the user chose
// before, sorted by name, and a divider; then every language of the table
// not among them. It has no title of its own: the caller places its label.
// Choosing a language writes the binding and remembers it among the recent
// languages of the application's store, which every picker lists from then
// on (each picker lists anew whenever that setting changes). A language is
// remembered when the user chooses it here, not when the bound value is
// changed elsewhere. Main thread.
class LanguagePicker final : public QComboBox
{
    Q_OBJECT

public:
    // The codes of the languages chosen so far, in the order first chosen.
    static const SettingsManager::ArrayKey<QString>& selectedLanguagesKey();

    explicit LanguagePicker(HV::Binding<std::optional<Language>> selection, QWidget* parent = nullptr);
    explicit LanguagePicker(HV::Binding<Language> selection, QWidget* parent = nullptr);

    // The stored recent languages that the table knows, sorted by name.
    static QList<Language> recentLanguages();

    // Whether the picker offers "No Language Selected".
    bool isOptional() const { return m_isOptional; }
    // The language of each row; none for dividers and "No Language Selected".
    const QList<std::optional<Language>>& entries() const { return m_entries; }

    // Shows the binding's value again.
    void refresh();
    // Lists anew (another picker may have remembered a language) and opens.
    void showPopup() override;
    // Wide enough for "No Language Selected" whole, and for the language
    // shown where there is room.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    LanguagePicker(HV::Binding<std::optional<Language>> selection, bool isOptional, QWidget* parent);
    // The width the picker needs to show the text whole.
    int widthFor(const QString& text) const;
    void rebuild();
    void choose(int index);

    HV::Binding<std::optional<Language>> m_selection;
    bool m_isOptional;
    QList<std::optional<Language>> m_entries; // one per row; none for dividers and "No Language Selected"
    bool m_refreshing = false;
};
