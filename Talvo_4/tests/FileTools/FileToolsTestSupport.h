#pragma once

#include "HVCore/Settings/SettingsManager.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QVariant>

#include <utility>

// What the file tools' tests share: PDFs written at test time and settings
// put back as they were.
namespace FileToolsTesting {

// A PDF of `pages` A6 pages, each showing its number.
inline QString writePDF(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A6));
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(48);
    painter.setFont(font);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(QRect(0, 0, 290, 400), Qt::AlignCenter, QString::number(page));
    }
    painter.end();
    return path;
}

// Chooses the file in an open, active chooser: the path typed into its name
// field (which a focused field keeps from selectFile()), then accepted.
inline bool chooseFile(QFileDialog* chooser, const QString& path)
{
    auto* field = chooser ? chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!field)
        return false;
    field->setText(path);
    static_cast<QDialog*>(chooser)->accept();
    return true;
}

// The stored objects of the keys, put back when it goes.
class KeptSettings final
{
public:
    KeptSettings(SettingsManager& store, const QStringList& keys) : m_store(store)
    {
        for (const QString& key : keys)
            m_kept.append({key, store.storedObject(key)});
    }
    ~KeptSettings()
    {
        for (const auto& [key, object] : std::as_const(m_kept))
            m_store.storeObject(object, key);
    }
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

private:
    SettingsManager& m_store;
    QList<std::pair<QString, QVariant>> m_kept;
};

} // namespace FileToolsTesting
