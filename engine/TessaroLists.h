#pragma once

#include "engine/EngineProxy.h"
#include "engine/TessaroRecords.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The engine's doubly linked lists. A position is opaque; null is the end. Reading an element, and
// every operation that takes one, is guarded.
using TessaroListPosition = void*;

class TessaroDeviceList : public EngineProxy
{
public:
    TessaroDeviceList(); // a new, empty list, owned
    TessaroDeviceList(void* cPtr, bool cMemoryOwn);

    std::uint32_t Count() const;
    TessaroListPosition First() const;
    TessaroListPosition Next(TessaroListPosition position) const;
    // The record in place: borrowed from the list.
    tessaro_device_t Get(TessaroListPosition position) const;
    void AddLast(const tessaro_device_t& record);
};

class TessaroServerList : public EngineProxy
{
public:
    TessaroServerList();
    TessaroServerList(void* cPtr, bool cMemoryOwn);

    std::uint32_t Count() const;
    TessaroListPosition First() const;
    TessaroListPosition Next(TessaroListPosition position) const;
    tessaro_server_t Get(TessaroListPosition position) const;
    // The list keeps its own copy of the record.
    void AddLast(const tessaro_server_t& record);
};

class TessaroStringList : public EngineProxy
{
public:
    TessaroStringList();
    TessaroStringList(void* cPtr, bool cMemoryOwn);

    std::uint32_t Count() const;
    TessaroListPosition First() const;
    TessaroListPosition Next(TessaroListPosition position) const;
    QString Get(TessaroListPosition position) const;
    void AddLast(const QString& text);

    // All texts, first to last.
    QStringList ToStringList() const;
};
