/*
 * Wraps three native lists of the engine: devices, servers and strings. A macro writes the parts
 * that differ only in the list's name, while Get and AddLast are written out because their element
 * types differ. Iteration goes from First through Next until a position tests false. Get and
 * AddLast check for a pending engine error straight after the native call, before anything is
 * returned.
 */
#include "engine/TessaroLists.h"

#include "engine/tessarobackendImports.h"
#include "tessaro/api/TessaroApi.h"

namespace {

// Matches the deleter type EngineProxy takes. The name must stay Release plus the list's name,
// because LIST_COMMON builds it that way.
void ReleaseTessaroDeviceList(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_TessaroDeviceList, cPtr);
}

void ReleaseTessaroServerList(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_TessaroServerList, cPtr);
}

void ReleaseTessaroStringList(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_TessaroStringList, cPtr);
}

} // namespace

// For TessaroStringList the pasted names are tessaro_new_TessaroStringList,
// tessaro_TessaroStringList_Count and ReleaseTessaroStringList. A list made by the first
// constructor is owned; with the second the caller states who owns the pointer.
#define LIST_COMMON(List)                                                                                              \
    List::List() : EngineProxy(TESSARO_CALL(tessaro_new_##List), true, &Release##List) {}                              \
    List::List(void* cPtr, bool cMemoryOwn) : EngineProxy(cPtr, cMemoryOwn, &Release##List) {}                         \
    std::uint32_t List::Count() const                                                                                  \
    {                                                                                                                  \
        return TESSARO_CALL(tessaro_##List##_Count, cPtr);                                                             \
    }                                                                                                                  \
    TessaroListPosition List::First() const                                                                            \
    {                                                                                                                  \
        return TESSARO_CALL(tessaro_##List##_First, cPtr);                                                             \
    }                                                                                                                  \
    TessaroListPosition List::Next(TessaroListPosition position) const                                                 \
    {                                                                                                                  \
        return TESSARO_CALL(tessaro_##List##_Next, cPtr, position);                                                    \
    }

LIST_COMMON(TessaroDeviceList)
LIST_COMMON(TessaroServerList)
LIST_COMMON(TessaroStringList)

tessaro_device_t TessaroDeviceList::Get(TessaroListPosition position) const
{
    void* record = TESSARO_CALL(tessaro_TessaroDeviceList_Get, cPtr, position);
    tessarobackendImports::RaiseIfPending();
    // The false marks the wrapper as not owning the record, so do not keep it longer than the
    // record's owner.
    return tessaro_device_t(record, false);
}

void TessaroDeviceList::AddLast(const tessaro_device_t& record)
{
    TESSARO_CALL(tessaro_TessaroDeviceList_AddLast, cPtr, EngineProxy::getCPtr(&record));
    tessarobackendImports::RaiseIfPending();
}

tessaro_server_t TessaroServerList::Get(TessaroListPosition position) const
{
    void* record = TESSARO_CALL(tessaro_TessaroServerList_Get, cPtr, position);
    tessarobackendImports::RaiseIfPending();
    return tessaro_server_t(record, false);
}

void TessaroServerList::AddLast(const tessaro_server_t& record)
{
    TESSARO_CALL(tessaro_TessaroServerList_AddLast, cPtr, EngineProxy::getCPtr(&record));
    tessarobackendImports::RaiseIfPending();
}

QString TessaroStringList::Get(TessaroListPosition position) const
{
    // The native string is taken before the error check, so it is handled even when the check
    // raises.
    QString text = tessarobackendImports::TakeString(TESSARO_CALL(tessaro_TessaroStringList_Get, cPtr, position));
    tessarobackendImports::RaiseIfPending();
    return text;
}

void TessaroStringList::AddLast(const QString& text)
{
    // A named local keeps the converted bytes alive until the native call has returned.
    Utf8Argument argument(text);
    TESSARO_CALL(tessaro_TessaroStringList_AddLast, cPtr, argument.get());
    tessarobackendImports::RaiseIfPending();
}

QStringList TessaroStringList::ToStringList() const
{
    QStringList texts;
    // If First gives a null position, the body never runs and the result is empty. Texts keep the
    // list's order, and duplicates stay.
    for (TessaroListPosition position = First(); position; position = Next(position))
        texts.append(Get(position));
    return texts;
}
