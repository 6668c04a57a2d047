#pragma once

// Whether the kit was opened read-only (as the conversion helper opens it):
// the one flag, set by TalvoKit::initialize() and read through
// TalvoKit::isReadOnly() and by the parts of the kit below its entry.
class TalvoKitState final
{
public:
    TalvoKitState() = delete;

    static bool isReadOnly() { return readOnlyFlag(); }
    static void setReadOnly(bool readOnly) { readOnlyFlag() = readOnly; }

private:
    static bool& readOnlyFlag()
    {
        static bool flag = false;
        return flag;
    }
};
