#include "HVCore/Network/DataLoader.h"

using HeaderFields = DataLoader::HeaderFields;

QMap<QString, std::optional<QString>>::iterator HeaderFields::find(const QString& name)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it;
    }
    return values.end();
}

QMap<QString, std::optional<QString>>::const_iterator HeaderFields::find(const QString& name) const
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it;
    }
    return values.cend();
}

std::optional<QString> HeaderFields::headerField(const QString& name) const
{
    const auto it = find(name);
    return it == values.cend() ? std::nullopt : it.value();
}

void HeaderFields::setHeaderField(const QString& name, const std::optional<QString>& value)
{
    const auto it = find(name);
    if (it == values.end())
        values.insert(name, value);
    else
        it.value() = value;
}

DataLoader::RequestModifier HeaderFields::requestModifier() const
{
    return [values = values](URLRequest& request) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(QLatin1String("Cookie"), Qt::CaseInsensitive) == 0 && !it.value())
                request.setHttpShouldHandleCookies(false);
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            request.setHeaderField(it.key(), it.value());
    };
}
