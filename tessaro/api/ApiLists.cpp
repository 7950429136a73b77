/*
 * Exposes linked lists of devices, servers and strings as C functions that take untyped addresses.
 * One macro stamps out the same set of functions for an element type, and small templates do the
 * shared checking: the list address first, then the position, then the incoming value, and last
 * whether the list may change. A position is the address of a list node, handed out by calls such
 * as First or Find and handed back to calls such as Next or Set. Entry points that copy or build
 * elements run inside Guard, so a failed allocation becomes a reported error, not an exception in
 * the calling program.
 */
#include "tessaro/api/ApiSupport.h"
#include "tessaro/api/TessaroApi.h"

using namespace tessaro;
using namespace tessaro::api;

namespace {

// The element type cannot be deduced through this alias, because it names a type nested in
// AbiList<T>. PositionOf gets T from its list argument instead, and callers of ElementResult have
// to spell T out.
template <typename T> using Node = typename AbiList<T>::Node;

// Turns the caller's untyped address into a list of T, or reports a null one under the name "list"
// and yields nullptr. The cast checks nothing at run time, so T must be the type the list was
// created with: a server list passed to a string list function would be read with the wrong
// layout.
template <typename T> AbiList<T>* ListOf(void* self)
{
    return ReportIfNull(self, "list") ? nullptr : static_cast<AbiList<T>*>(self);
}

// Last gate before an edit: true only for a list that exists and is not read-only. Edit functions
// rely on it for the null case as well, so they can call it with whatever ListOf returned and
// touch the list only when it says yes.
template <typename T> bool Changeable(AbiList<T>* list)
{
    // No report here, since ListOf has already reported the null address; a second error would
    // describe the same mistake.
    if (!list)
        return false;
    if (list->readOnly)
        ReportError(ErrorKind::InvalidOperation, "The engine's device list cannot be changed");
    return !list->readOnly;
}

// A position of `list`; a null, stale or foreign one is reported and refused.
template <typename T> Node<T>* PositionOf(AbiList<T>* list, void* position)
{
    // The cast reads nothing from the address, so a position whose node is already gone can still
    // be looked up. Nothing may be read through node ahead of the Contains test below.
    auto* node = static_cast<Node<T>*>(position);
    // Membership is tested against this very list: a position taken from list A and passed with
    // list B is refused even though it is a live node of A. A null list skips the test because
    // there is nothing to search and ListOf has already reported it; edits then stop at
    // Changeable.
    if (!list || list->Contains(node))
        return node;
    ReportError(ErrorKind::ArgumentOutOfRange, "The position is not one of this list", "position");
    return nullptr;
}

// Elements cross as record addresses (copied in) or texts.
template <typename T> bool ElementOf(const void* value, T& element)
{
    // On a null value the caller's element keeps its default state and must not be stored, so
    // callers have to test the result before they use element.
    if (ReportIfNull(value, "value"))
        return false;
    // The branch is picked at compile time because value means something different in each: for a
    // string list it is the address of the characters themselves, copied up to the terminating
    // zero, while for a record list it is the address of a whole T.
    if constexpr (std::is_same_v<T, std::string>)
        element = static_cast<const char*>(value);
    else {
        // Copies the record, so the list never keeps the caller's address. The caller still owns
        // the original, and later changes to it do not reach the list.
        element = *static_cast<const T*>(value);
        // The flag belongs to the place a record lives in, not to its data. Take a record with
        // readOnly set, read with Get and passed to AddLast on the caller's own list: without this
        // reset the new copy would carry readOnly = true, and the device setters and the device
        // release function would refuse it.
        if constexpr (std::is_same_v<T, DeviceRecord>)
            element.readOnly = false;
    }
    return true;
}

// Produces what Get hands back for a node. A string goes through ReturnString, while a record
// comes back as the address of the value inside the node, not as a copy. Setters called on that
// address therefore change the list's element in place. The address is good only as long as the
// node exists, and it must not go to a record release function, because the node owns that memory.
template <typename T, typename Result> Result ElementResult(Node<T>* node)
{
    if constexpr (std::is_same_v<T, std::string>)
        return ReturnString(node->value);
    else
        return &node->value;
}

} // namespace

// In the edit functions that take a value, ElementOf runs before the node and Changeable tests, so
// a null value is reported even when the position was refused. It also means element is a finished
// copy before the list is touched: if copying throws, the list is as it was. RemoveFirst and
// RemoveLast look for an end node after Changeable, so an empty list is left alone without an
// error. Releasing a list bypasses ListOf, which makes a null address a quiet no-op, while a
// read-only list is reported and kept.
#define LIST_IMPL(List, T, Element, Result)                                                                            \
    void* tessaro_new_##List(void)                                                                                     \
    {                                                                                                                  \
        return Guard<void*>(nullptr, [] { return new AbiList<T>; });                                                   \
    }                                                                                                                  \
    void tessaro_delete_##List(void* self)                                                                             \
    {                                                                                                                  \
        auto* list = static_cast<AbiList<T>*>(self);                                                                   \
        if (list && list->readOnly) {                                                                                  \
            ReportError(ErrorKind::InvalidOperation, "The engine's device list is not the caller's to release");       \
            return;                                                                                                    \
        }                                                                                                              \
        delete list;                                                                                                   \
    }                                                                                                                  \
    uint32_t tessaro_##List##_Count(void* self)                                                                        \
    {                                                                                                                  \
        auto* list = ListOf<T>(self);                                                                                  \
        return list ? static_cast<uint32_t>(list->Count()) : 0;                                                        \
    }                                                                                                                  \
    void* tessaro_##List##_First(void* self)                                                                           \
    {                                                                                                                  \
        auto* list = ListOf<T>(self);                                                                                  \
        return list ? list->First() : nullptr;                                                                         \
    }                                                                                                                  \
    void* tessaro_##List##_Last(void* self)                                                                            \
    {                                                                                                                  \
        auto* list = ListOf<T>(self);                                                                                  \
        return list ? list->Last() : nullptr;                                                                          \
    }                                                                                                                  \
    void* tessaro_##List##_Next(void* self, void* position)                                                            \
    {                                                                                                                  \
        auto* list = ListOf<T>(self);                                                                                  \
        auto* node = PositionOf(list, position);                                                                       \
        return node ? node->next : nullptr;                                                                            \
    }                                                                                                                  \
    void* tessaro_##List##_Previous(void* self, void* position)                                                        \
    {                                                                                                                  \
        auto* list = ListOf<T>(self);                                                                                  \
        auto* node = PositionOf(list, position);                                                                       \
        return node ? node->prev : nullptr;                                                                            \
    }                                                                                                                  \
    Result tessaro_##List##_Get(void* self, void* position)                                                            \
    {                                                                                                                  \
        return Guard<Result>(nullptr, [&]() -> Result {                                                                \
            auto* list = ListOf<T>(self);                                                                              \
            auto* node = PositionOf(list, position);                                                                   \
            return node ? ElementResult<T, Result>(node) : nullptr;                                                    \
        });                                                                                                            \
    }                                                                                                                  \
    void tessaro_##List##_Set(void* self, void* position, Element value)                                               \
    {                                                                                                                  \
        GuardVoid([&] {                                                                                                \
            auto* list = ListOf<T>(self);                                                                              \
            auto* node = PositionOf(list, position);                                                                   \
            T element;                                                                                                 \
            if (ElementOf(value, element) && node && Changeable(list))                                                 \
                node->value = std::move(element);                                                                      \
        });                                                                                                            \
    }                                                                                                                  \
    void* tessaro_##List##_InsertBefore(void* self, void* position, Element value)                                     \
    {                                                                                                                  \
        return Guard<void*>(nullptr, [&]() -> void* {                                                                  \
            auto* list = ListOf<T>(self);                                                                              \
            auto* node = PositionOf(list, position);                                                                   \
            T element;                                                                                                 \
            if (!ElementOf(value, element) || !node || !Changeable(list))                                              \
                return nullptr;                                                                                        \
            return list->InsertBefore(node, std::move(element));                                                       \
        });                                                                                                            \
    }                                                                                                                  \
    void tessaro_##List##_Remove(void* self, void* position)                                                           \
    {                                                                                                                  \
        auto* list = ListOf<T>(self);                                                                                  \
        auto* node = PositionOf(list, position);                                                                       \
        if (node && Changeable(list))                                                                                  \
            list->Remove(node);                                                                                        \
    }                                                                                                                  \
    void tessaro_##List##_AddFirst(void* self, Element value)                                                          \
    {                                                                                                                  \
        GuardVoid([&] {                                                                                                \
            auto* list = ListOf<T>(self);                                                                              \
            T element;                                                                                                 \
            if (ElementOf(value, element) && Changeable(list))                                                         \
                list->AddFirst(std::move(element));                                                                    \
        });                                                                                                            \
    }                                                                                                                  \
    void tessaro_##List##_AddLast(void* self, Element value)                                                           \
    {                                                                                                                  \
        GuardVoid([&] {                                                                                                \
            auto* list = ListOf<T>(self);                                                                              \
            T element;                                                                                                 \
            if (ElementOf(value, element) && Changeable(list))                                                         \
                list->AddLast(std::move(element));                                                                     \
        });                                                                                                            \
    }                                                                                                                  \
    void tessaro_##List##_RemoveFirst(void* self)                                                                      \
    {                                                                                                                  \
        auto* list = ListOf<T>(self);                                                                                  \
        if (Changeable(list) && list->First())                                                                         \
            list->Remove(list->First());                                                                               \
    }                                                                                                                  \
    void tessaro_##List##_RemoveLast(void* self)                                                                       \
    {                                                                                                                  \
        auto* list = ListOf<T>(self);                                                                                  \
        if (Changeable(list) && list->Last())                                                                          \
            list->Remove(list->Last());                                                                                \
    }                                                                                                                  \
    void tessaro_##List##_Clear(void* self)                                                                            \
    {                                                                                                                  \
        auto* list = ListOf<T>(self);                                                                                  \
        if (Changeable(list))                                                                                          \
            list->Clear();                                                                                             \
    }                                                                                                                  \
    int32_t tessaro_##List##_PositionsEqual(void*, void* first, void* second)                                          \
    {                                                                                                                  \
        return AbiBool(first == second);                                                                               \
    }

extern "C" {

// The arguments are the list name, the stored type, the type of incoming values and the type Get
// returns. The list name is pasted in whole, so this line yields names such as
// tessaro_TessaroDeviceList_AddLast. The last argument has to be a pointer type, because Get falls
// back to nullptr. PositionsEqual ignores its list and compares two addresses: two null positions
// give 1, and two different nodes holding equal values give 0.
LIST_IMPL(TessaroDeviceList, DeviceRecord, void*, void*)
LIST_IMPL(TessaroServerList, ServerRecord, void*, void*)
LIST_IMPL(TessaroStringList, std::string, const char*, char*)

void* tessaro_TessaroStringList_Find(void* self, const char* value)
{
    // Only the string list has a search by value. The result is a position for use with Next, Set,
    // Remove and the like, not the text itself.
    auto* list = ListOf<std::string>(self);
    // The value is tested first, so a call with both arguments null reports both: the list through
    // ListOf above, then the value. Testing the list first would hide the second error.
    if (ReportIfNull(value, "value") || !list)
        return nullptr;
    // Walks from the head and stops at the first match, comparing characters exactly, case
    // included. With "a", "b", "a" in the list, a search for "a" gives the first node; to reach
    // the third, step on with Next and compare there. Comparing a std::string with a C string
    // allocates nothing, so this loop runs without Guard.
    for (auto* node = list->First(); node; node = node->next)
        if (node->value == value)
            return node;
    // Finding nothing is a normal answer and is not reported, unlike a null argument, which also
    // yields nullptr.
    return nullptr;
}

} // extern "C"
