#pragma once

#include <QString>

// One audio AGC profile; the three times go unchanged to a receiver's audio AGC.
class AudioAgcProfileModel
{
public:
    AudioAgcProfileModel() = default;
    AudioAgcProfileModel(QString name, float attack, float hold, float release)
        : Name(std::move(name)), Attack(attack), Hold(hold), Release(release)
    {
    }

    QString Name;
    float Attack = 0.0f;
    float Hold = 0.0f;
    float Release = 0.0f;

    bool operator==(const AudioAgcProfileModel&) const = default;
};
