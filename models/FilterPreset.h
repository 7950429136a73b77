#pragma once

#include <QList>
#include <QString>
#include <QStringListModel>
#include <cstdint>
#include <memory>

// The filter choices of one demodulator. Plain data; the names are a list model that tells its
// views of insertions and replacements, and copies of a preset share it.
class FilterPreset
{
public:
    // The choices in order; the last is the user-defined one.
    std::shared_ptr<QStringListModel> FilterDisplayNames;
    // Bandwidth in Hz of each fixed choice: one entry fewer than the names.
    QList<std::uint32_t> FilterBandwidth;
    // 0 until one is set.
    std::uint32_t FilterBandwidthUserDefined = 0;
    QString SelectedFilterItem;
    QString DefaultFilterItem;
};
