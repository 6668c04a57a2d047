#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ConversionGroup;
class MediaFile;

// The items that reached the kit at once: with a name they go to a new group
// of that name, else to the target group when there is one, else to the
// built-in group of each file's kind.
struct Batch final
{
    Batch(QList<QUrl> urls, std::optional<QString> name = std::nullopt,
          std::shared_ptr<ConversionGroup> targetGroup = nullptr)
        : name(std::move(name)), targetGroup(std::move(targetGroup)), urls(std::move(urls))
    {
    }

    std::optional<QString> name;
    std::shared_ptr<ConversionGroup> targetGroup;
    QList<QUrl> urls;
    // Told once the batch has been walked and its files listed, with the
    // files it yielded, before its errors are shown.
    std::function<void(const QList<std::shared_ptr<MediaFile>>& files)> processed;
};
