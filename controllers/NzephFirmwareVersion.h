#pragma once

#include <QString>

// The firmware of a network receiver as it reports it. Members that were not reported are null
// texts: a failed query gives a record with all five unset.
class NzephFirmwareVersion
{
public:
    QString Build;
    QString BuildType;
    QString OsHash;
    QString Version;
    QString Date;

    bool operator==(const NzephFirmwareVersion&) const = default;
};
