#pragma once

#include <QString>
#include <QToolButton>

// An icon button of a row's tool bar: a white symbol, borderless, drawn
// bold while the setting it opens is in use (a crop, a time range, a
// colour replacement).
class FileViewToolButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit FileViewToolButton(QWidget* parent = nullptr);

    // The symbol is looked up in the symbol table; callers pass a literal.
    void setSymbol(const QString& name, bool bold);
    const QString& symbolName() const { return m_symbolName; }
    bool isBold() const { return m_bold; }

    // The symbol tinted white, thickened when bold.
    static QIcon symbolIcon(const QString& name, bool bold);

private:
    QString m_symbolName;
    bool m_bold = false;
};
