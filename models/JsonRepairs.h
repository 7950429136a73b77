#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class JsonValue;

// What a repairing read of a document changed, one sentence each for the user with the line it is
// on: bytes that are not UTF-8 replaced, a member given twice, a value that could not be read. While
// a Scope is open on a thread, the record readers of JsonFields.h do not fail on a value they cannot
// read: a member keeps its default, an element of a list is left out, and each is noted here.
class JsonRepairs
{
public:
    // Line 0: no line is known.
    void Add(int line, QString text);
    bool IsEmpty() const { return _repairs.empty(); }
    std::size_t Count() const { return _repairs.size(); }
    // "line 12: ..." each, by line.
    QStringList Texts() const;

    class Scope
    {
    public:
        // A null `repairs` reads strictly, also inside a repairing read.
        explicit Scope(JsonRepairs* repairs);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        JsonRepairs* _previous;
    };

    // One step into a member or an element, for the place a note names.
    class Step
    {
    public:
        explicit Step(std::string_view member);
        explicit Step(std::size_t element); // from 1
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        JsonRepairs* _repairs;
    };

    // In a repairing read, notes that `value`, at the place of the steps taken, could not be read
    // (`why`) and so keeps its default, or as an element is left out; true then. False in a strict
    // read, where the error goes on to fail the document.
    static bool Dropped(const JsonValue& value, const char* why, bool leftOut);

private:
    struct Repair
    {
        int Line;
        QString Text;
    };

    static JsonRepairs*& Active();

    std::vector<Repair> _repairs;
    std::vector<std::string> _place;
};
