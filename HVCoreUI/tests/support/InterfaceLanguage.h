#pragma once

#include <QString>
#include <QVariant>

namespace HV::Testing {

// Switches the interface language of every bundle for the life of a test
// scope ("de"), and puts back the language and the two settings that the
// switch writes ("AppleLanguages", "HVLanguage").
class ScopedInterfaceLanguage final
{
public:
    explicit ScopedInterfaceLanguage(const QString& language);
    ~ScopedInterfaceLanguage();

    ScopedInterfaceLanguage(const ScopedInterfaceLanguage&) = delete;
    ScopedInterfaceLanguage& operator=(const ScopedInterfaceLanguage&) = delete;

private:
    QString m_previousLanguage;
    QVariant m_previousList;
    QVariant m_previousSetting;
};

} // namespace HV::Testing
