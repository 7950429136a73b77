#pragma once

#include <cstdint>

// An event of the timed recordings; a recording start comes as the derived ModuleRecordingEvent. Ended
// is no request but the recorder's report that a recording has ended (ModuleRecordingEndedEvent).
class ModuleScheduledEvent
{
public:
    enum class EventType : std::int32_t { Recording = 0, Stream = 1 };
    enum class EventAction : std::int32_t { Start = 0, End = 1, Ended = 2 };

    ModuleScheduledEvent() = default;
    ModuleScheduledEvent(EventType type, EventAction action) : _eventType(type), _eventAction(action) {}
    virtual ~ModuleScheduledEvent() = default;

    EventType Type() const { return _eventType; }
    EventAction Action() const { return _eventAction; }

private:
    EventType _eventType = EventType::Recording;
    EventAction _eventAction = EventAction::Start;
};
